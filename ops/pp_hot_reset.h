// The reset that the statement and loop-iteration boundaries share.
#pragma once

#include "core/runloop.h"
#include "core/stacks.h"

// Clears the expression taint flag, cuts the argument stack back to the
// base of the innermost context entry and frees the temporaries above the
// watermark.
inline void pp_statement_reset() {
  TN_expr_tainted = false;
  const stack_record* rec = TN_current_stack_record;
  const int32_t offset = rec->context_index >= 0 ? rec->contexts[rec->context_index].argstack_offset : 0;
  TN_argstack_top = TN_argstack_base + offset;
  if (TN_temps_top > TN_temps_watermark) release_temps();
}
