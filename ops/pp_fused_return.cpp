// Fused `return EXPR` of one scalar value: `pushmark (padsv|const) return`
// leaves a light call without pushing the value or a mark, and `pushmark
// EXPR return` with a fused EXPR runs the mark, EXPR's handler and the
// return in one step.
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_fused.h"

namespace {

// The longest EXPR (in ops, its own fused sequence) looked at.
constexpr int32_t MAX_EXPR_OPS = 8;

// Equals pushmark (padsv|const) return on the light return path; any
// other case runs the pushmark and the chain goes on.
OP* pp_fused_return_operand() {
  OP* const mark = TN_current_op;
  if (fused_off()) return pp_pushmark();
  OP* const value = mark->next;
  TN_current_op = value->next;
  if (OP* next; call_light_return_value(fused_operand_value(value), &next)) return next;
  TN_current_op = mark;
  return pp_pushmark();
}

// Equals pushmark EXPR return where EXPR starts with a fused sequence: the
// mark, then EXPR's handler; when that ends at the return, the return
// itself. Otherwise the chain goes on from where EXPR's handler left it.
OP* pp_fused_return_expr() {
  OP* const mark = TN_current_op;
  if (fused_off()) return pp_pushmark();
  mark_push(TN_argstack_top);
  OP* const expr = mark->next;
  TN_current_op = expr;
  OP* const after = expr->ppaddr();
  if (!after || after->type != OP_return) return after;
  TN_current_op = after;
  return TN_op_handlers[OP_return]();
}

// The return that the ops from o lead to within MAX_EXPR_OPS, or null.
const OP* return_after(const OP* o) {
  for (int32_t n = 0; o && n < MAX_EXPR_OPS; ++n, o = o->next)
    if (o->type == OP_return) return o;
  return nullptr;
}

}  // namespace

op_handler fused_return_handler(const OP* o) {
  if (o->type != OP_pushmark) return nullptr;
  const OP* const value = o->next;
  if (!value || value->type == OP_pushmark) return nullptr;
  if (fused_is_simple_operand(value) && value->next && value->next->type == OP_return)
    return pp_fused_return_operand;
  if (!return_after(value)) return nullptr;
  return fused_handler_for(value) ? pp_fused_return_expr : nullptr;
}
