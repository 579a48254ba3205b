// Numeric literals: decimal (with fraction and exponent), hexadecimal and
// octal, each made into a constant op.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "compiler/scan_text.h"
#include "core/messages.h"
#include "values/locale_hooks.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

constexpr uint32_t HINT_OVERLOAD_INTEGER = 0x1000;
constexpr uint32_t HINT_OVERLOAD_FLOAT = 0x2000;
constexpr uint32_t HINT_OVERLOAD_BINARY = 0x4000;
// put refuses the 251st byte, so the closing NUL is written at index 250 at the latest.
constexpr int32_t NUMBER_TEXT_MAX = 250;

bool is_digit(const char* p, const char* end) { return p < end && lex_is_digit(static_cast<unsigned char>(*p)); }

// Appends c to the literal's text in TN_token_text.
void put(int32_t* n, char c) {
  if (*n >= NUMBER_TEXT_MAX) fatal_error("Number too long");
  TN_token_text[(*n)++] = c;
}

void warn_misplaced_underscore() {
  if (TN_warnings_on) warn_message("Misplaced _ in number");
}

// A decimal literal; returns the position after it.
const char* scan_decimal(const char* s, const char* end, SV* value, bool* is_float_out) {
  int32_t n = 0;
  // Underscores of the integer part must stand three digits apart and
  // three digits before its end; the first may stand anywhere.
  int32_t last_underscore = -1;  // text length at the last underscore
  while (s < end && (lex_is_digit(static_cast<unsigned char>(*s)) || *s == '_')) {
    if (*s == '_') {
      // n counts digits only. In 1_000_000 the underscores fall at 1 and 4, three apart; in
      // 1_00_000 they fall at 1 and 3, which warns.
      if (last_underscore >= 0 && n - last_underscore != 3) warn_misplaced_underscore();
      last_underscore = n;
    } else {
      put(&n, *s);
    }
    ++s;
  }
  // The last group has no underscore after it, so it is checked here: 1_00 leaves 3 - 1 = 2 digits
  // and warns.
  if (last_underscore >= 0 && n - last_underscore != 3) warn_misplaced_underscore();

  bool is_float = false;
  // Two dots are the range operator, so 1..5 ends the literal after the 1, while a single trailing
  // dot makes a float.
  if (s < end && *s == '.' && !(s + 1 < end && s[1] == '.')) {
    is_float = true;
    put(&n, *s++);
    while (s < end && (lex_is_digit(static_cast<unsigned char>(*s)) || *s == '_')) {
      // Underscores in the fraction are dropped with no check of their spacing.
      if (*s != '_') put(&n, *s);
      ++s;
    }
  }
  // An 'e' belongs to the number only before a digit or sign, so in "3eq" the literal is 3 and the
  // word is left for the lexer.
  if (s < end && (*s == 'e' || *s == 'E') &&
      (is_digit(s + 1, end) || (s + 1 < end && (s[1] == '+' || s[1] == '-')))) {
    is_float = true;
    put(&n, *s++);
    if (s < end && (*s == '+' || *s == '-')) put(&n, *s++);
    while (is_digit(s, end)) put(&n, *s++);
  }
  TN_token_text[n] = '\0';
  *is_float_out = is_float;

  numeric_locale_ensure_standard();
  const double d = sv_decimal_atof(TN_token_text);
  // The range test must precede the cast, since converting an out-of-range double to an integer is
  // undefined. 2147483647 is stored as an integer and 2147483648 as a double; 1.0 and 1e3 stay
  // doubles because of how they are written.
  if (!is_float && d >= -2147483648.0 && d <= 2147483647.0 &&
      static_cast<double>(static_cast<IV>(d)) == d)
    sv_set_integer(value, static_cast<IV>(d));
  else
    sv_set_number(value, d);
  return s;
}

// A hexadecimal (after "0x") or octal literal; returns the position after
// it and sets *value_out.
const char* scan_radix(const char* s, const char* end, bool hex, UV* value_out) {
  UV value = 0;
  bool warned = false;
  const unsigned shift = hex ? 4 : 3;
  for (; s < end; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    UV digit;
    if (c == '_') continue;
    if (lex_is_digit(c) && (hex || c < '8')) {
      digit = c - '0';
    } else if (!hex && (c == '8' || c == '9')) {
      // The digit is reported but still consumed, so the scan goes on to the end of the literal.
      parse_error_report("Illegal octal digit");
      digit = c - '0';
    } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      // Setting bit 0x20 folds upper case to lower: 'F' becomes 'f', which gives 15.
      digit = static_cast<UV>((c | 0x20) - 'a' + 10);
    } else {
      break;
    }
    // Tests whether the next shift would push set bits past the 32nd. For 0x100000000 the value is
    // 0x10000000 when the ninth digit arrives, and 0x10000000 >> 28 is 1, so it warns, once per
    // literal. With the binary hint set there is no warning, as the handler receives the source
    // text.
    if ((value >> (32 - shift)) != 0 && !warned && !(TN_hint_bits & HINT_OVERLOAD_BINARY)) {
      warn_message("Integer overflow in %s number", hex ? "hex" : "octal");
      warned = true;
    }
    value = (value << shift) + digit;
  }
  *value_out = value;
  return s;
}

}  // namespace

// The literal must begin with a digit or '.'; anything else, including an empty range, is fatal.
// The decimal path overwrites TN_token_text.
SV* scan_number_value(const char* start, const char* end, const char** after) {
  const char* s = start;
  const unsigned char c = s < end ? static_cast<unsigned char>(*s) : 0;
  const unsigned char next = s + 1 < end ? static_cast<unsigned char>(s[1]) : 0;
  // 0.5 and 0..5 take the decimal path; a plain 0 takes the octal one and yields 0.
  const bool decimal = (c >= '1' && c <= '9') || c == '.' || (c == '0' && next == '.');
  if (!decimal && c != '0') fatal_error("panic: scan_num");
  SV* value = sv_create(0);

  if (decimal) {
    bool is_float = false;
    s = scan_decimal(s, end, value, &is_float);
    const uint32_t hint = is_float ? HINT_OVERLOAD_FLOAT : HINT_OVERLOAD_INTEGER;
    *after = s;
    // The handler gets the collected text, without underscores: 1_000 is passed as "1000".
    if (TN_hint_bits & hint)
      value = lex_overload_constant(TN_token_text, static_cast<int32_t>(std::strlen(TN_token_text)),
                                    is_float ? "float" : "integer", value, nullptr, nullptr);
  } else {
    // Only a lower-case x selects hexadecimal. Octal scanning starts on the leading 0, which adds
    // nothing to the value.
    const bool hex = next == 'x';
    UV uv = 0;
    s = scan_radix(hex ? s + 2 : s, end, hex, &uv);
    sv_set_unsigned(value, uv);
    *after = s;
    // Unlike the decimal case, the handler gets the literal as written, with its prefix and
    // underscores.
    if (TN_hint_bits & HINT_OVERLOAD_BINARY)
      value = lex_overload_constant(start, static_cast<int32_t>(s - start), "binary", value,
                                    nullptr, nullptr);
  }
  return value;
}

const char* scan_num_bytes(const char* start, const char* end) {
  const char* after = start;
  SV* value = scan_number_value(start, end, &after);
  TN_token_value.opval = op_make_sv(OP_const, 0, value);
  return after;
}

lex_pos scan_num(lex_pos p) {
  const char* base = sv_PV(TN_lex_line);
  return scan_num_bytes(base + p, base + TN_lex_buf_end) - base;
}
