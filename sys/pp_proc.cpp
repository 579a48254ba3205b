// fork, wait and waitpid: making a child and collecting the status of one.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "compiler/op.h"
#include "core/jump.h"
#include "core/lifecycle.h"
#include "core/pipe.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/signals.h"
#include "values/sv_convert.h"

namespace {

// $? as the ops of this family store it: the low 16 bits, or -1 as it is.
void store_child_status(int32_t reaped, int status) {
  TN_child_status = reaped > 0 ? static_cast<int32_t>(static_cast<uint32_t>(status) & 0xffffu) : -1;
}

// Waits through reap_child; a wait that a caught signal interrupted runs
// the script's handlers and waits again.
int32_t reap_waiting(int32_t pid, int* status, int flags) {
  for (;;) {
    const int32_t reaped = reap_child(pid, status, flags);
    if (reaped >= 0 || errno != EINTR) return reaped;
    signal_dispatch_pending(TN_current_op);
  }
}

OP* push_target_integer(IV value) {
  SV* targ = pp_target();
  sv_set_integer(targ, value);
  return pp_push_target(targ);
}

}  // namespace

OP* pp_fork(OP* op) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    *++TN_argstack_top = &TN_sv_undef;
    return op->next;
  }
  if (pid == 0) {
    // The child: $$ names itself, and no status reaped by the parent is
    // left for it to report.
    GV* gv = gv_lookup("$", LOOKUP_ADD, SVt_PV);
    if (gv) {
      SV* self = sv_gv(gv)->GP->SV;
      sv_set_integer(self, static_cast<IV>(getpid()));
      pp_set_magic(self);
    }
    if (TN_reaped_status) hv_empty(TN_reaped_status);
  }
  return push_target_integer(static_cast<IV>(pid));
}

OP* pp_wait(OP*) {
  int status = 0;
  const int32_t reaped = reap_waiting(-1, &status, 0);
  store_child_status(reaped, status);
  return push_target_integer(reaped);
}

OP* pp_waitpid(OP*) {
  const int flags = static_cast<int>(sv_integer_of(*TN_argstack_top--));
  const int32_t pid = sv_integer_of(*TN_argstack_top--);
  int status = 0;
  const int32_t reaped = reap_waiting(pid, &status, flags);
  store_child_status(reaped, status);
  return push_target_integer(reaped);
}
