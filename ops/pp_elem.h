// Steps shared by the dereference, element, slice and list-assignment
// handlers: the two-way and three-way want, the array base of the current
// statement, and the deferred element that stands for a missing element.
#pragma once

#include <cstdint>

#include "compiler/op.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/runloop.h"
#include "values/sv.h"

// The want of the current op: WANT_VOID, WANT_SCALAR or WANT_LIST, asking
// the enclosing sub or eval when the op's bits are 0.
uint8_t elem_want_three_way();

// True when the current op wants a list; bits 0 ask the enclosing sub or
// eval, whose void counts as scalar.
bool elem_want_list();

// $[ of the statement being run (0 before any statement).
inline int32_t elem_array_base() { return TN_current_stmt ? TN_current_stmt->arybase : 0; }

// A subscript after the array base: positive ones are reduced by it, zero
// and negative ones stay (they count from the end). Wraps like an IV.
inline int32_t elem_apply_base(int32_t index) {
  if (index <= 0) return index;
  return static_cast<int32_t>(static_cast<uint32_t>(index) - static_cast<uint32_t>(elem_array_base()));
}

// The integer sv_integer_of gives for a subscript without magic, read in
// line for an integer and for a number held in a PVNV (whose integer is
// cached as sv_to_integer caches it); false leaves the value untouched
// for the general conversion (also for a number under a -D flag: -Dc
// traces the conversion).
inline bool elem_plain_index(SV* sv, int32_t* out) {
  const uint32_t f = sv->FLAGS;
  if ((f & (IOK | GMG)) == IOK) {
    *out = sv_IV(sv);
    return true;
  }
  constexpr uint32_t LOOKED_AT = SV_FORGET_BITS | SV_MAGICAL_BITS | READONLY | OOK | SV_KIND_MASK;
  if ((f & LOOKED_AT) != (SVt_PVNV | NOK | pNOK) || TN_debug_flags != 0) return false;
  const double d = sv_NV(sv);
  if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
  const auto iv = static_cast<int32_t>(d);
  sv_IV(sv) = iv;
  sv->FLAGS = f | SV_INT_PAIR;
  *out = iv;
  return true;
}

// The last index of an array, from its size magic when it has RMG.
int32_t elem_last_index(AV* av);

// A new temporary deferred element ('y' magic) standing for element index
// of an array (key null) or for the key of a hash or pseudo-hash (key
// copied). The element holds one count on the container.
SV* elem_deferred(SV* container, SV* key, int32_t index);

// Pushes one item on the argument stack (making room first).
void elem_push(SV* sv);
