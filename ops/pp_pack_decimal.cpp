// Decimal digit strings for compressed (base-128) integers too large for
// 32 bits: parsing a numeric text, dividing by 128 and multiplying by 128.
#include <cstring>

#include "ops/pp_pack.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

// Converts between base-128 digits and decimal text held as one ASCII digit per byte, so the
// string's length and not an integer type bounds the value. Parsing drops spaces, plus signs
// before the first digit and fraction digits, and returns null on any other character. Division
// rewrites its string in place and returns the remainder. Multiplication may release its argument
// and return a wider string, so callers must go on with the returned pointer.
SV* decstr_from_numeric_text(const char* text, size_t len) {
  std::string digits;
  digits.reserve(len);
  bool seen_digit = false;
  bool in_fraction = false;
  for (size_t i = 0; i < len && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      seen_digit = true;
      if (!in_fraction) digits.push_back(c);
    } else if (c == '+' && !seen_digit) {
      continue;
    } else if (c == '.') {
      in_fraction = true;
    } else {
      return nullptr;
    }
  }
  SV* sv = sv_create(len);
  sv_set_bytes(sv, digits.data(), digits.size());
  return sv;
}

uint32_t decstr_divide_by_128(SV* digits, bool* done) {
  *done = true;
  uint32_t remainder = 0;
  char* s = sv_PV(digits);
  const int32_t len = sv_CUR(digits);
  for (int32_t i = 0; i < len; ++i) {
    // The old remainder is at most 127, so t is at most 1279 and t >> 7 is a single digit. "300"
    // becomes "002" with remainder 44, and done is false as the quotient is not zero.
    const uint32_t t = remainder * 10 + static_cast<uint32_t>(s[i] - '0');
    s[i] = static_cast<char>('0' + (t >> 7));
    remainder = t & 127;
    if ((t >> 7) != 0) *done = false;
  }
  return remainder;
}

SV* decstr_times_128_plus(SV* digits, uint32_t digit) {
  int32_t len = sv_CUR(digits);
  // Times 128 plus a digit below 128 adds at most three decimal digits. Four leading zeros
  // therefore keep the first byte zero, which is why the loop below can stop at index 1.
  if (len < 4 || std::memcmp(sv_PV(digits), "0000", 4) != 0) {
    SV* wider = sv_create(static_cast<size_t>(len) + 10);
    sv_set_bytes(wider, "0000000000", 10);
    sv_append_bytes(wider, sv_PV(digits), static_cast<size_t>(len));
    sv_release(digits);
    digits = wider;
    len = sv_CUR(digits);
  }
  char* s = sv_PV(digits);
  uint32_t carry = digit;
  for (int32_t i = len - 1; i >= 1; --i) {
    const uint32_t t = static_cast<uint32_t>(s[i] - '0') * 128 + carry;
    s[i] = static_cast<char>('0' + t % 10);
    carry = t / 10;
  }
  return digits;
}
