// Number and text utilities.
#include "core/numutil.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "compiler/op_tables.h"
#include "core/messages.h"

// Converts raw numbers and text without going through script values. The conversions test a
// number's range before casting it, and the two scanners read digits from the left, stop at the
// first character that is not a digit and report how many they took, so a caller can go on from
// there. On overflow a scanner warns but keeps going, with the value reduced to its low 32 bits.
const char TN_hex_digit_chars[] = "0123456789abcdef0123456789ABCDEFx";

uint16_t swap_short(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

uint32_t to_network_long(uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
  return v;
}

uint32_t from_network_long(uint32_t v) { return to_network_long(v); }

void fill_repeated(char* dest, const char* src, size_t len, size_t count) {
  if (len == 1) {
    std::memset(dest, *src, count);
    return;
  }
  for (size_t i = 0; i < count; ++i, dest += len) std::memcpy(dest, src, len);
}

int32_t double_to_i32(double d) {
  // The limits are tested before the cast, because casting a double outside the target range is
  // undefined.
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0 || std::isnan(d)) return INT32_MIN;
  return static_cast<int32_t>(d);
}

int32_t double_to_iv(double d) { return double_to_i32(d); }

uint32_t double_to_uv(double d) {
  if (d >= 4294967295.0) return UINT32_MAX;
  // Beyond the 64-bit range (and NaN) the integer part has no low bits.
  if (!(d >= -9223372036854775808.0)) return 0;
  // A negative double cannot be cast straight to unsigned, so it passes through a signed 64-bit
  // integer: -2.5 becomes -2 and then 4294967294.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
}

uint32_t parse_octal_digits(const char* text, size_t maxlen, size_t* out_len) {
  uint32_t value = 0;
  bool overflowed = false;
  size_t n = 0;
  for (; n < maxlen && text[n] >= '0' && text[n] <= '7'; ++n) {
    // The test precedes the shift: any of the top three bits set, as in 0x20000000, would be lost
    // by it.
    if ((value >> 29) != 0 && !overflowed) {
      warn_message("Integer overflow in octal number");
      overflowed = true;
    }
    value = (value << 3) | static_cast<uint32_t>(text[n] - '0');
  }
  if (TN_warnings_on && n < maxlen && (text[n] == '8' || text[n] == '9'))
    warn_message("Illegal octal digit ignored");
  *out_len = n;
  return value;
}

uint32_t parse_hex_digits(const char* text, size_t maxlen, size_t* out_len) {
  uint32_t value = 0;
  bool overflowed = false;
  size_t n = 0;
  const char* digit = nullptr;
  // The zero byte needs its own test because strchr also finds the terminator. 'A' is found at
  // position 26, and 26 & 15 gives 10.
  for (; n < maxlen && text[n] && (digit = std::strchr(TN_hex_digit_chars, text[n])); ++n) {
    if ((value >> 28) != 0 && !overflowed) {
      warn_message("Integer overflow in hex number");
      overflowed = true;
    }
    value = (value << 4) | static_cast<uint32_t>((digit - TN_hex_digit_chars) & 15);
  }
  if (TN_warnings_on && n < maxlen && text[n] && !std::strchr(TN_hex_digit_chars, text[n]))
    warn_message("Illegal hex digit ignored");
  *out_len = n;
  return value;
}

const char* const* op_name_table() { return TN_op_name_strings; }
const char* const* op_desc_table() { return TN_op_descriptions; }
