// The loop-iteration boundary: the statement reset, and the undoing of the
// iteration's locals and declarations without leaving the loop's scope.
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_fused.h"
#include "ops/pp_hot_reset.h"
#include "ops/pp_loop_scope.h"

namespace {

// The iteration's saves undone down to the loop's inner scope; true when
// there were any.
inline bool unstack_undo() {
  const int32_t floor = loop_pass_floor_now();
  if (floor < 0 || TN_save_top <= floor) return false;
  loop_leave_to(floor);
  return true;
}

// unstack then the nextstate of a while loop's condition, the current op
// being the unstack. Equals pp_unstack then pp_nextstate: the second
// statement reset changes nothing when the pass saved nothing (nothing
// ran in between).
inline OP* unstack_nextstate_run(OP* unstack) {
  pp_statement_reset();
  OP* const stmt = unstack->next;
  TN_current_stmt = static_cast<COP*>(stmt);
  if (unstack_undo()) pp_statement_reset();
  return stmt->next;
}

}  // namespace

OP* fused_unstack_nextstate(OP* op) {
  if (fused_off()) return pp_unstack(op);
  return run_next_here(unstack_nextstate_run(op));
}

OP* loop_pass_folded_next(OP* unstack) {
  if (fused_off()) return unstack;
  TN_current_op = unstack;
  return unstack_nextstate_run(unstack);
}

OP* pp_unstack(OP* op) {
  pp_statement_reset();
  unstack_undo();
  return op->next;
}

op_handler fused_unstack_handler(const OP* o) {
  if (o->type != OP_unstack || !o->next || o->next->type != OP_nextstate) return nullptr;
  if (op_handler_unbuilt(TN_op_handlers[OP_nextstate])) return nullptr;
  return fused_unstack_nextstate;
}
