// The ++ and -- of values: numbers and integers step by one (an integer at
// the edge of the 32-bit range becomes a number), strings of letters
// followed by digits count as text ("az" to "ba", "Zz" to "AAa"), other
// strings step their numeric value.
#pragma once

#include "values/sv.h"

// Change the value in place (null: nothing); the caller runs set magic.
// Die on a read-only value, except while compiling.
void sv_auto_increment(SV* sv);
void sv_auto_decrement(SV* sv);

// Equals sv_auto_increment / sv_auto_decrement for a value holding a
// number (pNOK) with no reference, get magic, read-only flag or offset
// string: the number steps and becomes the value's only form. False: the
// caller takes the general step.
inline bool sv_step_number_in_place(SV* sv, double step) {
  const uint32_t f = sv->FLAGS;
  if (!(f & pNOK) || (f & (READONLY | ROK | GMG | OOK))) return false;
  sv->FLAGS = (f & ~SV_FORGET_BITS) | SV_NUM_PAIR;
  sv_NV(sv) += step;
  return true;
}
