// pack and unpack: binary strings built from and read back into values by
// a template of letters and counts. The entry points below take plain byte
// buffers so that they can be driven without an op (unit tests, fuzzers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "values/sv.h"

// Builds the string the template describes from the items [items, items_end)
// into target (missing items count as empty strings). Dies on a bad
// template or item; the target then holds what was packed so far. Runs no
// set magic.
void do_pack(SV* target, const char* tmpl, size_t tmpl_len, SV** items, SV** items_end);

// Reads the data by the template and pushes the values (new temporaries)
// onto the argument stack; with scalar_want only the template's first item
// runs and an empty result pushes the undefined value. Returns the number
// of values pushed. Dies on a bad template or malformed data.
int32_t do_unpack(const char* tmpl, size_t tmpl_len, const char* data, size_t data_len,
                  bool scalar_want);

// Appends one uuencoded line of the n bytes (1 <= n <= 63) to out.
void uu_encode_line(std::string& out, const unsigned char* bytes, size_t n);

// ---- Decimal digit strings, for compressed integers beyond 32 bits ----

// A new value holding the decimal digits of an unsigned integer text
// (spaces and leading '+' skipped, a fraction dropped), or null when the
// text is not one.
SV* decstr_from_numeric_text(const char* text, size_t len);
// Divides the digit string by 128 in place and returns the remainder;
// *done is set when the quotient is zero.
uint32_t decstr_divide_by_128(SV* digits, bool* done);
// The digit string times 128 plus digit (0..127); may return a new value,
// releasing the old one.
SV* decstr_times_128_plus(SV* digits, uint32_t digit);

// ---- Addresses handed out by the p and P letters ----

// Records that pack wrote the address of item's string buffer.
void pack_address_note(SV* item, const char* address);
// The live string at an address pack handed out: its start and length, or
// null when the address is unknown or its value is gone or changed buffer.
const char* pack_address_lookup(uint64_t address, int32_t* len);

// ---- Template reading, shared by pack and unpack ----

// Counts above this are kept at it: far beyond every 32-bit size, so the
// size checks still fail cleanly.
constexpr uint64_t PACK_COUNT_CAP = uint64_t{1} << 40;

// Template white space: space, tab, newline, carriage return, form feed.
inline bool pack_is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The count after a letter at *pos: '*' sets star, digits set digits and
// give the number; *pos moves past what was read.
struct pack_count {
  uint64_t n = 0;
  bool star = false;
  bool digits = false;
};

inline pack_count pack_read_count(const char* t, size_t len, size_t* pos) {
  pack_count c;
  size_t i = *pos;
  if (i < len && t[i] == '*') {
    c.star = true;
    ++i;
  } else {
    while (i < len && t[i] >= '0' && t[i] <= '9') {
      c.digits = true;
      c.n = c.n * 10 + static_cast<uint64_t>(t[i] - '0');
      if (c.n > PACK_COUNT_CAP) c.n = PACK_COUNT_CAP;
      ++i;
    }
  }
  *pos = i;
  return c;
}
