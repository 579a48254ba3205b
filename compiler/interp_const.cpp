// Constant runs of an interpolated construct: the text up to the next
// variable or case modifier, with its escapes replaced by their characters.
// Inside a pattern most escapes stay for the pattern compiler.
#include <algorithm>
#include <cstring>

#include "compiler/interp.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "compiler/scan_text.h"
#include "core/messages.h"
#include "core/numutil.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// Escapes a pattern keeps with their backslash.
constexpr char PATTERN_KEEP[] = "\\.^$@AGZdDwWsSbB+*?|()-nrtfeaxcz0123456789[{]} \t\n\r\f\v#";

// The zero test is needed because strchr also matches the terminating null of `set`.
bool in_set(unsigned char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// The value being filled and the length written so far.
struct const_text {
  SV* sv;
  lex_pos len;

  // Appends one byte and always leaves room for the final null. It does not grow the buffer:
  // running out is fatal, so callers reserve beforehand.
  void put(unsigned char c) {
    if (len + 1 >= sv_LEN(sv)) fatal_error("Assertion failed: file \"%s\", line %d", "toke", __LINE__);
    sv_PV(sv)[len++] = static_cast<char>(c);
  }
  // The two characters last copied become every character from the first
  // to the second (none when the first is greater).
  void expand_range() {
    // For `a-e`, `a` and `e` have been copied; `len` steps back over both and `a` to `e` are
    // written, a net gain of three. The 256 extra bytes cover the widest possible range.
    sv_reserve(sv, static_cast<size_t>(sv_LEN(sv)) + 256);
    len -= 2;
    const int first = static_cast<unsigned char>(sv_PV(sv)[len]);
    const int last = static_cast<unsigned char>(sv_PV(sv)[len + 1]);
    // The counter is an int so that a range ending at 255 can finish; an unsigned char would wrap
    // to 0.
    for (int c = first; c <= last; ++c) put(static_cast<unsigned char>(c));
  }
};

// @ starts an array when one of these follows.
bool array_follows(unsigned char c) { return lex_is_word(c) || in_set(c, ":'{$"); }

// (?{ ... }): the position after the closing ")" of the code, or where the
// balanced braces end when no ")" follows them (reported).
lex_pos code_block_end(lex_pos s, bool* terminated) {
  const lex_pos end = TN_lex_buf_end;
  // Skips `(?{`, whose brace is the initial depth of 1. A backslash hides the next character, so
  // `\}` does not count.
  lex_pos r = s + 3;
  int depth = 1;
  while (depth > 0 && r < end) {
    const unsigned char c = lex_byte(r);
    if (c == '\\' && r + 1 < end) {
      ++r;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
    ++r;
  }
  *terminated = depth == 0 && lex_byte(r) == ')';
  if (*terminated) return r + 1;
  parse_error_report("Sequence (?{...}) not terminated or not {}-balanced");
  return r;
}

}  // namespace

// Copies one character or escape per turn. Each `break` leaves `s` on the character that ended the
// run, and the caller picks its next lexer state from that character.
lex_pos interp_const_text(lex_pos start, SV** value) {
  *value = nullptr;
  const lex_pos end = TN_lex_buf_end;
  if (start >= end) return start;
  const bool in_pattern = TN_interp_pattern_op != nullptr;
  const bool is_trans = TN_interp_op_type == OP_trans;
  const bool extended = in_pattern && (TN_interp_pattern_op->pmflags & pmf::MOD_x);

  const_text out{sv_create(static_cast<size_t>(end - start)), 0};
  lex_pos s = start;
  bool range = false;
  // A range ending at the last character is still unexpanded when `s` reaches the end, so `range`
  // buys one more turn.
  while (s < end || range) {
    const unsigned char c = lex_byte(s);
    if (is_trans) {
      if (range) {
        // Expansion waits until the turn after the end point was copied, because that end point
        // may itself be an escape such as `\x41`.
        out.expand_range();
        range = false;
        continue;
      }
      // A `-` at the start or end of the text is an ordinary character. Otherwise it is skipped
      // and the end point is copied below in this same turn.
      if (c == '-' && s + 1 < end && s != start) {
        range = true;
        ++s;
      }
    } else if (in_pattern && c == '(' && lex_byte(s + 1) == '?' && lex_byte(s + 2) == '#') {
      while (s < end && lex_byte(s) != ')') out.put(lex_byte(s++));
    } else if (in_pattern && c == '(' && lex_byte(s + 1) == '?' && lex_byte(s + 2) == '{') {
      bool terminated = false;
      const lex_pos after = code_block_end(s, &terminated);
      const lex_pos stop = terminated ? after - 1 : after;  // the ")" is copied below
      while (s < stop) out.put(lex_byte(s++));
    } else if (extended && c == '#') {
      while (s + 1 < end && lex_byte(s) != '\n') out.put(lex_byte(s++));
    } else if (c == '@' && array_follows(lex_byte(s + 1))) {
      break;
    } else if (c == '$') {
      // Outside a pattern `$` always ends the run. Inside one, `a$` and `(a$|b)` keep it as an
      // anchor, while `a$x` stops before the variable.
      if (!in_pattern) break;
      // an anchor stays in the pattern
      if (s + 1 < end && !in_set(lex_byte(s + 1), "()| \n\t")) break;
    }
    // An unclosed comment or code block may have used up the text.
    if (s >= end) break;

    const unsigned char ch = lex_byte(s);
    if (ch == '\\' && s + 1 < end) {
      const unsigned char e = lex_byte(s + 1);
      if (in_pattern && in_set(e, PATTERN_KEEP)) {
        out.put('\\');
        out.put(e);
        s += 2;
        continue;
      }
      // Only a single digit counts as a group here: `\1` does, but `\10` goes on to the octal
      // case. The backslash is overwritten in the line buffer itself, so the lexer next reads `$1`
      // as a variable.
      if (TN_interp_op_type == OP_subst && !in_pattern && e >= '1' && e <= '9' &&
          !lex_is_digit(lex_byte(s + 2))) {
        // \1 in a replacement means the group: it becomes $1 in the text
        if (TN_warnings_on) warn_message("\\%c better written as $%c", static_cast<char>(e), static_cast<char>(e));
        *lex_at(s) = '$';
        break;
      }
      // Stops on the backslash, which interp_concat checks for to enter the case modifier state.
      // In a transliteration these letters stand for themselves.
      if (!is_trans && in_set(e, "lLuUEQ")) break;  // a case modifier
      s += 2;
      switch (e) {
        case '0': case '1': case '2': case '3':
        case '4': case '5': case '6': case '7': {
          size_t len = 0;
          // `s` is already past the first digit, so parsing steps back one. `\101` reads three
          // digits, giving 65, or `A`; `\777` is 511 and is cut to 255.
          const lex_pos digits = s - 1;
          const uint32_t v = parse_octal_digits(lex_at(digits), static_cast<size_t>(std::min<lex_pos>(3, end - digits)), &len);
          out.put(static_cast<unsigned char>(v & 0xff));
          s = digits + static_cast<lex_pos>(len);
          break;
        }
        case 'x': {
          size_t len = 0;
          // Takes at most two digits, so `\x414` gives `A` followed by a plain `4`.
          const uint32_t v = parse_hex_digits(lex_at(s), static_cast<size_t>(std::min<lex_pos>(2, end - s)), &len);
          out.put(static_cast<unsigned char>(v & 0xff));
          s += static_cast<lex_pos>(len);
          break;
        }
        case 'c': {
          unsigned char n = lex_byte(s);
          if (s < end) ++s;
          if (n >= 'a' && n <= 'z') n = static_cast<unsigned char>(n - 'a' + 'A');
          // Flipping bit 0x40 maps `\cA` and `\ca` to 1 and `\c?` to 127.
          out.put(static_cast<unsigned char>(n ^ 0x40));
          break;
        }
        case 'e': out.put(27); break;
        case 'a': out.put(7); break;
        case 'b': out.put(8); break;
        case 'f': out.put(12); break;
        case 'n': out.put(10); break;
        case 'r': out.put(13); break;
        case 't': out.put(9); break;
        default: out.put(e); break;
      }
      continue;
    }
    out.put(ch);
    ++s;
  }

  SV* sv = out.sv;
  sv_PV(sv)[out.len] = '\0';
  sv_CUR(sv) = static_cast<int32_t>(out.len);
  sv->FLAGS = (sv->FLAGS & ~SV_FORGET_BITS) | SV_STR_PAIR;
  scan_text_trim(sv);
  // Tests the position, not the length: `z-a` in a transliteration uses three characters and
  // yields an empty but valid value.
  if (s == start) {
    sv_release(sv);
    return s;
  }
  *value = sv;
  return s;
}

// Leaves the token value untouched when nothing was scanned, so callers must compare the returned
// position with `start`.
lex_pos scan_interp_const(lex_pos start) {
  SV* sv = nullptr;
  const lex_pos s = interp_const_text(start, &sv);
  if (!sv) return s;
  const bool in_pattern = TN_interp_pattern_op != nullptr;
  // With the matching hint set, the handler gets both the raw source text and the converted value,
  // and its result becomes the constant.
  if (TN_hint_bits & (in_pattern ? HINT_OVERLOAD_PATTERNS : HINT_OVERLOAD_STRINGS)) {
    const char* kind = TN_interp_op_type == OP_trans                  ? "tr"
                       : (TN_interp_op_type == OP_subst && !in_pattern) ? "s"
                                                                        : "qq";
    sv = lex_overload_constant(lex_at(start), static_cast<int32_t>(s - start),
                               in_pattern ? "qr" : "q", sv, nullptr, kind);
  }
  TN_token_value.opval = op_make_sv(OP_const, 0, sv);
  return s;
}
