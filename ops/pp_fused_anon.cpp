// Fused anonymous array references: `[ ... ]` is anonlist followed by
// srefgen; one handler makes the array and the reference to it.
#include "compiler/opcodes.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_fused.h"
#include "values/av.h"
#include "values/sv_adopt.h"
#include "values/sv_new.h"

namespace {

// ---- anonlist srefgen ----

// Equals anonlist then srefgen: the new array goes on the temporaries
// stack, the reference takes a count on it and clears its TEMP flag (as
// sv_temp_reference_to does for a value that is no pad temporary), and a
// new temporary reference replaces the list.
OP* fused_anonlist_srefgen() {
  OP* const op = TN_current_op;
  if (fused_off()) return pp_anonlist();
  const int32_t mark = mark_pop();
  const int64_t count = TN_argstack_top - (TN_argstack_base + mark);
  AV* av = av_create_from_stack(int64_t{mark} + 1, static_cast<int32_t>(count));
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
  pp_replace_list(mark, rv);
  return op->next->next;
}

}  // namespace

op_handler fused_anon_handler(const OP* o) {
  if (o->type != OP_anonlist || !o->next || o->next->type != OP_srefgen) return nullptr;
  return fused_anonlist_srefgen;
}
