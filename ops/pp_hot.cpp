// The most frequent ops that push a value or branch: null, const, gv,
// gvsv, padsv, pushmark, and, or, cond_expr and pushre.
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "values/gv.h"
#include "values/sv_new.h"

OP* pp_null(OP* op) { return op->next; }

OP* pp_const(OP* op) {
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = static_cast<SVOP*>(op)->sv;
  TN_argstack_top = top;
  return op->next;
}

OP* pp_gv(OP* op) {
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = static_cast<GVOP*>(op)->gv;
  TN_argstack_top = top;
  return op->next;
}

namespace {
[[gnu::cold, gnu::noinline]] OP* gvsv_general() {
  GV* gv = static_cast<GVOP*>(TN_current_op)->gv;
  SV** top = argstack_room(TN_argstack_top, 1);
  if (TN_current_op->private_ & opp::INTRO) {
    TN_argstack_top = top;
    SV* fresh = save_glob_scalar(gv);
    top = TN_argstack_top;
    *++top = fresh;
  } else {
    *++top = sv_gv(gv)->GP->SV;
  }
  TN_argstack_top = top;
  return TN_current_op->next;
}
}  // namespace

OP* pp_gvsv(OP* op) {
  // Equals gvsv_general for a read (no `local`) with room on the stack.
  SV** top = TN_argstack_top;
  if (TN_argstack_limit - top < 1 || (op->private_ & opp::INTRO)) return gvsv_general();
  *++top = sv_gv(static_cast<GVOP*>(op)->gv)->GP->SV;
  TN_argstack_top = top;
  return op->next;
}

namespace {
[[gnu::cold, gnu::noinline]] OP* padsv_general() {
  OP* op = TN_current_op;
  SV** top = argstack_room(TN_argstack_top, 1);
  SV* sv = pad_sv(static_cast<int32_t>(op->targ));
  *++top = sv;
  TN_argstack_top = top;
  if (op->flags & opf::MOD) {
    if (op->private_ & opp::INTRO)
      save_pad_clear(&TN_pad_slots[op->targ]);
    else if ((op->private_ & opp::DEREF_MASK) && ((sv->FLAGS & GMG) || !sv_defined_bits(sv)))
      // sv_autovivify_deref leaves a defined value without get magic alone.
      sv_autovivify_deref(sv, op->private_ & opp::DEREF_MASK);
  }
  return op->next;
}
}  // namespace

OP* pp_padsv(OP* op) {
  // Equals padsv_general where it calls nothing: room on the stack, no -DX
  // trace, no save stack to grow for a `my`, no dereference to
  // autovivify. The rest goes out of line, so that this path needs no frame.
  SV** top = TN_argstack_top;
  if (op->targ != 0 && !(TN_debug_flags & dbg::X) && TN_argstack_limit - top >= 1) {
    SV** slot = &TN_pad_slots[op->targ];
    SV* sv = *slot;
    const uint8_t steps = (op->flags & opf::MOD) ? (op->private_ & (opp::INTRO | opp::DEREF_MASK)) : 0;
    if (steps & opp::INTRO) {
      if (static_cast<int64_t>(TN_save_top) + 2 > TN_save_capacity) return padsv_general();
      save_pad_clear_in_room(slot);
    } else if (steps != 0 && ((sv->FLAGS & GMG) || !sv_defined_bits(sv))) {
      return padsv_general();
    }
    *++top = sv;
    TN_argstack_top = top;
    return op->next;
  }
  return padsv_general();
}

// Also called directly (constant lists, grep, overloading), possibly
// while no op runs; those callers ignore the result.
OP* pp_pushmark(OP* op) {
  mark_push(TN_argstack_top);
  return op ? op->next : nullptr;
}

OP* pp_and(OP* op) {
  if (!pp_truth(*TN_argstack_top)) return op->next;
  --TN_argstack_top;
  return static_cast<LOGOP*>(op)->other;
}

OP* pp_or(OP* op) {
  if (pp_truth(*TN_argstack_top)) return op->next;
  --TN_argstack_top;
  return static_cast<LOGOP*>(op)->other;
}

OP* pp_cond_expr(OP* op) {
  SV* cond = *TN_argstack_top--;
  auto* c = static_cast<CONDOP*>(op);
  return pp_truth(cond) ? c->trueop : c->falseop;
}

OP* pp_pushre(OP* op) {
  SV** top = argstack_room(TN_argstack_top, 1);
  TN_argstack_top = top;
  SV* carrier = sv_new_temp();
  sv_raise_type(carrier, SVt_PVLV);
  sv_lv(carrier)->TYPE = '/';
  sv_lv(carrier)->TARGOFF = reinterpret_cast<intptr_t>(op);
  *++TN_argstack_top = carrier;
  return op->next;
}
