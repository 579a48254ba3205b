// The string buffer of a value, its offset start, the integer and number
// stores, and the conversions between integer, number, string and truth.
//
// Readers take the cached form first (IV under IOK, NV under NOK, PV and
// CUR under POK) and call a conversion only otherwise; the inline readers
// at the end do exactly that.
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
void sv_set_integer_general(SV* sv, IV iv);
void sv_set_unsigned(SV* sv, UV uv);
void sv_set_number_general(SV* sv, NV nv);

extern bool TN_taint_mode;

// Equals sv_set_integer_general for an IV, PVIV or PVNV target with nothing
// to guard or undo, outside taint mode; false (nothing stored) otherwise,
// so that a caller can leave the general store to its own slow path.
inline bool sv_try_set_integer(SV* sv, IV iv) {
  const uint32_t kind = sv_kind(sv);
  if (!(sv->FLAGS & (SV_WRITE_GUARD_BITS | OOK)) && !TN_taint_mode &&
      (kind == SVt_IV || kind == SVt_PVIV || kind == SVt_PVNV)) {
    sv->FLAGS = (sv->FLAGS & ~SV_FORGET_BITS) | SV_INT_PAIR;
    sv_IV(sv) = iv;
    return true;
  }
  return false;
}

inline void sv_set_integer(SV* sv, IV iv) {
  if (!sv_try_set_integer(sv, iv)) sv_set_integer_general(sv, iv);
}

// Equals sv_set_number_general for an NV or PVNV target with nothing to
// guard or undo, outside taint mode; false (nothing stored) otherwise.
inline bool sv_try_set_number(SV* sv, NV nv) {
  const uint32_t kind = sv_kind(sv);
  if (!(sv->FLAGS & (SV_WRITE_GUARD_BITS | OOK)) && !TN_taint_mode &&
      (kind == SVt_NV || kind == SVt_PVNV)) {
    sv_NV(sv) = nv;
    sv->FLAGS = (sv->FLAGS & ~SV_FORGET_BITS) | SV_NUM_PAIR;
    return true;
  }
  return false;
}

inline void sv_set_number(SV* sv, NV nv) {
  if (!sv_try_set_number(sv, nv)) sv_set_number_general(sv, nv);
}

// Sets the string to the decimal text of iv.
void sv_set_integer_text(SV* sv, IV iv);

// Warns "Argument \"%s\" isn't numeric in %s" with a printable copy of the
// value's string.
void sv_warn_not_numeric(SV* sv);

// 0: the string is not numeric; 1: numeric without exponent; 2: numeric
// with an exponent. White space may surround the number; "0 but true"
// (also followed by white space) is numeric. A value without a string
// counts as 1.
int sv_numeric_kind(SV* sv);

// The integer of the value's string (which it must have); caches nothing.
IV sv_string_to_integer(SV* sv);
UV sv_string_to_unsigned(SV* sv);

// Conversions that cache their result in the value (except for magical
// and read-only values). A null value gives 0, 0.0 or "".
IV sv_to_integer(SV* sv);
UV sv_to_unsigned(SV* sv);
NV sv_to_number(SV* sv);
// The text and its length (len may be null); the text is NUL-terminated.
char* sv_to_string(SV* sv, int32_t* len);
bool sv_to_truth(SV* sv);

// The text of a compiled-pattern object, "(?flags-flags:pattern)" (built
// on first use and kept in its r magic), or null when target is not one.
// Each use adds the pattern's code blocks to TN_regex_code_ok.
char* sv_pattern_object_text(SV* target, int32_t* len);
// That text for a pattern, in a new buffer from guarded_malloc.
char* sv_pattern_text_new(const regexp* rx, int32_t* len);

// "Use of uninitialized value" when warnings are on, unless the value is a
// pad temporary (PADTMP) or a localized value's magic is running.
void sv_warn_uninitialized(SV* sv);

// Decimal-only readers of a NUL-terminated text: leading white space, an
// optional sign, then digits. Hexadecimal, "inf" and "nan" read as 0.
// sv_decimal_atol clamps to the signed 32-bit range; sv_decimal_strtoul
// clamps to 4294967295 and negates modulo 2^32 after a "-".
double sv_decimal_atof(const char* text);
IV sv_decimal_atol(const char* text);
UV sv_decimal_strtoul(const char* text);

// Writes the decimal text of iv (at most 11 bytes and a NUL) into buf;
// returns its length.
int sv_integer_digits(char* buf, IV iv);
// Writes nv with "%.15g" in the standard numeric locale; returns the length.
int sv_number_digits(char* buf, size_t size, NV nv);

// Ends the script as an allocation failure does; for sizes past the
// 32-bit limits of string lengths and stack capacities.
[[noreturn]] void sv_out_of_memory();

// Length of a string of a + b bytes, checked against the 32-bit limit.
inline size_t sv_checked_length(uint64_t a, uint64_t b) {
  const uint64_t n = a + b;
  if (n < a || n > static_cast<uint64_t>(INT32_MAX)) sv_out_of_memory();
  return static_cast<size_t>(n);
}

// ---- Readers with the fast path ----

inline IV sv_integer_of(SV* sv) { return (sv->FLAGS & IOK) ? sv_IV(sv) : sv_to_integer(sv); }
inline UV sv_unsigned_of(SV* sv) {
  return (sv->FLAGS & IOK) ? static_cast<UV>(sv_IV(sv)) : sv_to_unsigned(sv);
}
inline NV sv_number_of(SV* sv) { return (sv->FLAGS & NOK) ? sv_NV(sv) : sv_to_number(sv); }
// A size or offset from a script, in 64 bits: truncated toward zero, NaN
// as 0, held within +-2^53 so that no size past the 32-bit limit wraps to
// a small one (callers refuse those).
inline int64_t sv_size_of(SV* sv) {
  if (sv->FLAGS & IOK) return sv_IV(sv);
  const NV n = sv_number_of(sv);
  constexpr NV limit = 9007199254740992.0;
  if (n != n) return 0;
  if (n >= limit) return INT64_C(9007199254740992);
  if (n <= -limit) return -INT64_C(9007199254740992);
  return static_cast<int64_t>(n);
}
inline char* sv_string_of(SV* sv, int32_t* len) {
  if (sv->FLAGS & POK) {
    if (len) *len = sv_CUR(sv);
    return sv_PV(sv);
  }
  return sv_to_string(sv, len);
}
