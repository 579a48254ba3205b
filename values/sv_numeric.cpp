// When a string counts as a number, the decimal readers, the "isn't
// numeric" warning and the integer of a string.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "core/messages.h"
#include "core/numutil.h"
#include "core/runloop.h"
#include "values/locale_hooks.h"
#include "values/sv_pending.h"
#include "values/sv_convert.h"

namespace {

// White space around a number: space, tab, newline, carriage return and
// form feed (no vertical tab).
bool is_number_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The exceptional text that is numeric without being a number.
constexpr char ZERO_BUT_TRUE[] = "0 but true";
constexpr size_t ZERO_BUT_TRUE_LEN = sizeof ZERO_BUT_TRUE - 1;

// "0 but true" followed by nothing but white space.
bool is_zero_but_true(const char* s, const char* end) {
  if (static_cast<size_t>(end - s) < ZERO_BUT_TRUE_LEN) return false;
  if (std::memcmp(s, ZERO_BUT_TRUE, ZERO_BUT_TRUE_LEN) != 0) return false;
  for (s += ZERO_BUT_TRUE_LEN; s < end; ++s)
    if (!is_number_space(*s)) return false;
  return true;
}

// Leading white space, a sign and a run of decimal digits, accumulated as
// a magnitude that saturates above 2^32 so that every overflow is seen.
struct decimal_prefix {
  bool negative = false;
  bool any_digit = false;
  uint64_t magnitude = 0;
};

decimal_prefix scan_decimal_integer(const char* s) {
  decimal_prefix r;
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  if (*s == '+' || *s == '-') r.negative = *s++ == '-';
  constexpr uint64_t saturated = uint64_t{1} << 33;
  for (; is_digit(*s); ++s) {
    r.any_digit = true;
    if (r.magnitude < saturated) r.magnitude = r.magnitude * 10 + static_cast<uint64_t>(*s - '0');
  }
  return r;
}

}  // namespace

IV sv_decimal_atol(const char* text) {
  const decimal_prefix r = scan_decimal_integer(text);
  if (r.negative) {
    if (r.magnitude >= uint64_t{0x80000000}) return INT32_MIN;
    return static_cast<IV>(0u - static_cast<uint32_t>(r.magnitude));
  }
  if (r.magnitude > uint64_t{INT32_MAX}) return INT32_MAX;
  return static_cast<IV>(r.magnitude);
}

UV sv_decimal_strtoul(const char* text) {
  const decimal_prefix r = scan_decimal_integer(text);
  if (r.magnitude > uint64_t{UINT32_MAX}) return UINT32_MAX;
  const auto m = static_cast<uint32_t>(r.magnitude);
  return r.negative ? 0u - m : m;
}

double sv_decimal_atof(const char* text) {
  // The decimal grammar is a subset of what strtod reads; strtod differs
  // only on the forms refused here, which all read as a (signed) zero.
  const char* s = text;
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  const bool leading_digit = is_digit(*s);
  if (!leading_digit && !(*s == '.' && is_digit(s[1]))) return 0.0;  // "inf", "nan", "."
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return negative ? -0.0 : 0.0;
  const int saved_errno = errno;
  const double d = std::strtod(text, nullptr);
  errno = saved_errno;
  return d;
}

int sv_numeric_kind(SV* sv) {
  const char* s;
  int32_t len;
  if (sv->FLAGS & POK) {
    s = sv_PV(sv);
    len = sv_CUR(sv);
  } else if (sv->FLAGS & pPOK) {
    s = sv_to_string(sv, &len);
  } else {
    return 1;
  }
  if (!s || len <= 0) return 0;
  const char* const start = s;
  const char* const end = s + len;

  while (s < end && is_number_space(*s)) ++s;
  if (s < end && (*s == '+' || *s == '-')) ++s;
  int kind = 1;
  if (s < end && is_digit(*s)) {
    while (s < end && is_digit(*s)) ++s;
    if (s < end && *s == '.') {
      ++s;
      while (s < end && is_digit(*s)) ++s;
    }
  } else if (s + 1 < end && *s == '.' && is_digit(s[1])) {
    s += 2;
    while (s < end && is_digit(*s)) ++s;
  } else {
    return 0;
  }
  if (s < end && (*s == 'e' || *s == 'E')) {
    ++s;
    if (s < end && (*s == '+' || *s == '-')) ++s;
    if (!(s < end && is_digit(*s))) return 0;
    while (s < end && is_digit(*s)) ++s;
    kind = 2;
  }
  while (s < end && is_number_space(*s)) ++s;
  if (s == end) return kind;
  return is_zero_but_true(start, end) ? 1 : 0;
}

void sv_warn_not_numeric(SV* sv) {
  // At most 56 bytes of output, each byte expanding to at most 4 ("M-^A"),
  // then "..." and the NUL: 63 bytes.
  constexpr int OUTPUT_LIMIT = 56;
  char buf[64];
  int out = 0;
  const char* s = "";
  const char* end = s;
  if (sv_kind(sv) >= SVt_PV && !(sv->FLAGS & ROK) && sv_PV(sv)) {
    s = sv_PV(sv);
    end = s + sv_CUR(sv);
    if (const void* nul = std::memchr(s, '\0', static_cast<size_t>(end - s)))
      end = static_cast<const char*>(nul);
  }
  for (; s < end && out < OUTPUT_LIMIT; ++s) {
    auto c = static_cast<unsigned char>(*s);
    if ((c & 0x80) && !std::isprint(c)) {
      buf[out++] = 'M';
      buf[out++] = '-';
      c &= 0x7f;
    }
    if (c == '\n') {
      buf[out++] = '\\';
      buf[out++] = 'n';
    } else if (c == '\r') {
      buf[out++] = '\\';
      buf[out++] = 'r';
    } else if (c == '\f') {
      buf[out++] = '\\';
      buf[out++] = 'f';
    } else if (c == '\\') {
      buf[out++] = '\\';
      buf[out++] = '\\';
    } else if (std::isprint(c)) {
      buf[out++] = static_cast<char>(c);
    } else {
      buf[out++] = '^';
      buf[out++] = static_cast<char>(std::toupper(c) ^ 64);
    }
  }
  if (s < end) {
    std::memcpy(buf + out, "...", 3);
    out += 3;
  }
  buf[out] = '\0';
  if (TN_current_op)
    warn_message("Argument \"%s\" isn't numeric in %s", buf, TN_op_name_strings[TN_current_op->type]);
  else
    warn_message("Argument \"%s\" isn't numeric", buf);
}

namespace {

// The leading number of a string that is not a plain integer, warned
// about when it is not numeric at all.
double string_number_for_integer(SV* sv, int kind) {
  if (TN_warnings_on && kind == 0) sv_warn_not_numeric(sv);
  numeric_locale_ensure_standard();
  return sv_decimal_atof(sv_PV(sv));
}

}  // namespace

IV sv_string_to_integer(SV* sv) {
  const int kind = sv_numeric_kind(sv);
  if (kind == 1) return sv_decimal_atol(sv_PV(sv));
  const double d = string_number_for_integer(sv, kind);
  return d < 0.0 ? double_to_iv(d) : static_cast<IV>(double_to_uv(d));
}

UV sv_string_to_unsigned(SV* sv) {
  const int kind = sv_numeric_kind(sv);
  if (kind == 1) return sv_decimal_strtoul(sv_PV(sv));
  return double_to_uv(string_number_for_integer(sv, kind));
}

void sv_warn_uninitialized(SV* sv) {
  if (TN_warnings_on && !(sv->FLAGS & PADTMP) && TN_localize_phase == 0)
    warn_message("Use of uninitialized value");
}
