// Fused anonymous array references: `[ ... ]` is anonlist followed by
// srefgen; one handler makes the array and the reference to it. A list of
// literals (`[undef, undef]`, `[1, "a"]`) is built from the ops directly,
// without pushing the items.
#include "compiler/opcodes.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_fused.h"
#include "values/av.h"
#include "values/sv_adopt.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// What anonlist's sv_make_temp and then srefgen do with the new array:
// it goes on the temporaries stack, the reference takes a count on it and
// clears its TEMP flag (sv_temp_reference_to for a value that is no pad
// temporary), and the new temporary reference is returned.
SV* temp_reference_to_new_array(AV* av) {
  temps_push(av);
  av->FLAGS &= ~TEMP;
  ++av->REFCNT;
  SV* rv = sv_head_take();
  rv->REFCNT = 1;
  rv->FLAGS = SVt_RV | TEMP;
  temps_push(rv);
  rv->body = body_rv_take();
  sv_RV(rv) = av;
  rv->FLAGS |= ROK;
  return rv;
}

// ---- anonlist srefgen ----

// Equals anonlist then srefgen: a new temporary reference replaces the list.
OP* fused_anonlist_srefgen(OP* op = TN_current_op) {
  if (fused_off()) return pp_anonlist();
  const int32_t mark = mark_pop();
  const int64_t count = TN_argstack_top - (TN_argstack_base + mark);
  AV* av = av_create_from_stack(int64_t{mark} + 1, static_cast<int32_t>(count));
  pp_replace_list(mark, temp_reference_to_new_array(av));
  return op->next->next;
}

// ---- pushmark {undef|const}... anonlist srefgen ----

constexpr int32_t LITERAL_ITEMS_MAX = 8;

// An item op that pushes one value of its own: `undef` without an operand
// or a constant.
bool literal_item(const OP* o) {
  if (o->type == OP_undef) return o->private_ == 0 && !(o->flags & opf::KIDS);
  return o->type == OP_const && static_cast<const SVOP*>(o)->sv != nullptr;
}

// Equals the ops one by one: the items' copies are what anonlist makes of
// the undefined value (a new undefined value) and of a constant (a new
// copy, with no code to run), made in order after the array's head.
OP* fused_literal_anonlist(OP* first = TN_current_op) {
  if (fused_off() || TN_taint_mode || TN_argstack_limit - TN_argstack_top < 1) return pp_pushmark();
  OP* o = first->next;
  int32_t count = 0;
  for (OP* p = o; p->type != OP_anonlist; p = p->next) ++count;
  AV* av = av_create_unfilled(count);
  SV** slots = sv_av(av)->ARRAY;
  for (int32_t i = 0; i < count; ++i, o = o->next) {
    SV* copy = sv_head_take();
    copy->body = nullptr;
    copy->REFCNT = 1;
    copy->FLAGS = 0;
    if (o->type == OP_const) sv_assign(copy, static_cast<SVOP*>(o)->sv);
    slots[i] = copy;
  }
  *++TN_argstack_top = temp_reference_to_new_array(av);
  return o->next->next;
}

}  // namespace

op_handler fused_anon_handler(const OP* o) {
  if (o->type == OP_pushmark) {
    const OP* p = o->next;
    int32_t count = 0;
    while (p && count <= LITERAL_ITEMS_MAX && literal_item(p)) {
      p = p->next;
      ++count;
    }
    if (count <= LITERAL_ITEMS_MAX && p && p->type == OP_anonlist && p->next &&
        p->next->type == OP_srefgen)
      return fused_literal_anonlist;
    return nullptr;
  }
  if (o->type != OP_anonlist || !o->next || o->next->type != OP_srefgen) return nullptr;
  return fused_anonlist_srefgen;
}
