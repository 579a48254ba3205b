// The reset that the statement and loop-iteration boundaries share.
#pragma once

#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"

// Clears the expression taint flag, cuts the argument stack back to the
// base of the innermost context entry and frees the temporaries above the
// watermark.
inline void pp_statement_reset() {
  TN_expr_tainted = false;
  TN_argstack_top = TN_argstack_base + TN_innermost_context->argstack_offset;
  if (TN_temps_top > TN_temps_watermark) release_temps();
}

// The fused handler of unstack followed by nextstate (the loop-pass end).
OP* fused_unstack_nextstate(OP* op = TN_current_op);

// A nextstate, or an unstack fused with the nextstate after it, run from
// the end of the statement before it: the same as running it as the next
// op (a pending signal waits for the run loop's next op test). Under a -D
// flag (or, for the nextstate, taint mode) it is returned to run as its
// own op. Out of line, so that a fused handler ends with a jump to it.
[[gnu::noinline]] OP* statement_folded_next(OP* nextstate);
[[gnu::noinline]] OP* loop_pass_folded_next(OP* unstack);

// The end of a fused statement: the op after it, or what running it as
// above gives when it is a nextstate or a loop-pass end.
[[gnu::always_inline]] inline OP* statement_then_next(OP* next) {
  if (next) {
    if (next->ppaddr == pp_nextstate) return run_next_here(statement_folded_next(next));
    if (next->ppaddr == fused_unstack_nextstate) return run_next_here(loop_pass_folded_next(next));
  }
  return run_next_here(next);
}
