// The string buffer of a value, its offset start, and the integer and
// number stores.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/sv.h"

// Moves an offset string (OOK) back to the start of its buffer and clears
// OOK.
void sv_undo_offset(SV* sv);

// Ensures an owned buffer of at least size bytes; returns PV. A held
// reference is dropped and a smaller kind raised to SVt_PV first.
char* sv_reserve(SV* sv, size_t size);

// Stores an integer, an unsigned integer (a number from 2^31 up) or a
// number, forgetting the other forms.
void sv_set_integer(SV* sv, IV iv);
void sv_set_unsigned(SV* sv, UV uv);
void sv_set_number(SV* sv, NV nv);

// Ends the script as an allocation failure does; for sizes past the
// 32-bit limits of string lengths and stack capacities.
[[noreturn]] void sv_out_of_memory();

// Length of a string of a + b bytes, checked against the 32-bit limit.
inline size_t sv_checked_length(uint64_t a, uint64_t b) {
  const uint64_t n = a + b;
  if (n < a || n > static_cast<uint64_t>(INT32_MAX)) sv_out_of_memory();
  return static_cast<size_t>(n);
}
