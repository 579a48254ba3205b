// The in-place computation of the numeric binary operators (add,
// subtract, multiply, divide and the six numeric comparisons) on plain
// numbers, shared by their handlers and the fused handlers: the result is
// the one the general path of the handler gives, with the same flags.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/debug.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "values/sv.h"
#include "values/sv_convert.h"

// The operators that store a number into their target.
constexpr bool numeric_op_stores(uint16_t t) {
  return t == OP_add || t == OP_subtract || t == OP_multiply || t == OP_divide;
}

constexpr bool numeric_op_type(uint16_t t) {
  return numeric_op_stores(t) || t == OP_lt || t == OP_gt || t == OP_le || t == OP_ge || t == OP_eq ||
         t == OP_ne;
}

// A plain integer (no string, not read-only) whose kind already has room
// for a number: reading it as a number caches the number inline.
[[gnu::always_inline]] inline bool numeric_cacheable_integer(uint32_t f) {
  const uint32_t kind = f & SV_KIND_MASK;
  return (f & (pIOK | POK | pPOK | pNOK | READONLY)) == pIOK && (kind == SVt_NV || kind == SVt_PVNV);
}

// An integer without a string that only the temporaries stack holds (a
// returned `1`): the number sv_number_of would cache on it is never seen,
// as nothing else can reach the value before it is freed, so it is read as
// is. Not under a -D flag, whose trace shows the conversion.
[[gnu::always_inline]] inline bool numeric_lone_temporary(const SV* sv, uint32_t f) {
  return (f & (POK | pPOK | TEMP | READONLY)) == TEMP && sv->REFCNT == 1 && TN_debug_flags == 0;
}

// An operand without magic, references or overloading that reads as a
// number without an out-of-line call: a number, a read-only integer
// without a string (a constant, which never caches its number), a lone
// temporary integer or a cacheable integer; with CONVERT also any other
// integer, whose number sv_number_of caches on the way, as the handler does.
template <bool CONVERT>
[[gnu::always_inline]] inline bool numeric_readable(const SV* sv) {
  const uint32_t f = sv->FLAGS;
  if (f & (ROK | SV_MAGICAL_BITS | OVERLOAD)) return false;
  if (f & NOK) return true;
  if (!(f & IOK)) return false;
  return CONVERT || (f & (POK | pPOK | READONLY)) == READONLY || numeric_cacheable_integer(f) ||
         numeric_lone_temporary(sv, f);
}

// The number sv_number_of gives for such an operand. A constant integer
// or a lone temporary one is read as is; a cacheable integer gets its
// number cached as sv_to_number caches it (NV and the number pair); any
// other integer goes through sv_to_number.
template <bool CONVERT>
[[gnu::always_inline]] inline NV numeric_read(SV* sv) {
  const uint32_t f = sv->FLAGS;
  if (f & NOK) return sv_NV(sv);
  if ((f & (POK | pPOK | READONLY)) == READONLY || numeric_lone_temporary(sv, f)) return sv_IV(sv);
  if (!CONVERT || numeric_cacheable_integer(f)) {
    const NV nv = sv_IV(sv);
    sv_NV(sv) = nv;
    sv->FLAGS = f | SV_NUM_PAIR;
    return nv;
  }
  if ((f & (SV_KIND_MASK | pIOK | POK | pPOK | READONLY)) == (SVt_IV | pIOK)) {
    // sv_to_number's steps for a plain integer (a returned `1`): raised to
    // PVNV, which keeps the integer, and its number cached.
    sv_raise_type(sv, SVt_NV);
    const NV nv = sv_IV(sv);
    sv_NV(sv) = nv;
    sv->FLAGS |= SV_NUM_PAIR;
    return nv;
  }
  return sv_to_number(sv);
}

// A target that takes a number as sv_set_number's fast case does (nothing
// to guard or undo, not taint mode) and has no set magic to run.
[[gnu::always_inline]] inline bool numeric_target_ready(const SV* sv) {
  const uint32_t kind = sv_kind(sv);
  return !(sv->FLAGS & (SV_WRITE_GUARD_BITS | OOK | SMG)) && !TN_taint_mode &&
         (kind == SVt_NV || kind == SVt_PVNV);
}

// Equals the operator's handler (pp_add ... pp_ne) for two plain numbers;
// null where the handler itself must run (division by zero, a target that
// needs the general store).
template <uint16_t TYPE, bool CONVERT>
[[gnu::always_inline]] inline SV* numeric_result(const OP* binop, SV* left, SV* right) {
  if (!numeric_readable<CONVERT>(left) || !numeric_readable<CONVERT>(right)) return nullptr;
  const NV r = numeric_read<CONVERT>(right);
  const NV l = numeric_read<CONVERT>(left);
  if constexpr (TYPE == OP_lt) return l < r ? &TN_sv_yes : &TN_sv_no;
  if constexpr (TYPE == OP_gt) return l > r ? &TN_sv_yes : &TN_sv_no;
  if constexpr (TYPE == OP_le) return l <= r ? &TN_sv_yes : &TN_sv_no;
  if constexpr (TYPE == OP_ge) return l >= r ? &TN_sv_yes : &TN_sv_no;
  if constexpr (TYPE == OP_eq) return l == r ? &TN_sv_yes : &TN_sv_no;
  if constexpr (TYPE == OP_ne) return l < r || l > r ? &TN_sv_yes : &TN_sv_no;
  if constexpr (numeric_op_stores(TYPE)) {
    NV v;
    if constexpr (TYPE == OP_add) v = l + r;
    if constexpr (TYPE == OP_subtract) v = l - r;
    if constexpr (TYPE == OP_multiply) v = l * r;
    if constexpr (TYPE == OP_divide) {
      if (r == 0.0) return nullptr;
      v = l / r;
    }
    if (!(binop->flags & opf::STACKED) && binop->targ == 0) return nullptr;
    SV* targ = (binop->flags & opf::STACKED) ? left : TN_pad_slots[binop->targ];
    if (!numeric_target_ready(targ)) return nullptr;
    sv_NV(targ) = v;
    targ->FLAGS = (targ->FLAGS & ~SV_FORGET_BITS) | SV_NUM_PAIR;
    return targ;
  }
  return nullptr;
}

// The handler's own fast step on the two top items: true with the result
// in their place; false leaves them for the general path (also under any
// -D flag, whose traces the general path writes).
// With CONVERT, integers that cache their number on the way are taken too
// (the first step of the out-of-line general paths).
template <uint16_t TYPE, bool CONVERT = false>
inline bool numeric_in_place(const OP* binop = TN_current_op) {
  if (TN_debug_flags != 0) return false;
  SV** top = TN_argstack_top;
  SV* result = numeric_result<TYPE, CONVERT>(binop, top[-1], top[0]);
  if (!result) return false;
  top[-1] = result;
  TN_argstack_top = top - 1;
  return true;
}
