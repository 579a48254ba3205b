// The loop-iteration boundary: the statement reset, and the undoing of the
// iteration's locals and declarations without leaving the loop's scope.
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_hot_reset.h"

OP* pp_unstack() {
  pp_statement_reset();
  if (TN_scope_depth > 0) {
    const int32_t floor = TN_scope_marks[TN_scope_depth - 1];
    if (TN_save_top > floor) leave_scope(floor);
  }
  return TN_current_op->next;
}
