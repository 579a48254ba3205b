// kill, the parent and group ids, and the priority ops this platform
// does not offer.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/taint.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "sys/proc.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

namespace {

void set_target(SV* targ, IV value) {
  sv_set_integer(targ, value);
  pp_set_magic(targ);
}

OP* push_target_integer(IV value) {
  SV* targ = pp_target();
  set_target(targ, value);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  *++TN_argstack_top = targ;
  return TN_current_op->next;
}

int32_t operand_count() { return TN_current_op->private_ & 0x07; }

}  // namespace

OP* pp_kill(OP*) { return apply_to_list_op(); }

OP* pp_getppid(OP*) { return push_target_integer(static_cast<IV>(getppid())); }

OP* pp_getpgrp(OP* op) {
  if (op->flags & opf::KIDS) {
    const IV pid = sv_integer_of(*TN_argstack_top--);
    if (pid != 0 && pid != static_cast<IV>(getpid())) fatal_error("POSIX getpgrp can't take an argument");
  }
  return push_target_integer(static_cast<IV>(getpgrp()));
}

OP* pp_setpgrp(OP*) {
  const int32_t count = operand_count();
  pid_t pid = 0;
  pid_t group = 0;
  if (count >= 2) {
    group = static_cast<pid_t>(sv_integer_of(TN_argstack_top[0]));
    pid = static_cast<pid_t>(sv_integer_of(TN_argstack_top[-1]));
  }
  TN_argstack_top -= count;
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "setpgrp");
  return push_target_integer(setpgid(pid, group) >= 0 ? 1 : 0);
}

OP* pp_getpriority(OP*) { fatal_error("The %s function is unimplemented", "getpriority()"); }

OP* pp_setpriority(OP*) { fatal_error("The %s function is unimplemented", "setpriority()"); }
