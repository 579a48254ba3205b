// Signal delivery. The native handler only records which signal arrived;
// the run loop sees TN_signal_pending before its next op and runs the
// script handlers then, each on a stack level of its own.
#include <cerrno>
#include <csignal>

#include "core/callsub.h"
#include "core/jump.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/gv.h"
#include "values/mg_special.h"
#include "values/signals.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

const signal_handler TN_signal_handler_fn = signal_record;

namespace {

// The C library sets the kernel's restorer flag on every action it
// installs; it is no flag of the script's.
constexpr int KERNEL_SA_RESTORER = 0x04000000;

volatile sig_atomic_t g_arrived[SIGNAL_TABLE_SIZE] = {};

// Signals an instruction raises when it faults; such a signal cannot wait
// for the next op, since returning re-runs the faulting instruction.
bool is_fault_signal(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP;
}

void record_with_info(int sig, siginfo_t* info, void*) {
  if (info && info->si_code > 0 && is_fault_signal(sig)) {
    // Raised by the kernel for a fault: the default action ends the
    // process when the instruction runs again.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    return;
  }
  signal_record(sig);
}

signal_handler handler_of(const struct sigaction& act) {
  if (act.sa_flags & SA_SIGINFO)
    return act.sa_sigaction == record_with_info ? TN_signal_handler_fn
                                                : reinterpret_cast<signal_handler>(
                                                      reinterpret_cast<void (*)()>(act.sa_sigaction));
  return act.sa_handler;
}

// The name of the glob a handler was found through (the glob that made
// its record), else of the code value's own glob, else "__ANON__".
const char* handler_name(CV* cv, GV* gv) {
  if (!gv && cv && sv_kind(cv) == SVt_PVCV) gv = sv_cv(cv)->GV;
  if (!gv || sv_kind(gv) != SVt_PVGV) return "__ANON__";
  GP* gp = sv_gv(gv)->GP;
  if (gp && gp->EGV) gv = gp->EGV;
  const char* name = sv_gv(gv)->NAME;
  return name ? name : "__ANON__";
}

}  // namespace

void signal_record(int sig) {
  if (sig <= 0 || sig >= SIGNAL_TABLE_SIZE) return;
  g_arrived[sig] = 1;
  TN_signal_pending = 1;
}

signal_handler signal_install(int32_t sig, signal_handler handler) {
  if (sig <= 0 || sig >= SIGNAL_TABLE_SIZE) return SIG_ERR;
  struct sigaction act {};
  struct sigaction old {};
  sigemptyset(&act.sa_mask);
  if (handler == TN_signal_handler_fn) {
    act.sa_sigaction = record_with_info;
    act.sa_flags = SA_SIGINFO;
  } else {
    act.sa_handler = handler;
  }
  if (sigaction(sig, &act, &old) < 0) return SIG_ERR;
  return handler_of(old);
}

int signal_install_action(int32_t sig, signal_handler handler, const sigset_t* mask, int flags,
                          sigset_t* old_mask, int* old_flags) {
  if (sig <= 0 || sig >= SIGNAL_TABLE_SIZE) {
    errno = EINVAL;
    return -1;
  }
  struct sigaction act {};
  struct sigaction old {};
  if (mask) act.sa_mask = *mask;
  if (handler == TN_signal_handler_fn) {
    act.sa_sigaction = record_with_info;
    act.sa_flags = flags | SA_SIGINFO;
  } else {
    act.sa_handler = handler;
    act.sa_flags = flags & ~SA_SIGINFO;
  }
  const int status = sigaction(sig, mask ? &act : nullptr, old_mask ? &old : nullptr);
  if (old_mask) {
    if (status == 0) {
      *old_mask = old.sa_mask;
      *old_flags = old.sa_flags;
      *old_flags &= ~KERNEL_SA_RESTORER;
      if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction == record_with_info)
        *old_flags &= ~SA_SIGINFO;
    } else {
      sigemptyset(old_mask);
      *old_flags = 0;
    }
  }
  return status;
}

signal_handler signal_query(int32_t sig) {
  if (sig <= 0 || sig >= SIGNAL_TABLE_SIZE) return SIG_ERR;
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) < 0) return SIG_ERR;
  return handler_of(old);
}

OP* signal_dispatch(int32_t n) {
  if (n <= 0 || n >= SIGNAL_TABLE_SIZE) return nullptr;
  const char* const signame = TN_signal_name_strings[n];
  SV* handler = TN_signal_handlers[n];
  if (!handler) return die_unwind("Signal SIG%s received, but no signal handler set.\n", signame);

  OP* const old_op = TN_current_op;
  scope_enter();
  // The handler may replace the element; the call keeps its own hold.
  ++handler->REFCNT;
  save_release_scalar(handler);

  CV* cv = nullptr;
  GV* gv = nullptr;
  if ((handler->FLAGS & ROK) && sv_kind(sv_RV(handler)) == SVt_PVCV) {
    cv = static_cast<CV*>(sv_RV(handler));
  } else {
    HV* stash = nullptr;
    cv = sv_to_code(handler, &stash, &gv, LOOKUP_ADD);
  }

  if (cv && (sv_cv(cv)->ROOT || sv_cv(cv)->XSUB)) {
    SV* arg = TN_signal_name_values[n];
    if (arg) {
      ++arg->REFCNT;
      save_release_scalar(arg);
    } else {
      arg = sv_new_temp();
      sv_set_text(arg, signame);
    }
    stack_level_push(SR_SIGNAL);
    mark_push(TN_argstack_top);
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    argstack_push(arg);
    call_sub(cv, callf::DISCARD);
    // Without a level below this one it ends the process ("panic: POPSTACK").
    stack_level_pop();
  } else if (TN_warnings_on) {
    warn_message("SIG%s handler \"%s\" not defined.\n", signame, handler_name(cv, gv));
  }
  scope_exit();
  TN_current_op = old_op;
  return nullptr;
}

OP* signal_dispatch_pending(OP* next) {
  // Cleared first: a signal arriving while the handlers run sets it again.
  TN_signal_pending = 0;
  for (int32_t n = 1; n < SIGNAL_TABLE_SIZE; ++n) {
    if (!g_arrived[n]) continue;
    g_arrived[n] = 0;
    if (OP* resume = signal_dispatch(n)) {
      for (int32_t m = n + 1; m < SIGNAL_TABLE_SIZE; ++m)
        if (g_arrived[m]) TN_signal_pending = 1;
      return resume;
    }
  }
  return next;
}

void signal_dispatch_inside_op() {
  OP* const op = TN_current_op;
  OP* const resume = signal_dispatch_pending(op);
  TN_current_op = op;
  if (resume != op) {
    TN_restartop = resume;
    jump_raise(JUMP_RESUME);
  }
}
