// The statement boundary: per-statement state ends here.
#include "core/debug.h"
#include "ops/pp.h"
#include "ops/pp_hot_reset.h"
#include "values/sv_convert.h"

namespace {

// The statement's first op, next: a plain pushmark (print, return, a list
// assignment) is run here as pp_pushmark runs it, unless a -D flag is set,
// whose trace and counts show it as an op of its own (a pending signal
// waits for the run loop's next op test).
[[gnu::always_inline]] inline OP* statement_first_op(OP* next) {
  if (next && next->ppaddr == pp_pushmark && TN_debug_flags == 0) {
    mark_push(TN_argstack_top);
    return next->next;
  }
  return next;
}

}  // namespace

OP* pp_nextstate(OP* op) {
  TN_current_stmt = static_cast<COP*>(op);
  pp_statement_reset();
  return statement_first_op(op->next);
}

OP* statement_folded_next(OP* nextstate) {
  if (TN_debug_flags != 0 || TN_taint_mode) return nextstate;
  TN_current_op = nextstate;
  return pp_nextstate(nextstate);
}
