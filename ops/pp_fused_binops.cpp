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

// Integer operands computed in place, else the operator's own handler on
// the two operands pushed, as the operator's op; under a -D flag, the
// first op's own handler.
template <uint16_t TYPE, op_handler OPERATOR>
[[gnu::noinline]] OP* binop_two_general(OP* first) {
  if (fused_off()) return fused_fallback(first);
  OP* second = first->next;
  OP* binop = second->next;
  SV* left = fused_operand_value(first);
  SV* right = fused_operand_value(second);
  TN_current_op = binop;
  SV** top = argstack_room(TN_argstack_top, 2);
  if constexpr (numeric_op_type(TYPE)) {
    if (SV* result = numeric_result<TYPE, true>(binop, left, right)) {
      top[1] = result;
      TN_argstack_top = top + 1;
      return binop->next;
    }
  }
  top[1] = left;
  top[2] = right;
  TN_argstack_top = top + 2;
  return OPERATOR(TN_current_op);
}

template <uint16_t TYPE, op_handler OPERATOR>
[[gnu::noinline]] OP* binop_right_general(OP* first) {
  if (fused_off()) return fused_fallback(first);
  OP* binop = first->next;
  SV* right = fused_operand_value(first);
  TN_current_op = binop;
  SV** top = TN_argstack_top;
  if constexpr (numeric_op_type(TYPE)) {
    if (SV* result = numeric_result<TYPE, true>(binop, *top, right)) {
      *top = result;
      return binop->next;
    }
  }
  top = argstack_room(top, 1);
  *++top = right;
  TN_argstack_top = top;
  return OPERATOR(TN_current_op);
}

// A numeric result is in *slot, the new stack top. With NEXT, the storing
// operator `next` that follows with both operands on the stack (the add of
// `$x * $y + $z`) is computed in place too, as its handler's own first
// step would; otherwise, or when that step does not apply, next runs next.
template <uint16_t NEXT>
[[gnu::always_inline]] inline OP* numeric_then(OP* next, SV** slot) {
  if constexpr (NEXT != 0) {
    if (SV* result = numeric_result<NEXT, false>(next, slot[-1], slot[0])) {
      slot[-1] = result;
      TN_argstack_top = slot - 1;
      return next->next;
    }
  }
  TN_argstack_top = slot;
  return next;
}

// Both operands from the pad or constants: S S binop [NEXT].
template <uint16_t TYPE, op_handler OPERATOR, uint16_t NEXT = 0>
OP* fused_binop_two(OP* first = TN_current_op) {
  if constexpr (numeric_op_type(TYPE)) {
    SV** top = TN_argstack_top;
    if (!fused_off() && TN_argstack_limit - top >= 1) {
      OP* second = first->next;
      OP* binop = second->next;
      if (SV* result = numeric_result<TYPE, false>(binop, fused_operand_value(first), fused_operand_value(second))) {
        top[1] = result;
        return numeric_then<NEXT>(binop->next, top + 1);
      }
    }
  }
  return binop_two_general<TYPE, OPERATOR>(first);
}

// The right operand from the pad or a constant, the left one on the
// stack: S binop [NEXT].
template <uint16_t TYPE, op_handler OPERATOR, uint16_t NEXT = 0>
OP* fused_binop_right(OP* first = TN_current_op) {
  if constexpr (numeric_op_type(TYPE)) {
    if (!fused_off()) {
      OP* binop = first->next;
      SV** top = TN_argstack_top;
      if (SV* result = numeric_result<TYPE, false>(binop, *top, fused_operand_value(first))) {
        *top = result;
        return numeric_then<NEXT>(binop->next, top);
      }
    }
  }
  return binop_right_general<TYPE, OPERATOR>(first);
}

// A numeric comparison then `and` (AND) or `or` on its result, as in
// `... if $x < $y->[1]`: the comparison computed in place as its handler's
// own first step does, then the branch as pp_and / pp_or take it; anything
// else runs the comparison's handler and the chain goes on at the and/or.
template <uint16_t TYPE, op_handler OPERATOR, bool AND>
OP* fused_compare_branch(OP* op = TN_current_op) {
  if (!numeric_in_place<TYPE>(op)) return OPERATOR(op);
  auto* logop = static_cast<LOGOP*>(op->next);
  const bool yes = *TN_argstack_top == &TN_sv_yes;
  if (yes != AND) return logop->next;
  --TN_argstack_top;
  return logop->other;
}

// ---- Operators with an element operand ----
// `$x < $r->[1]`, `EXPR * $v->[$j]`, `$x[$i] - $x[$j]`, `$m[$i] * $g`:
// each operand a lexical or constant (SIMPLE), an element read (ELEMENT,
// padav index aelem or padsv rv2av index aelem) or, on the left, the value
// already on the stack (STACK). Plain numbers and plain elements are
// computed in place, as the element ops and the operator's handler compute
// them (and a comparison followed by and/or takes the branch); anything
// else runs the first operand as its own fused handler (or op) would, and
// the chain goes on from there.

