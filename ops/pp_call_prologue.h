// The prologue of a sub body bound by the light call entry: a first
// statement `my (LEXICALS) = @_;` or `my $x = shift;` done at once, with the
// arguments copied straight into the lexicals and no pad_clear entries (the
// context entry names the lexicals; every way out of the call clears them).
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/context.h"
#include "core/runloop.h"
#include "core/startup.h"
#include "core/stacks.h"
#include "ops/pp_aassign.h"
#include "ops/pp_call.h"
#include "values/av.h"
#include "values/signals.h"
#include "values/sv_set.h"

// The lexical the shift prologue binds: `gv(*_) rv2av shift padsv(INTRO)
// sassign` with pp_call_shift_my on the gv (ops/pp_call_prologue.cpp).
OP* pp_call_shift_my(OP* op = TN_current_op);
bool call_is_shift_my(const OP* gv);

// A lexical the binding can copy into, and an argument it can copy.
[[gnu::always_inline]] inline bool call_prologue_fits(const SV* target, const SV* value) {
  return aassign_plain_scalar_target(target) && !(value->FLAGS & GMG);
}

// Binds `my (LEXICALS) = @_;` (mark: the fused pushmark): the aassign, or
// null where the statement must run as ops (*first: the first padsv). The
// lexicals bound before a misfit hold what the ops then store in them
// again: a plain scalar shows no difference.
[[gnu::always_inline]] inline OP* call_bind_list(OP* mark, SV* const* args, int32_t count, OP** first) {
  OP* const gv = mark->next;
  if (static_cast<GVOP*>(gv)->gv != TN_underscore_glob) return nullptr;
  OP* o = gv->next->next->next;
  *first = o;
  for (int32_t i = 0; o->type == OP_padsv; o = o->next, ++i) {
    SV* const target = TN_pad_slots[o->targ];
    SV* value = i < count ? args[i] : nullptr;
    if (!value) value = &TN_sv_undef;
    if (i == CALL_BOUND_MAX || !call_prologue_fits(target, value)) return nullptr;
    sv_assign_into_plain(target, value);
  }
  return o;
}

// Binds `my $x = shift;` (gv: the statement's first op): the sassign, or
// null as above.
[[gnu::always_inline]] inline OP* call_bind_shift(OP* gv, AV* args_av, SV* const* args, int32_t count, OP** first) {
  OP* const var = gv->next->next->next;
  SV* const target = TN_pad_slots[var->targ];
  SV* value = count > 0 ? args[0] : nullptr;
  if (!value) value = &TN_sv_undef;
  if (!call_prologue_fits(target, value)) return nullptr;
  sv_assign_into_plain(target, value);
  if (count > 0) {
    // av_remove_first of a plain @_ that is not REAL: the front moves.
    av_body* const ab = sv_av(args_av);
    ++ab->ARRAY;
    --ab->MAX;
    --ab->FILL;
  }
  *first = var;
  return var->next;
}

// Equals the nextstate and the prologue statement at stmt, run at once once
// @_ (args_av, not REAL) holds the count arguments from args, the pad of
// the call is current and its context entry is cx: the op after the
// statement, or null where they must run as ops (taint mode, a pending
// signal, a magical or read-only @_, a lexical that is not a plain scalar,
// an argument with get magic, more than CALL_BOUND_MAX lexicals); the ops
// then do all that was done here again.
[[gnu::always_inline]] inline OP* call_bind_prologue(OP* stmt, AV* args_av, SV* const* args, int32_t count,
                                                     context_entry* cx) {
  if (stmt->type != OP_nextstate) return nullptr;
  OP* const head = stmt->next;
  if (!head || TN_taint_mode || TN_signal_pending || (args_av->FLAGS & (SV_MAGICAL_BITS | READONLY))) return nullptr;
  OP* first = nullptr;
  OP* last;
  const bool shift = head->ppaddr == pp_call_shift_my;
  if (shift) {
    last = call_bind_shift(head, args_av, args, count, &first);
  } else if (head->ppaddr == pp_aassign_my_from_array) {
    last = call_bind_list(head, args, count, &first);
  } else {
    return nullptr;
  }
  if (!last) return nullptr;
  // The nextstate's work (no temporaries lie above the new floor).
  TN_current_stmt = static_cast<COP*>(stmt);
  TN_expr_tainted = false;
  SV** top = TN_argstack_base + cx->argstack_offset;
  if (shift) *++top = TN_pad_slots[first->targ];  // sassign leaves its target on the stack
  TN_argstack_top = top;
  cx->sub.bound_targets = first;
  TN_current_op = last;
  return last->next;
}
