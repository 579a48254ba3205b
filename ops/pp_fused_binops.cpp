// Fused binary operators on two one-value operands: `$x + $y`, `$x * 2.5`,
// `$i < $n`, `$q != 0`, `$s += $t` and the like. The handler pushes the
// two operands (what padsv and const would push) and runs the operator's
// own handler as the current op, so the result, its flags and caches,
// overloading and every message are the operator's.
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_fused.h"

namespace {

template <OP* (*OPERATOR)()>
OP* fused_binop() {
  OP* first = TN_current_op;
  if (fused_off()) return fused_fallback(first);
  OP* second = first->next;
  SV** top = argstack_room(TN_argstack_top, 2);
  top[1] = fused_operand_value(first);
  top[2] = fused_operand_value(second);
  TN_argstack_top = top + 2;
  TN_current_op = second->next;
  return OPERATOR();
}

struct binop_entry {
  uint16_t type;
  op_handler handler;
};

constexpr binop_entry BINOPS[] = {
    {OP_add, fused_binop<pp_add>},           {OP_subtract, fused_binop<pp_subtract>},
    {OP_multiply, fused_binop<pp_multiply>}, {OP_divide, fused_binop<pp_divide>},
    {OP_modulo, fused_binop<pp_modulo>},     {OP_pow, fused_binop<pp_pow>},
    {OP_concat, fused_binop<pp_concat>},     {OP_lt, fused_binop<pp_lt>},
    {OP_gt, fused_binop<pp_gt>},             {OP_le, fused_binop<pp_le>},
    {OP_ge, fused_binop<pp_ge>},             {OP_eq, fused_binop<pp_eq>},
    {OP_ne, fused_binop<pp_ne>},             {OP_ncmp, fused_binop<pp_ncmp>},
    {OP_i_add, fused_binop<pp_i_add>},       {OP_i_subtract, fused_binop<pp_i_subtract>},
    {OP_i_multiply, fused_binop<pp_i_multiply>}, {OP_i_divide, fused_binop<pp_i_divide>},
    {OP_i_modulo, fused_binop<pp_i_modulo>}, {OP_i_lt, fused_binop<pp_i_lt>},
    {OP_i_gt, fused_binop<pp_i_gt>},         {OP_i_le, fused_binop<pp_i_le>},
    {OP_i_ge, fused_binop<pp_i_ge>},         {OP_i_eq, fused_binop<pp_i_eq>},
    {OP_i_ne, fused_binop<pp_i_ne>},         {OP_i_ncmp, fused_binop<pp_i_ncmp>},
    {OP_seq, fused_binop<pp_seq>},           {OP_sne, fused_binop<pp_sne>},
    {OP_slt, fused_binop<pp_slt>},           {OP_sgt, fused_binop<pp_sgt>},
    {OP_sle, fused_binop<pp_sle>},           {OP_sge, fused_binop<pp_sge>},
    {OP_scmp, fused_binop<pp_scmp>},
};

}  // namespace

op_handler fused_binop_handler(const OP* o) {
  if (!fused_is_simple_operand(o) || !fused_is_simple_operand(o->next)) return nullptr;
  const OP* binop = o->next->next;
  if (!binop) return nullptr;
  for (const binop_entry& e : BINOPS)
    if (e.type == binop->type) return op_handler_unbuilt(TN_op_handlers[binop->type]) ? nullptr : e.handler;
  return nullptr;
}
