// Fused scalar assignment into a lexical: `my $x = EXPR` and `$x = EXPR`
// (padsv sassign after the value), the same with a lexical or a constant
// as the whole value (const|padsv padsv sassign) or with a numeric
// operator last in EXPR (add ... divide, padsv sassign), and the
// increments and decrements of a lexical (padsv preinc ... postdec).
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_fused.h"
#include "ops/pp_hot_reset.h"
#include "ops/pp_number_fast.h"
#include "values/sv_incdec.h"
#include "values/sv_set.h"

namespace {

// Equals padsv (with its `my` step) followed by sassign outside taint mode,
// where sassign's taint rule has nothing to do: the value on the stack top
// is copied into the lexical, which replaces it. The copy runs as sassign,
// so a read-only destination dies with sassign's message.
inline SV* assign_into_lexical(OP* var, SV* src) {
  SV* dst = TN_pad_slots[var->targ];
  if (var->private_ & opp::INTRO) save_pad_clear(&TN_pad_slots[var->targ]);
  OP* assign = var->next;
  TN_current_op = assign;
  if (dst != src) {
    sv_assign(dst, src);
    pp_set_magic(dst);
  }
  return dst;
}

// Where a stored lexical goes: in place of the stack top, which held the
// value (PUSH false), or pushed on the stack (PUSH true, room made).
template <bool PUSH>
[[gnu::always_inline]] inline OP* lexical_stored(SV* dst, OP* assign) {
  SV** top = TN_argstack_top;
  if constexpr (PUSH) {
    *++top = dst;
    TN_argstack_top = top;
  } else {
    *top = dst;
  }
  return statement_then_next(assign->next);
}

// The general copy of store_into_lexical, out of line.
template <bool PUSH>
[[gnu::noinline]] OP* store_general(SV* dst, SV* src, OP* assign) {
  sv_assign_general(dst, src);
  pp_set_magic(dst);
  return lexical_stored<PUSH>(dst, assign);
}

// store_into_lexical for what its quick path leaves, out of line.
template <bool PUSH>
[[gnu::cold, gnu::noinline]] OP* store_rest(OP* var, SV* src) {
  if constexpr (PUSH) {
    SV* dst = assign_into_lexical(var, src);
    SV** top = argstack_room(TN_argstack_top, 1);
    *++top = dst;
    TN_argstack_top = top;
  } else {
    SV** top = TN_argstack_top;
    *top = assign_into_lexical(var, src);
  }
  return var->next->next;
}

// Equals assign_into_lexical and then the lexical in place of the stack
// top or pushed. A destination with set magic, a `my` whose save entry
// needs a larger save stack, a push that needs a larger stack and a value
// sv_assign's quick copy leaves go out of line, so that the quick path
// needs no frame.
template <bool PUSH>
[[gnu::always_inline]] inline OP* store_into_lexical(OP* var, SV* src) {
  SV** slot = &TN_pad_slots[var->targ];
  SV* dst = *slot;
  const bool intro = var->private_ & opp::INTRO;
  if ((dst->FLAGS & SMG) || (intro && static_cast<int64_t>(TN_save_top) + 2 > TN_save_capacity) ||
      (PUSH && TN_argstack_limit - TN_argstack_top < 1))
    return store_rest<PUSH>(var, src);
  if (intro) save_pad_clear_in_room(slot);
  OP* assign = var->next;
  TN_current_op = assign;
  if (dst != src && !sv_try_assign(dst, src)) return store_general<PUSH>(dst, src, assign);
  return lexical_stored<PUSH>(dst, assign);
}

// padsv sassign: the value is already on the stack.
OP* fused_padsv_sassign(OP* var = TN_current_op) {
  if (fused_off() || TN_taint_mode) return pp_padsv();
  return store_into_lexical<false>(var, *TN_argstack_top);
}

// const|padsv padsv sassign: the value is the first op's.
OP* fused_value_padsv_sassign(OP* first = TN_current_op) {
  if (fused_off() || TN_taint_mode) return fused_fallback(first);
  return store_into_lexical<true>(first->next, fused_operand_value(first));
}

// add|subtract|multiply|divide padsv sassign: the operator computed in
// place as its handler's own first step does, then the store; anything
// else runs the operator's handler and the chain goes on at the padsv.
// The operator's own handler, kept out of line so that its fast step is
// not merged into the fused one's.
template <op_handler OPERATOR>
[[gnu::noinline]] OP* operator_handler(OP* op = TN_current_op) {
  return OPERATOR(op);
}

template <uint16_t TYPE, op_handler OPERATOR>
OP* fused_numeric_sassign(OP* op = TN_current_op) {
  if (!numeric_in_place<TYPE>(op)) return operator_handler<OPERATOR>();
  return store_into_lexical<false>(op->next, *TN_argstack_top);
}

struct numeric_entry {
  uint16_t type;
  op_handler handler;
};

constexpr numeric_entry NUMERIC[] = {
    {OP_add, fused_numeric_sassign<OP_add, pp_add>},
    {OP_subtract, fused_numeric_sassign<OP_subtract, pp_subtract>},
    {OP_multiply, fused_numeric_sassign<OP_multiply, pp_multiply>},
    {OP_divide, fused_numeric_sassign<OP_divide, pp_divide>},
};

// padsv then an increment or decrement: the lexical is pushed as padsv
// pushes it and the operator's own handler runs as the current op. With
// STEP (+1 or -1, a preinc or predec ending its statement: `$i++;` in void
// context) a plain integer short of the 32-bit end or a number steps in
// place first, as the operator's own step would, and the statement end
// after it runs as the fused statements run it.
template <op_handler OPERATOR, int STEP = 0>
OP* fused_padsv_incdec(OP* var = TN_current_op) {
  // A stack without room: padsv makes it, the operator follows.
  if (fused_off() || TN_argstack_limit - TN_argstack_top < 1) return pp_padsv();
  SV** top = TN_argstack_top;
  SV* const sv = TN_pad_slots[var->targ];
  *++top = sv;
  TN_argstack_top = top;
  OP* const step = var->next;
  TN_current_op = step;
  if constexpr (STEP != 0) {
    if (!(sv->FLAGS & (READONLY | SMG)) && sv_kind(sv) <= SVt_PVLV && sv_step_in_place(sv, STEP > 0))
      return statement_then_next(step->next);
  }
  return OPERATOR(step);
}

struct incdec_entry {
  uint16_t type;
  op_handler handler;
};

constexpr incdec_entry INCDEC[] = {
    {OP_preinc, fused_padsv_incdec<pp_preinc>},       {OP_i_preinc, fused_padsv_incdec<pp_i_preinc>},
    {OP_predec, fused_padsv_incdec<pp_predec>},       {OP_i_predec, fused_padsv_incdec<pp_i_predec>},
    {OP_postinc, fused_padsv_incdec<pp_postinc>},     {OP_i_postinc, fused_padsv_incdec<pp_i_postinc>},
    {OP_postdec, fused_padsv_incdec<pp_postdec>},     {OP_i_postdec, fused_padsv_incdec<pp_i_postdec>},
};

// A lexical as the destination: fetched as is or introduced by `my`.
bool destination_op(const OP* o) {
  return o && o->type == OP_padsv && o->targ != 0 && !(o->private_ & opp::DEREF_MASK);
}

bool plain_assign_op(const OP* o) {
  return o && o->type == OP_sassign && !(o->private_ & opp::SASSIGN_BACKWARDS);
}

}  // namespace

