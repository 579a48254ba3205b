// Fused binary operators with one-value operands: `$x + $y`, `$x * 2.5`,
// `$i < $n`, `$q != 0`, `$s += $t` (both operands lexicals or constants),
// and `EXPR + 1`, `EXPR * $x` (the right one). The handler takes the
// operands from the pad or the constant, as padsv and const would push
// them, and runs as the operator's op. Plain numbers (no magic, reference
// or overloading) are computed in place, as the operator's own handler
// computes them; everything else runs that handler. A numeric comparison
// followed by `and` or `or` also takes the branch.
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_fused.h"
#include "ops/pp_number_fast.h"

namespace {

// The operator's own handler on the two operands pushed, as the
// operator's op; under a -D flag, the first op's own handler.
template <uint16_t TYPE, OP* (*OPERATOR)()>
[[gnu::noinline]] OP* binop_two_general(OP* first) {
  if (fused_off()) return fused_fallback(first);
  OP* second = first->next;
  OP* binop = second->next;
  SV* left = fused_operand_value(first);
  SV* right = fused_operand_value(second);
  TN_current_op = binop;
  SV** top = argstack_room(TN_argstack_top, 2);
  top[1] = left;
  top[2] = right;
  TN_argstack_top = top + 2;
  return OPERATOR();
}

template <uint16_t TYPE, OP* (*OPERATOR)()>
[[gnu::noinline]] OP* binop_right_general(OP* first) {
  if (fused_off()) return fused_fallback(first);
  OP* binop = first->next;
  SV* right = fused_operand_value(first);
  TN_current_op = binop;
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = right;
  TN_argstack_top = top;
  return OPERATOR();
}

// Both operands from the pad or constants: S S binop. Plain numbers are
// computed in place; anything else runs the operator's handler.
template <uint16_t TYPE, OP* (*OPERATOR)()>
OP* fused_binop_two() {
  OP* first = TN_current_op;
  if constexpr (numeric_op_type(TYPE)) {
    SV** top = TN_argstack_top;
    if (!fused_off() && TN_argstack_limit - top >= 1) {
      OP* second = first->next;
      OP* binop = second->next;
      if (SV* result = numeric_result<TYPE, true>(binop, fused_operand_value(first), fused_operand_value(second))) {
        top[1] = result;
        TN_argstack_top = top + 1;
        return binop->next;
      }
    }
  }
  return binop_two_general<TYPE, OPERATOR>(first);
}

// The right operand from the pad or a constant, the left one on the
// stack: S binop.
template <uint16_t TYPE, OP* (*OPERATOR)()>
OP* fused_binop_right() {
  OP* first = TN_current_op;
  if constexpr (numeric_op_type(TYPE)) {
    if (!fused_off()) {
      OP* binop = first->next;
      SV** top = TN_argstack_top;
      if (SV* result = numeric_result<TYPE, true>(binop, *top, fused_operand_value(first))) {
        *top = result;
        return binop->next;
      }
    }
  }
  return binop_right_general<TYPE, OPERATOR>(first);
}

// A numeric comparison then `and` (AND) or `or` on its result, as in
// `... if $x < $y->[1]`: the comparison computed in place as its handler's
// own first step does, then the branch as pp_and / pp_or take it; anything
// else runs the comparison's handler and the chain goes on at the and/or.
template <uint16_t TYPE, OP* (*OPERATOR)(), bool AND>
OP* fused_compare_branch() {
  if (!numeric_in_place<TYPE>()) return OPERATOR();
  auto* logop = static_cast<LOGOP*>(TN_current_op->next);
  const bool yes = *TN_argstack_top == &TN_sv_yes;
  if (yes != AND) return logop->next;
  --TN_argstack_top;
  return logop->other;
}

struct binop_entry {
  uint16_t type;
  op_handler two;
  op_handler right;
  op_handler then_and;
  op_handler then_or;
};

template <uint16_t TYPE, OP* (*OPERATOR)()>
constexpr binop_entry entry() {
  if constexpr (numeric_op_type(TYPE) && !numeric_op_stores(TYPE))
    return {TYPE, fused_binop_two<TYPE, OPERATOR>, fused_binop_right<TYPE, OPERATOR>,
            fused_compare_branch<TYPE, OPERATOR, true>, fused_compare_branch<TYPE, OPERATOR, false>};
  return {TYPE, fused_binop_two<TYPE, OPERATOR>, fused_binop_right<TYPE, OPERATOR>, nullptr, nullptr};
}

constexpr binop_entry BINOPS[] = {
    entry<OP_add, pp_add>(),           entry<OP_subtract, pp_subtract>(),
    entry<OP_multiply, pp_multiply>(), entry<OP_divide, pp_divide>(),
    entry<OP_modulo, pp_modulo>(),     entry<OP_pow, pp_pow>(),
    entry<OP_concat, pp_concat>(),     entry<OP_lt, pp_lt>(),
    entry<OP_gt, pp_gt>(),             entry<OP_le, pp_le>(),
    entry<OP_ge, pp_ge>(),             entry<OP_eq, pp_eq>(),
    entry<OP_ne, pp_ne>(),             entry<OP_ncmp, pp_ncmp>(),
    entry<OP_i_add, pp_i_add>(),       entry<OP_i_subtract, pp_i_subtract>(),
    entry<OP_i_multiply, pp_i_multiply>(), entry<OP_i_divide, pp_i_divide>(),
    entry<OP_i_modulo, pp_i_modulo>(), entry<OP_i_lt, pp_i_lt>(),
    entry<OP_i_gt, pp_i_gt>(),         entry<OP_i_le, pp_i_le>(),
    entry<OP_i_ge, pp_i_ge>(),         entry<OP_i_eq, pp_i_eq>(),
    entry<OP_i_ne, pp_i_ne>(),         entry<OP_i_ncmp, pp_i_ncmp>(),
    entry<OP_seq, pp_seq>(),           entry<OP_sne, pp_sne>(),
    entry<OP_slt, pp_slt>(),           entry<OP_sgt, pp_sgt>(),
    entry<OP_sle, pp_sle>(),           entry<OP_sge, pp_sge>(),
    entry<OP_scmp, pp_scmp>(),
};

const binop_entry* find_binop(const OP* binop) {
  if (!binop || op_handler_unbuilt(TN_op_handlers[binop->type])) return nullptr;
  for (const binop_entry& e : BINOPS)
    if (e.type == binop->type) return &e;
  return nullptr;
}

}  // namespace

op_handler fused_binop_handler(const OP* o) {
  if (!fused_is_simple_operand(o)) return nullptr;
  if (fused_is_simple_operand(o->next))
    if (const binop_entry* e = find_binop(o->next->next)) return e->two;
  if (const binop_entry* e = find_binop(o->next)) return e->right;
  return nullptr;
}

op_handler fused_branch_handler(const OP* o) {
  const OP* logop = o->next;
  if (!logop || (logop->type != OP_and && logop->type != OP_or)) return nullptr;
  if (op_handler_unbuilt(TN_op_handlers[logop->type])) return nullptr;
  const binop_entry* e = find_binop(o);
  if (!e) return nullptr;
  return logop->type == OP_and ? e->then_and : e->then_or;
}
