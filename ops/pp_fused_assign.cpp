// Fused scalar assignment into a lexical: `my $x = EXPR` and `$x = EXPR`
// (padsv sassign after the value), and the same with a lexical or a
// constant as the whole value (const|padsv padsv sassign).
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_fused.h"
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

// padsv sassign: the value is already on the stack.
OP* fused_padsv_sassign() {
  OP* var = TN_current_op;
  if (fused_off() || TN_taint_mode) return pp_padsv();
  SV** top = TN_argstack_top;
  *top = assign_into_lexical(var, *top);
  return var->next->next;
}

// const|padsv padsv sassign: the value is the first op's.
OP* fused_value_padsv_sassign() {
  OP* first = TN_current_op;
  if (fused_off() || TN_taint_mode) return fused_fallback(first);
  OP* var = first->next;
  SV* dst = assign_into_lexical(var, fused_operand_value(first));
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = dst;
  TN_argstack_top = top;
  return var->next->next;
}

// A lexical as the destination: fetched as is or introduced by `my`.
bool destination_op(const OP* o) {
  return o && o->type == OP_padsv && o->targ != 0 && !(o->private_ & opp::DEREF_MASK);
}

bool plain_assign_op(const OP* o) {
  return o && o->type == OP_sassign && !(o->private_ & opp::SASSIGN_BACKWARDS);
}

}  // namespace

op_handler fused_assign_handler(const OP* o) {
  if (destination_op(o) && plain_assign_op(o->next)) return fused_padsv_sassign;
  if (fused_is_simple_operand(o) && destination_op(o->next) && plain_assign_op(o->next->next))
    return fused_value_padsv_sassign;
  return nullptr;
}
