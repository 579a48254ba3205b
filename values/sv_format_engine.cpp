// The directive loop of the formatted-print engine: flags, width,
// precision and size, the integer, character, string and value
// conversions, "%n", and the echo of invalid directives.
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "values/sv_convert.h"
#include "values/sv_format.h"
#include "values/sv_format_engine.h"
#include "values/sv_new.h"

namespace {

// The next argument, from the native list or the value array.
struct arg_source {
  // The members `native` and `values` are alternatives: a non-null `native` makes the engine read
  // that list, otherwise it reads `values`. Each side has its own cursor, and an argument once
  // taken is not seen again.
  const fmt_list* native;
  SV** values;
  int32_t count;
  size_t next_native = 0;
  int32_t next_value = 0;

  // Running out is not an error: the cursor stays at the end and each further take gives null,
  // which the readers below turn into 0, 0.0 or a substitute text.
  const fmt_arg* take_native() {
    return next_native < native->count ? &native->args[next_native++] : nullptr;
  }
  SV* take_value() { return next_value < count ? values[next_value++] : nullptr; }
};

// ---- Native arguments ----

int64_t clamp_double(double d) {
  // Only a NaN differs from itself; it must go first because casting it to an integer is
  // undefined.
  if (!(d == d)) return 0;
  // The bounds are ±2^63, both exact as doubles. INT64_MAX is not, so the upper test is >= against
  // 2^63, while -2^63 itself still fits and the lower test is strict.
  if (d >= 9223372036854775808.0) return INT64_MAX;
  if (d < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(d);
}

// The argument's 64 bits read as an integer (an address for pointers).
uint64_t native_bits(const fmt_arg* a) {
  if (!a) return 0;
  switch (a->kind) {
    case fmt_arg::INT: return static_cast<uint64_t>(a->i);
    case fmt_arg::UINT: return a->u;
    // A double goes through the signed range even for unsigned directives: -1.5 becomes -1, hence
    // all bits set, and 1e19 stops at INT64_MAX.
    case fmt_arg::DBL: return static_cast<uint64_t>(clamp_double(a->d));
    case fmt_arg::STR: return reinterpret_cast<uintptr_t>(a->s);
    case fmt_arg::PTR: return reinterpret_cast<uintptr_t>(a->p);
    case fmt_arg::SVAL: return reinterpret_cast<uintptr_t>(a->sv);
    case fmt_arg::COUNT: return reinterpret_cast<uintptr_t>(a->target);
  }
  return 0;
}

// A signed integer of the directive's size: 16 bits for h, 64 for l, else
// 32 (the wider bits are cut as the C conversion does).
int64_t native_signed(const fmt_arg* a, char size) {
  // For 40000, size h keeps the 16 bits and reads them as signed, giving 40000 - 65536 = -25536;
  // without a size it stays 40000.
  const uint64_t bits = native_bits(a);
  if (size == 'h') return static_cast<int16_t>(static_cast<uint16_t>(bits));
  if (size == 'l') return static_cast<int64_t>(bits);
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// The unsigned counterpart masks instead of sign-extending: -1 gives 65535 with h, 4294967295 with
// no size or V, and all 64 bits with l.
uint64_t native_unsigned(const fmt_arg* a, char size) {
  const uint64_t bits = native_bits(a);
  if (size == 'h') return bits & 0xffffu;
  if (size == 'l') return bits;
  return bits & 0xffffffffu;
}

double native_double(const fmt_arg* a) {
  if (!a) return 0.0;
  switch (a->kind) {
    case fmt_arg::DBL: return a->d;
    case fmt_arg::INT: return static_cast<double>(a->i);
    case fmt_arg::UINT: return static_cast<double>(a->u);
    default: return 0.0;
  }
}

// A "*" argument, as a 64-bit signed number.
int64_t native_star(const fmt_arg* a) {
  if (!a) return 0;
  switch (a->kind) {
    case fmt_arg::INT: return a->i;
    // Saturating keeps a huge unsigned argument positive; wrapped to a negative number it would be
    // taken as a request to left-justify.
    case fmt_arg::UINT: return a->u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(a->u);
    case fmt_arg::DBL: return clamp_double(a->d);
    default: return 0;
  }
}

// ---- Value arguments (fast path first; a missing one is 0 or "") ----

const char* value_text(SV* sv, size_t* len) {
  if (!sv) {
    *len = 0;
    return "";
  }
  // The length comes back as a signed 32-bit count, so it is received in a local and a negative
  // one becomes 0 before widening to size_t.
  int32_t n = 0;
  const char* text = sv_string_of(sv, &n);
  *len = n > 0 ? static_cast<size_t>(n) : 0;
  // Callers pass the result on to memcpy and pointer tests, so it is never null, even for a value
  // without text.
  return text ? text : "";
}

// A native "%s" or "%_" argument's text: a value's string for a value.
const char* native_text(const fmt_arg* a, size_t* len) {
  if (a && a->kind == fmt_arg::SVAL) return value_text(a->sv, len);
  // The substitute text is cut and padded like any other, so "%.3s" with a null string prints
  // "(nu".
  if (!a || a->kind != fmt_arg::STR || !a->s) {
    *len = 6;
    return "(null)";
  }
  *len = a->len == SIZE_MAX ? std::strlen(a->s) : a->len;
  return a->s;
}

// ---- Output ----

bool points_into(const format_sink& out, const char* p) {
  // Tells whether p lies in the destination's present bytes. The addresses are compared as
  // integers because ordering pointers into unrelated blocks is not defined by the language. The
  // end position counts as inside.
  const char* base = out.bytes();
  if (!base || !p) return false;
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto lo = reinterpret_cast<uintptr_t>(base);
  return at >= lo && at <= lo + out.length();
}

// Appends len bytes unchanged; they may be the destination's own.
void append_plain(format_sink& out, const char* text, size_t len) {
  if (len == 0) return;
  const bool own = points_into(out, text);
  // The offset has to be taken before append_room, which may move the buffer and leave text
  // dangling; afterwards the source is found again at the same offset from the new start.
  const size_t at = own ? static_cast<size_t>(text - out.bytes()) : 0;
  char* w = out.append_room(len);
  if (own) text = out.bytes() + at;
  std::memcpy(w, text, len);
}

// Writes one conversion: prefix, precision zeros and text, padded to the
// width with the fill character (before) or spaces (after, left-justified).
void emit(format_sink& out, const format_directive& d, const char* prefix, size_t prefix_len,
          uint64_t zeros, const char* text, size_t len) {
  // The sums are made in 64 bits and checked before anything is written. A width held at the cap
  // of 2^31 therefore reaches format_checked_size as too large instead of wrapping to a small
  // size.
  const uint64_t total = prefix_len + zeros + len;
  const uint64_t pad = d.width > total ? d.width - total : 0;
  const size_t n = format_checked_size(total + pad);
  if (n == 0) return;
  const bool own = points_into(out, text);
  const size_t at = own ? static_cast<size_t>(text - out.bytes()) : 0;
  char* w = out.append_room(n);
  if (own) text = out.bytes() + at;
  // With zero fill the sign or "0x" must precede the padding: -42 at width 5 becomes "-0042". With
  // space fill it follows the padding, giving "  -42".
  if (d.fill == '0') {
    std::memcpy(w, prefix, prefix_len);
    w += prefix_len;
  }
  if (!d.left) {
    std::memset(w, d.fill, pad);
    w += pad;
  }
  if (d.fill != '0') {
    std::memcpy(w, prefix, prefix_len);
    w += prefix_len;
  }
  std::memset(w, '0', zeros);
  w += zeros;
  std::memcpy(w, text, len);
  w += len;
  // Left-justified output is padded with spaces even when the fill is '0', so "%-05d" of -42 gives
  // "-42  ".
  if (d.left) std::memset(w, ' ', pad);
}

// The digits of an integer, built from the least significant end, with
// its sign or "0x"-style prefix and the zeros the precision asks for.
void emit_integer(format_sink& out, const format_directive& d, bool negative, uint64_t magnitude,
                  unsigned base) {
  // The longest case is a 64-bit number in octal: 22 digits, plus one leading '0' from the '#'
  // flag.
  char area[36];
  char* const end = area + sizeof area;
  char* q = end;
  const char* digits = d.conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  // The body runs at least once, so 0 yields the digit "0" and not an empty text.
  do {
    *--q = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  // Zero is detected before the octal branch can put a '0' in front; it suppresses the hexadecimal
  // prefix and lets precision 0 print nothing.
  const bool zero = q == end - 1 && *q == '0';

  char prefix[2];
  size_t prefix_len = 0;
  if (d.conv == 'd' || d.conv == 'i') {
    if (negative)
      prefix[prefix_len++] = '-';
    else if (d.plus)
      prefix[prefix_len++] = d.plus;
  }
  if (base == 16) {
    if (d.alt && !zero) {
      prefix[prefix_len++] = '0';
      prefix[prefix_len++] = d.conv;
    }
  } else if (base == 8 && d.alt && *q != '0') {
    *--q = '0';
  }

  size_t len = static_cast<size_t>(end - q);
  uint64_t zeros = 0;
  // The octal '0' already counts as a digit here. "%.5d" of 42 has len 2 and gets 3 zeros,
  // "00042"; "%.0d" of 0 has no digits left, though sign and width still apply.
  if (d.has_precision) {
    if (len < d.precision)
      zeros = d.precision - len;
    else if (d.precision == 0 && zero)
      len = 0;
  }
  emit(out, d, prefix, prefix_len, zeros, q, len);
}

// Text conversions ("%", "c", "s", "_") are cut to a shorter precision.
void emit_text(format_sink& out, const format_directive& d, const char* text, size_t len) {
  if (d.has_precision && d.precision < len) len = static_cast<size_t>(d.precision);
  emit(out, d, "", 0, 0, text, len);
}

// ---- Directive parts ----

uint64_t parse_digits(const char*& p, const char* end) {
  uint64_t n = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    // Once n reaches the cap, further digits are consumed but not added, so n cannot overflow:
    // below 2^31, n * 10 + 9 fits easily in 64 bits. "99999999999" ends as the cap, with p past
    // all its digits.
    if (n < FORMAT_SIZE_CAP) n = n * 10 + static_cast<uint64_t>(*p - '0');
    ++p;
  }
  return n < FORMAT_SIZE_CAP ? n : FORMAT_SIZE_CAP;
}

// Takes its number from the same argument sequence as the conversions, so "%*.*f" uses up width,
// precision and number in that order.
int64_t star_argument(arg_source& src) {
  if (src.native) return native_star(src.take_native());
  SV* sv = src.take_value();
  return sv ? sv_integer_of(sv) : 0;
}

uint64_t capped(uint64_t n) { return n < FORMAT_SIZE_CAP ? n : FORMAT_SIZE_CAP; }

// The op being run is printf or sprintf: the invalid-conversion warning
// names it.
const char* formatting_op_name() {
  const OP* op = TN_current_op;
  if (!op) return nullptr;
  if (op->type == OP_sprintf) return "sprintf";
  if (op->type == OP_prtf) return "printf";
  return nullptr;
}

void warn_invalid_conversion(const char* op_name, const char* letter) {
  // The message is built by the engine itself with native lists. Such runs do not warn about
  // invalid conversions, so this cannot call itself again.
  SV* msg = sv_new_temp();
  sv_set_formatted(msg, "Invalid conversion in %s: ", op_name);
  if (!letter) {
    sv_append_formatted(msg, "end of string");
  } else {
    // Read as unsigned so that bytes above 127 do not turn negative. Printable bytes and common
    // white space are shown as they are, others in octal: byte 1 gives "%\001" in the quotes.
    const auto c = static_cast<unsigned char>(*letter);
    if ((c > ' ' && c < 127) || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f')
      sv_append_formatted(msg, "\"%%%c\"", static_cast<char>(c));
    else
      sv_append_formatted(msg, "\"%%\\%03o\"", static_cast<unsigned>(c));
  }
  // The text goes in as an argument, not as the format, because it contains a '%' that would
  // otherwise be read as a directive.
  warn_message("%_", msg);
}

// "%n": the bytes this call has appended so far.
void store_count(arg_source& src, const format_directive& d, size_t count) {
  if (src.native) {
    // The argument is used up even when it is no count target, so the directives after it keep
    // their places.
    const fmt_arg* a = src.take_native();
    if (!a || a->kind != fmt_arg::COUNT || !a->target) return;
    const uint64_t n = d.size == 'h' ? (count & 0xffffu) : (count & 0xffffffffu);
    // The directive's size only cuts the number; how many bytes are stored depends on the target's
    // own size. With h, 65537 is stored as 1, and an 8-byte target gets zero upper bytes.
    switch (a->count_size) {
      case 2: {
        const auto v = static_cast<uint16_t>(n);
        std::memcpy(a->target, &v, sizeof v);
        break;
      }
      case 4: {
        const auto v = static_cast<uint32_t>(n);
        std::memcpy(a->target, &v, sizeof v);
        break;
      }
      case 8: std::memcpy(a->target, &n, sizeof n); break;
      default: break;
    }
    return;
  }
  if (SV* sv = src.take_value()) sv_set_unsigned(sv, static_cast<UV>(count));
}

}  // namespace

// Each round copies the literal text up to the next '%', parses one directive in the fixed order
// flags, width, precision, size and letter, then takes its argument and appends the result.
// Arguments are used strictly left to right, and surplus ones are ignored.
void format_run(format_sink& out, const char* fmt, size_t fmtlen, const fmt_list* native,
                SV** values, int32_t count, bool* locale_used) {
  if (fmtlen == 0) return;
  arg_source src{native, values, count};

  // A format that is a single "%s" (or, natively, "%_") appends the text.
  if (fmtlen == 2 && fmt[0] == '%' && (fmt[1] == 's' || (fmt[1] == '_' && native))) {
    // No flags, width or precision can apply here, so the text is copied directly. append_plain
    // copes with a value being appended to itself, and with no script value at all nothing is
    // appended.
    size_t len = 0;
    const char* text = nullptr;
    if (native) {
      const fmt_arg* a = src.take_native();
      if (fmt[1] == '_')
        text = a && a->kind == fmt_arg::SVAL ? value_text(a->sv, &len) : "";
      else
        text = native_text(a, &len);
    } else if (count > 0) {
      text = value_text(values[0], &len);
    }
    if (text) append_plain(out, text, len);
    return;
  }

  // A format taken from the destination itself is read from a copy.
  std::string own_copy;
  // The loop keeps pointers into the format while appending, and an append may move the
  // destination's buffer.
  if (points_into(out, fmt)) {
    own_copy.assign(fmt, fmtlen);
    fmt = own_copy.data();
  }

  const size_t start_len = out.length();
  const char* p = fmt;
  const char* const end = fmt + fmtlen;
  while (p < end) {
    // The search goes by length, so NUL bytes in the format are copied like other text.
    const char* pct = static_cast<const char*>(std::memchr(p, '%', static_cast<size_t>(end - p)));
    if (!pct) {
      append_plain(out, p, static_cast<size_t>(end - p));
      break;
    }
    append_plain(out, p, static_cast<size_t>(pct - p));
    p = pct + 1;

    format_directive d;
    // Flags may come in any order and repeat; of ' ' and '+' the later one wins.
    for (; p < end; ++p) {
      const char c = *p;
      if (c == ' ' || c == '+')
        d.plus = c;
      else if (c == '-')
        d.left = true;
      else if (c == '0')
        d.fill = '0';
      else if (c == '#')
        d.alt = true;
      else
        break;
    }
    // A leading '0' cannot get here, since the flag loop has taken it: "%05d" sets the fill to '0'
    // and then reads width 5.
    if (p < end && *p >= '1' && *p <= '9') {
      d.width = parse_digits(p, end);
    } else if (p < end && *p == '*') {
      ++p;
      const int64_t w = star_argument(src);
      if (w < 0) d.left = true;
      // A negative width means left-justify by its magnitude: -8 acts like "-8". Negating as
      // unsigned also works for INT64_MIN, where signed negation would overflow.
      d.width = capped(w < 0 ? 0 - static_cast<uint64_t>(w) : static_cast<uint64_t>(w));
    }
    if (p < end && *p == '.') {
      ++p;
      // Set as soon as the point is seen, so "%.d" has precision 0. A negative "*" precision also
      // counts as 0, not as absent.
      d.has_precision = true;
      if (p < end && *p == '*') {
        ++p;
        const int64_t v = star_argument(src);
        d.precision = v < 0 ? 0 : capped(static_cast<uint64_t>(v));
      } else {
        d.precision = parse_digits(p, end);
      }
    }
    // At most one size letter is taken. In "%lld" the second 'l' becomes the conversion letter, so
    // "%ll" is echoed as invalid and "d" follows as plain text.
    if (p < end && (*p == 'V' || *p == 'h' || *p == 'l')) d.size = *p++;

    if (p == end) {
      // The format ended inside the directive.
      if (!native && TN_warnings_on)
        if (const char* op_name = formatting_op_name()) warn_invalid_conversion(op_name, nullptr);
      append_plain(out, pct, static_cast<size_t>(end - pct));
      break;
    }
    const char* letter = p++;
    d.conv = *letter;
    // The capital forms are folded first so the main switch needs no cases for them. D, U and O
    // force 64 bits for native arguments, replacing a size given before: "%hD" acts like "%ld".
    switch (d.conv) {
      case 'D': d.size = 'l'; d.conv = 'd'; break;
      case 'U': d.size = 'l'; d.conv = 'u'; break;
      case 'O': d.size = 'l'; d.conv = 'o'; break;
      case 'F': d.conv = 'f'; break;
      default: break;
    }

    // A case that has written its output uses continue to go to the next directive; leaving the
    // switch by break leads to the invalid-conversion echo after it.
    switch (d.conv) {
      case '%':
        emit_text(out, d, "%", 1);
        continue;
      case 'c': {
        char ch;
        if (native) {
          // Only the low 8 bits count, so 321 prints as byte 65, "A"; a zero is written as a real
          // NUL byte.
          ch = static_cast<char>(static_cast<unsigned char>(native_bits(src.take_native())));
        } else {
          SV* sv = src.take_value();
          ch = static_cast<char>(static_cast<unsigned char>(sv ? static_cast<UV>(sv_integer_of(sv)) : 0));
        }
        emit_text(out, d, &ch, 1);
        continue;
      }
      case 's': {
        size_t len = 0;
        const char* text = native ? native_text(src.take_native(), &len) : value_text(src.take_value(), &len);
        emit_text(out, d, text, len);
        continue;
      }
      case '_': {
        if (!native) break;  // invalid with script values
        const fmt_arg* a = src.take_native();
        size_t len = 0;
        // Unlike "%s", an argument that is not a value gives an empty text here, not "(null)".
        const char* text = a && a->kind == fmt_arg::SVAL ? value_text(a->sv, &len) : "";
        emit_text(out, d, text, len);
        continue;
      }
      case 'p': {
        // With script values this is the address of the value itself; its contents are not read.
        const uint64_t address = native ? native_bits(src.take_native())
                                        : static_cast<uint64_t>(reinterpret_cast<uintptr_t>(src.take_value()));
        emit_integer(out, d, false, address, 16);
        continue;
      }
      case 'd':
      case 'i': {
        int64_t v;
        if (native) {
          v = native_signed(src.take_native(), d.size);
        } else {
          SV* sv = src.take_value();
          const IV iv = sv ? sv_integer_of(sv) : 0;
          // Script integers keep their full width unless h is given, whereas native ones are cut
          // to 32 bits by default.
          v = d.size == 'h' ? static_cast<int16_t>(static_cast<uint16_t>(static_cast<UV>(iv))) : iv;
        }
        const bool negative = v < 0;
        // Subtracting in unsigned arithmetic gives the right magnitude even for INT64_MIN, namely
        // 2^63.
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        emit_integer(out, d, negative, magnitude, 10);
        continue;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        uint64_t v;
        if (native) {
          v = native_unsigned(src.take_native(), d.size);
        } else {
          SV* sv = src.take_value();
          const UV uv = sv ? sv_unsigned_of(sv) : 0;
          v = d.size == 'h' ? (uv & 0xffffu) : uv;
        }
        emit_integer(out, d, false, v, d.conv == 'u' ? 10 : d.conv == 'o' ? 8 : 16);
        continue;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': {
        double nv;
        if (native) {
          nv = native_double(src.take_native());
        } else {
          SV* sv = src.take_value();
          nv = sv ? sv_number_of(sv) : 0.0;
        }
        // The text lies in a buffer shared by all floating conversions and possibly reallocated by
        // this call, so the pointer is read only afterwards and the text is copied out at once.
        const size_t len = format_float(d, nv);
        if (locale_used) *locale_used = true;
        // The width is part of the text already.
        append_plain(out, TN_float_format_buffer, len);
        continue;
      }
      case 'n':
        // Bytes the destination held before the call are left out: appending "ab%n" to a string of
        // 10 bytes stores 2.
        store_count(src, d, out.length() - start_len);
        continue;
      default:
        break;
    }

    // An invalid conversion: the directive stays in the output as it was.
    if (!native && TN_warnings_on)
      if (const char* op_name = formatting_op_name()) warn_invalid_conversion(op_name, letter);
    // No argument was taken for the unknown letter, so the next directive gets it: with script
    // values, "%y%d" and 5 gives "%y5". Arguments read for a "*" stay used.
    append_plain(out, pct, static_cast<size_t>(p - pct));
  }
}
