// The reset that the statement and loop-iteration boundaries share.
#pragma once

#include "core/debug.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "values/sv_convert.h"

// Clears the expression taint flag, cuts the argument stack back to the
// base of the innermost context entry and frees the temporaries above the
// watermark.
inline void pp_statement_reset() {
  TN_expr_tainted = false;
  TN_argstack_top = TN_argstack_base + TN_innermost_context->argstack_offset;
  if (TN_temps_top > TN_temps_watermark) release_temps();
}

// The end of a fused statement: when the op after it is a nextstate and
// no -D flag or taint mode is on, that nextstate's work is done here and
// the op after it is returned (the same as pp_nextstate running next; a
// pending signal waits for the run loop's next op test). Otherwise next.
[[gnu::always_inline]] inline OP* statement_then_next(OP* next) {
  if (!next || next->ppaddr != pp_nextstate || TN_debug_flags != 0 || TN_taint_mode) return next;
  TN_current_stmt = static_cast<COP*>(next);
  TN_expr_tainted = false;
  TN_argstack_top = TN_argstack_base + TN_innermost_context->argstack_offset;
  if (TN_temps_top > TN_temps_watermark) {
    // Frees may run code that looks at the current op.
    TN_current_op = next;
    release_temps();
  }
  return next->next;
}
