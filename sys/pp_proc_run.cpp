// system and exec: running a program from a list of items or from one
// command text, in a child that is waited for or in place of this process.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "compiler/op.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/pipe.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "sys/proc.h"
#include "values/signals.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

namespace {

constexpr const char* INSECURE_FORMAT = "Insecure dependency in %s%s";

// The taint checks made before a program runs. One command text is checked
// as a whole; a list is checked for its environment and its program name.
void check_taint(SV** mark, SV** top, const char* subject) {
  if (!TN_taint_mode) return;
  taint_check_env();
  SV* program = (TN_current_op->flags & opf::STACKED) ? mark[1] : nullptr;
  if (top - mark == 1 && !program) {
    taint_check(INSECURE_FORMAT, subject);
    return;
  }
  if (!program && top > mark) program = mark[1];
  if (program && sv_carries_taint(program)) {
    TN_expr_tainted = true;
    taint_check(INSECURE_FORMAT, subject);
  }
}

// Replaces this process by the program the items name; returns only when
// that failed.
void exec_items(SV** mark, SV** top) {
  if (TN_current_op->flags & opf::STACKED) {
    proc_exec_list(mark[1], mark + 1, top);
  } else if (top - mark == 1) {
    // The command is split in place: work on a copy of its text.
    int32_t len = 0;
    const char* text = sv_string_of(mark[1], &len);
    SV* copy = sv_make_temp(sv_new_bytes(text, static_cast<size_t>(len)));
    proc_exec_command(sv_PV(copy));
  } else {
    proc_exec_list(nullptr, mark, top);
  }
}

// Forks, retrying every 5 seconds while the system is short of processes.
pid_t fork_when_possible() {
  for (;;) {
    const pid_t pid = fork();
    if (pid >= 0 || errno != EAGAIN) return pid;
    sleep(5);
  }
}

OP* finish(int32_t mark, IV result) {
  SV* targ = pp_target();
  sv_set_integer(targ, result);
  pp_set_magic(targ);
  pp_replace_list(mark, targ);
  return TN_current_op->next;
}

}  // namespace

OP* pp_system(OP*) {
  const int32_t mark = mark_pop();
  SV** first = TN_argstack_base + mark;
  SV** top = TN_argstack_top;
  check_taint(first, top, "system");

  std::fflush(nullptr);
  const pid_t pid = fork_when_possible();
  if (pid < 0) return finish(mark, -1);
  if (pid == 0) {
    // The child never goes back to the script: a die on its way to the
    // exec (a warning handler that dies, say) ends it like a failed exec.
    try {
      exec_items(first, top);
    } catch (const tarn_jump& jump) {
      // An uncaught die has already been reported; one an eval would catch
      // is reported here.
      const std::string& message = last_die_message();
      if (jump.code == JUMP_RESUME && !message.empty()) {
        std::fputs(message.c_str(), stderr);
        if (message.back() != '\n') std::fputc('\n', stderr);
      }
    }
    _exit(-1);
  }

  // Interrupt and quit reach only the child while it runs. A script
  // handler that runs meanwhile sees the actions put back, since it may
  // leave the op by dying.
  struct sigaction saved_int {};
  struct sigaction saved_quit {};
  int status = 0;
  int32_t reaped;
  for (;;) {
    signal_install_save(SIGINT, SIG_IGN, &saved_int);
    signal_install_save(SIGQUIT, SIG_IGN, &saved_quit);
    reaped = reap_child(static_cast<int32_t>(pid), &status, 0);
    const int wait_errno = errno;
    signal_reinstall(SIGINT, &saved_int);
    signal_reinstall(SIGQUIT, &saved_quit);
    if (reaped >= 0 || wait_errno != EINTR) break;
    signal_dispatch_pending(TN_current_op);
  }
  TN_child_status = reaped < 0 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(status) & 0xffffu);
  proc_exec_cleanup();
  return finish(mark, TN_child_status);
}

OP* pp_exec(OP*) {
  const int32_t mark = mark_pop();
  SV** first = TN_argstack_base + mark;
  SV** top = TN_argstack_top;
  check_taint(first, top, "exec");
  exec_items(first, top);
  return finish(mark, 0);
}