using namespace fused_operands;
enum branch_kind { NO_BRANCH, THEN_AND, THEN_OR };

// Where a computed result goes: stored in place of the operands and the
// chain goes on (NO_BRANCH), or the and/or after binop decides the branch.
template <int BRANCH, uint16_t NEXT>
[[gnu::always_inline]] inline OP* operand_binop_result(OP* binop, SV** slot, SV* result) {
  if constexpr (BRANCH == NO_BRANCH) {
    *slot = result;
    return numeric_then<NEXT>(binop->next, slot);
  } else {
    auto* logop = static_cast<LOGOP*>(binop->next);
    if ((result == &TN_sv_yes) == (BRANCH == THEN_AND)) {
      TN_argstack_top = slot - 1;
      return logop->other;
    }
    *slot = result;
    TN_argstack_top = slot;
    return logop->next;
  }
}

// The sequence run op by op from its first op.
template <int LEFT>
inline OP* operand_binop_ops(OP* first) {
  if constexpr (LEFT == SIMPLE) return fused_fallback(first);
  return fused_element_read_run();
}

// The result with integers read through their conversion, out of line so
// that the quick step needs no frame.
template <int LEFT, uint16_t TYPE, int BRANCH, uint16_t NEXT>
[[gnu::noinline]] OP* operand_binop_converting(OP* first, OP* binop, SV* left, SV* right, SV** slot) {
  SV* result = numeric_result<TYPE, true>(binop, left, right);
  if (!result) return operand_binop_ops<LEFT>(first);
  return operand_binop_result<BRANCH, NEXT>(binop, slot, result);
}

template <int LEFT, int RIGHT, uint16_t TYPE, int BRANCH, uint16_t NEXT = 0>
OP* fused_operand_binop(OP* first = TN_current_op) {
  if (!fused_off()) {
    SV** slot = TN_argstack_top;
    if (LEFT == STACK || TN_argstack_limit - slot >= 1) {
      const OP* op = first;
      SV* left;
      if constexpr (LEFT == STACK) {
        left = *slot;
      } else {
        left = operand_value<LEFT>(op, &op);
        ++slot;
      }
      SV* right = left ? operand_value<RIGHT>(op, &op) : nullptr;
      if (right) {
        OP* binop = const_cast<OP*>(op);
        SV* result = numeric_result<TYPE, false>(binop, left, right);
        if (!result) return operand_binop_converting<LEFT, TYPE, BRANCH, NEXT>(first, binop, left, right, slot);
        return operand_binop_result<BRANCH, NEXT>(binop, slot, result);
      }
    }
  }
  return operand_binop_ops<LEFT>(first);
}

// The storing operator after binop that a fused handler may compute too:
// one on the stack that runs its own handler (no fused form of its own,
// such as the assignment after it); 0 for none.
uint16_t chained_type(const OP* binop) {
  const OP* next = binop->next;
  if (!next || !numeric_op_stores(next->type) || op_handler_unbuilt(TN_op_handlers[next->type])) return 0;
  if (next->ppaddr != TN_op_handlers[next->type] || fused_handler_for(next)) return 0;
  return next->type;
}

// handler<NEXT> for each storing operator as NEXT.
template <template <uint16_t> class H>
op_handler with_next(uint16_t next) {
  switch (next) {
    case OP_add: return H<OP_add>::get();
    case OP_subtract: return H<OP_subtract>::get();
    case OP_multiply: return H<OP_multiply>::get();
    case OP_divide: return H<OP_divide>::get();
    default: return H<0>::get();
  }
}

template <int LEFT, int RIGHT, uint16_t TYPE>
struct operand_store {
  template <uint16_t NEXT>
  struct with {
    static op_handler get() { return fused_operand_binop<LEFT, RIGHT, TYPE, NO_BRANCH, NEXT>; }
  };
};

// The handler for a shape, by the operator's type (and the storing
// operator after it).
template <int LEFT, int RIGHT, int BRANCH>
op_handler operand_binop_for(uint16_t type, uint16_t next = 0) {
  if constexpr (BRANCH == NO_BRANCH) {
    switch (type) {
      case OP_add: return with_next<operand_store<LEFT, RIGHT, OP_add>::template with>(next);
      case OP_subtract: return with_next<operand_store<LEFT, RIGHT, OP_subtract>::template with>(next);
      case OP_multiply: return with_next<operand_store<LEFT, RIGHT, OP_multiply>::template with>(next);
      case OP_divide: return with_next<operand_store<LEFT, RIGHT, OP_divide>::template with>(next);
      default: break;
    }
  }
  switch (type) {
    case OP_lt: return fused_operand_binop<LEFT, RIGHT, OP_lt, BRANCH>;
    case OP_gt: return fused_operand_binop<LEFT, RIGHT, OP_gt, BRANCH>;
    case OP_le: return fused_operand_binop<LEFT, RIGHT, OP_le, BRANCH>;
    case OP_ge: return fused_operand_binop<LEFT, RIGHT, OP_ge, BRANCH>;
    case OP_eq: return fused_operand_binop<LEFT, RIGHT, OP_eq, BRANCH>;
    case OP_ne: return fused_operand_binop<LEFT, RIGHT, OP_ne, BRANCH>;
    default: return nullptr;
  }
}

