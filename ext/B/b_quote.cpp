// Double- and single-quoted literals of a value's bytes, and the key hash.
#include "ext/B/b_quote.h"

#include <cstdio>
#include <string>

#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// One byte as it appears inside a literal whose quote character is quote.
void quote_byte(std::string& out, char c, char quote) {
  // As a signed char, a byte of 128 or more is negative, so it fails the printable test whatever
  // the platform's char is.
  const auto s = static_cast<signed char>(c);
  if (c == quote) {
    out += '\\';
    out += c;
  } else if (c == '\\') {
    out += "\\\\";
  } else if (s >= 32 && s <= 126) {
    out += c;
  } else {
    switch (c) {
      case '\n': out += "\\n"; return;
      case '\r': out += "\\r"; return;
      case '\t': out += "\\t"; return;
      case '\a': out += "\\a"; return;
      case '\b': out += "\\b"; return;
      case '\f': out += "\\f"; return;
      case '\v': out += "\\v"; return;
      default: break;
    }
    char buf[8];
    // Byte 0xE9 becomes \351. Three digits are always written, so a digit that follows in the text
    // cannot join the escape. The cast through unsigned char stops sign extension from giving a
    // longer number.
    std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += buf;
  }
}

SV* new_text(const std::string& s) { return sv_new_bytes(s.data(), s.size()); }

}  // namespace

// The undefined value gives a bare 0, while an empty string gives two quotes. The loop goes by
// length, so a NUL inside the text appears as \000.
SV* sv_quote_c_string(SV* sv) {
  if (!sv_defined_bits(sv)) return sv_new_bytes("0", 1);
  int32_t len = 0;
  const char* text = sv_string_of(sv, &len);
  std::string out = "\"";
  for (int32_t i = 0; i < len; ++i) quote_byte(out, text[i], '"');
  out += '"';
  return new_text(out);
}

// Only the single quote is escaped as a quote here; a double quote passes through as it is.
SV* sv_quote_c_char(SV* sv) {
  const char* text = sv_string_of(sv, nullptr);
  std::string out = "'";
  quote_byte(out, text[0], '\'');
  out += '\'';
  return new_text(out);
}