op_handler fused_assign_handler(const OP* o) {
  if (fused_is_simple_operand(o) && o->type == OP_padsv && o->next &&
      (o->next->flags & opf::WANT_MASK) == opf::WANT_VOID) {
    if (o->next->type == OP_preinc || o->next->type == OP_i_preinc)
      return fused_padsv_incdec<pp_preinc, 1>;
    if (o->next->type == OP_predec || o->next->type == OP_i_predec)
      return fused_padsv_incdec<pp_predec, -1>;
  }
  if (fused_is_simple_operand(o) && o->type == OP_padsv && o->next)
    for (const incdec_entry& e : INCDEC)
      if (e.type == o->next->type && !op_handler_unbuilt(TN_op_handlers[e.type])) return e.handler;
  if (destination_op(o) && plain_assign_op(o->next)) return fused_padsv_sassign;
  if (destination_op(o->next) && plain_assign_op(o->next->next))
    for (const numeric_entry& e : NUMERIC)
      if (e.type == o->type) return e.handler;
  if (fused_is_simple_operand(o) && destination_op(o->next) && plain_assign_op(o->next->next))
    return fused_value_padsv_sassign;
  return nullptr;
}

bool fused_is_lexical_store(const OP* o) { return o->ppaddr == fused_padsv_sassign; }