template <int LEFT, int RIGHT>
op_handler operand_binop_handler(const OP* binop) {
  if (!binop || !numeric_op_type(binop->type) || op_handler_unbuilt(TN_op_handlers[binop->type])) return nullptr;
  // `my $d = $x[$i] - $x[$j]`: the operator's fused assignment pays more.
  if (fused_assign_handler(binop)) return nullptr;
  const OP* logop = binop->next;
  if (!numeric_op_stores(binop->type) && logop && (logop->type == OP_and || logop->type == OP_or) &&
      !op_handler_unbuilt(TN_op_handlers[logop->type]))
    return logop->type == OP_and ? operand_binop_for<LEFT, RIGHT, THEN_AND>(binop->type)
                                 : operand_binop_for<LEFT, RIGHT, THEN_OR>(binop->type);
  return operand_binop_for<LEFT, RIGHT, NO_BRANCH>(binop->type, chained_type(binop));
}

struct binop_entry {
  uint16_t type;
  op_handler two;
  op_handler right;
  op_handler then_and;
  op_handler then_or;
};

template <uint16_t TYPE, op_handler OPERATOR>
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

template <uint16_t TYPE, op_handler OPERATOR>
struct chained_forms {
  template <uint16_t NEXT>
  struct two {
    static op_handler get() { return fused_binop_two<TYPE, OPERATOR, NEXT>; }
  };
  template <uint16_t NEXT>
  struct right {
    static op_handler get() { return fused_binop_right<TYPE, OPERATOR, NEXT>; }
  };
};

// The two or right form of a storing operator with the one after it.
op_handler chained_binop(uint16_t type, bool two, uint16_t next) {
  switch (type) {
    case OP_add:
      return two ? with_next<chained_forms<OP_add, pp_add>::two>(next)
                 : with_next<chained_forms<OP_add, pp_add>::right>(next);
    case OP_subtract:
      return two ? with_next<chained_forms<OP_subtract, pp_subtract>::two>(next)
                 : with_next<chained_forms<OP_subtract, pp_subtract>::right>(next);
    case OP_multiply:
      return two ? with_next<chained_forms<OP_multiply, pp_multiply>::two>(next)
                 : with_next<chained_forms<OP_multiply, pp_multiply>::right>(next);
    case OP_divide:
      return two ? with_next<chained_forms<OP_divide, pp_divide>::two>(next)
                 : with_next<chained_forms<OP_divide, pp_divide>::right>(next);
    default: return nullptr;
  }
}

const binop_entry* find_binop(const OP* binop) {
  if (!binop || op_handler_unbuilt(TN_op_handlers[binop->type])) return nullptr;
  for (const binop_entry& e : BINOPS)
    if (e.type == binop->type) return &e;
  return nullptr;
}

}  // namespace

op_handler fused_binop_handler(const OP* o) {
  if (!fused_is_simple_operand(o)) return nullptr;
  if (fused_is_simple_operand(o->next)) {
    const OP* binop = o->next->next;
    if (const binop_entry* e = find_binop(binop)) {
      if (numeric_op_stores(e->type))
        if (const uint16_t next = chained_type(binop)) return chained_binop(e->type, true, next);
      return e->two;
    }
  }
  if (const binop_entry* e = find_binop(o->next)) {
    if (numeric_op_stores(e->type))
      if (const uint16_t next = chained_type(o->next)) return chained_binop(e->type, false, next);
    return e->right;
  }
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

op_handler fused_operand_binop_handler(const OP* o) {
  if (fused_is_simple_operand(o)) {
    if (const OP* elem = fused_element_read_end(o->next)) return operand_binop_handler<SIMPLE, ELEMENT>(elem->next);
    return nullptr;
  }
  const OP* elem = fused_element_read_end(o);
  if (!elem) return nullptr;
  const OP* after = elem->next;
  if (fused_is_simple_operand(after)) return operand_binop_handler<ELEMENT, SIMPLE>(after->next);
  if (const OP* second = fused_element_read_end(after))
    return operand_binop_handler<ELEMENT, ELEMENT>(second->next);
  return operand_binop_handler<STACK, ELEMENT>(after);
}
