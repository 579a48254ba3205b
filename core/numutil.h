// Number and text utilities: byte swaps, clamped conversions, digit scanners.
#pragma once

#include <cstddef>
#include <cstdint>

// A character's digit value is its position here modulo 16, so both letter
// cases count and "x" is a digit of value 0.
extern const char TN_hex_digit_chars[];  // "0123456789abcdef0123456789ABCDEFx"

uint16_t swap_short(uint16_t v);
// Host order to network order (most significant byte first) and back.
uint32_t to_network_long(uint32_t v);
uint32_t from_network_long(uint32_t v);
// Writes count copies of the len bytes at src one after another.
void fill_repeated(char* dest, const char* src, size_t len, size_t count);

// Clamped to the 32-bit range, truncating toward zero; NaN gives INT32_MIN.
int32_t double_to_i32(double d);
int32_t double_to_iv(double d);
// Clamped above at 4294967295; below that the low 32 bits of the truncated
// 64-bit integer, so negative numbers wrap (-1.0 gives 4294967295).
uint32_t double_to_uv(double d);

// Scan at most maxlen digits; *out_len receives the number consumed.
// Overflow past 32 bits is warned once per call.
uint32_t parse_octal_digits(const char* text, size_t maxlen, size_t* out_len);
uint32_t parse_hex_digits(const char* text, size_t maxlen, size_t* out_len);

const char* const* op_name_table();
const char* const* op_desc_table();
