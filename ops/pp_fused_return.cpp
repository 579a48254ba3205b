// Fused `return VALUE` of one lexical or constant: `pushmark (padsv|const)
// return` leaves a light call without pushing the value or a mark.
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_fused.h"

namespace {

// Equals pushmark (padsv|const) return on the light return path; any
// other case runs the pushmark and the chain goes on.
OP* pp_fused_return_operand(OP* mark = TN_current_op) {
  if (fused_off()) return pp_pushmark();
  OP* const value = mark->next;
  TN_current_op = value->next;
  if (OP* next; call_light_return_value(fused_operand_value(value), &next)) return next;
  TN_current_op = mark;
  return pp_pushmark();
}

}  // namespace

op_handler fused_return_handler(const OP* o) {
  if (o->type != OP_pushmark) return nullptr;
  const OP* const value = o->next;
  if (!fused_is_simple_operand(value) || !value->next || value->next->type != OP_return) return nullptr;
  return pp_fused_return_operand;
}
