// The ++ and -- of values: numbers and integers step by one (an integer at
// the edge of the 32-bit range becomes a number), strings of letters
// followed by digits count as text ("az" to "ba", "Zz" to "AAa"), other
// strings step their numeric value.
#pragma once

#include <cstdint>

#include "values/sv.h"

// Change the value in place (null: nothing); the caller runs set magic.
// Die on a read-only value, except while compiling.
void sv_auto_increment(SV* sv);
void sv_auto_decrement(SV* sv);

// Equals sv_auto_increment (up) / sv_auto_decrement for a value that is
// only an integer (no number or string), short of the end of the 32-bit
// range it steps towards: the integer steps and its cached forms go.
// False: the caller takes another step.
[[gnu::always_inline]] inline bool sv_step_integer_in_place(SV* sv, bool up) {
  const uint32_t f = sv->FLAGS;
  if ((f & (IOK | NOK | POK)) != IOK || sv_IV(sv) == (up ? INT32_MAX : INT32_MIN)) return false;
  sv_IV(sv) += up ? 1 : -1;
  sv->FLAGS = f & ~(pNOK | pPOK);
  return true;
}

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

// The in-place step of ++ (up) or -- on a plain integer or a number, one of
// the two above; false: the caller takes the general step.
[[gnu::always_inline]] inline bool sv_step_in_place(SV* sv, bool up) {
  return sv_step_integer_in_place(sv, up) || sv_step_number_in_place(sv, up ? 1.0 : -1.0);
}
