// The atoms of the pattern compiler: anchors, the dot, classes, groups,
// escapes, back-references and runs of literal text.
#include <cstring>

#include "core/messages.h"
#include "core/numutil.h"
#include "regex/regcomp.h"

namespace {

// Turns the next atom of the pattern at TN_regex_comp.parse into a node and reports its properties
// through flags_out. re_parse_atom dispatches on the first character; escapes go to escape_atom,
// and what is not special ends in literal_run, which gathers as many plain bytes as it can. The
// same code serves a size pass, in which literal_run only counts bytes, and a pass that writes
// them, so both must take the same path. Each path leaves parse behind the atom, mostly by placing
// it on the last character and calling next_token.
constexpr int32_t PIECE_WIDTH = piece::NON_EMPTY | piece::SINGLE_NODE;

inline bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The decimal number at p (bounded by end), saturating instead of
// overflowing.
int32_t decimal_at(const char* p, const char* end) {
  int64_t n = 0;
  for (; p < end && is_digit(*p); ++p) {
    n = n * 10 + (*p - '0');
    // Clamping after every digit keeps the 64-bit n far from overflow: the next step is at most
    // INT32_MAX * 10 + 9.
    if (n > INT32_MAX) n = INT32_MAX;
  }
  return static_cast<int32_t>(n);
}

// A quantifier starts at p.
bool quantifier_at(const char* p) {
  const char* end = TN_regex_comp.parse_end;
  if (p >= end) return false;
  // A brace counts only when it opens a valid count; otherwise it is ordinary text.
  return *p == '*' || *p == '+' || *p == '?' || (*p == '{' && re_is_braced_count(p));
}

// Steps past the single-character token at parse and whatever follows it
// that the lexer skips.
inline void next_token() { re_next_token(); }

// A node without argument for a one-character atom.
pattern_node* simple_atom(uint8_t op) {
  next_token();
  return re_emit_node(op);
}

// A literal run from p: up to 127 bytes, ended by a metacharacter, an
// escape that is an atom of its own, or a quantifier on its last byte.
pattern_node* literal_run(char* p, int32_t* flags_out) {
  regex_compile_state& c = TN_regex_comp;
  const bool fold = (c.work_flags & rxf::PM_i) != 0;
  const bool locale = (c.work_flags & rxf::PM_LOCALE) != 0;
  const bool extended = (c.work_flags & rxf::PM_x) != 0;
  pattern_node* ret = re_emit_node(fold ? (locale ? rop::EXACTFL : rop::EXACTF) : rop::EXACT);
  // With no bytes pointer in the size pass, store only advances len.
  char* const bytes = re_in_size_pass() ? nullptr : re_str_bytes(ret);
  char* const end = c.parse_end;
  int32_t len = 0;
  auto store = [&](unsigned char b) {
    if (bytes) re_emit_byte(b, bytes + len);
    ++len;
  };

  while (len < RE_MAX_LITERAL_PARSED && p < end) {
    // Remembered so that this character can be handed back if a quantifier turns out to follow it.
    char* const oldp = p;
    if (extended) {
      p = re_skip_extended_space(p, end);
      if (p >= end) break;
    }
    unsigned char ender;
    // Metacharacters leave p on themselves, so the run ends just before them.
    switch (*p) {
      case '^':
      case '$':
      case '.':
      case '[':
      case '(':
      case ')':
      case '|': goto done;
      case '\\': {
        if (p + 1 >= end) re_compile_fail("trailing \\ in regexp");
        const char e = p[1];
        switch (e) {
          case 'A':
          case 'G':
          case 'Z':
          case 'z':
          case 'w':
          case 'W':
          case 'b':
          case 'B':
          case 's':
          case 'S':
          case 'd':
          case 'D': goto done;  // an atom of its own
          case 'n':
            ender = '\n';
            p += 2;
            break;
          case 'r':
            ender = '\r';
            p += 2;
            break;
          case 't':
            ender = '\t';
            p += 2;
            break;
          case 'f':
            ender = '\f';
            p += 2;
            break;
          case 'e':
            ender = 27;
            p += 2;
            break;
          case 'a':
            ender = 7;
            p += 2;
            break;
          case 'x': {
            p += 2;
            ender = re_hex_escape(p, end);
            break;
          }
          case 'c': {
            p += 2;
            ender = re_control_escape(p, end);
            break;
          }
          case '0':
          case '1':
          case '2':
          case '3':
          case '4':
          case '5':
          case '6':
          case '7':
          case '8':
          case '9':
            // A single digit from 1 to 9 always ends the run as a back-reference. With two or more
            // digits the number decides: \12 is octal (byte 10) when next_group is 5, but a
            // reference when it is 13. This must agree with the test in escape_atom, which sends
            // octal escapes here; otherwise the run would come back empty without advancing.
            if (e == '0' ||
                (p + 2 < end && is_digit(p[2]) && decimal_at(p + 1, end) >= c.next_group)) {
              ++p;
              ender = re_octal_escape(p, end);
            } else {
              goto done;  // a back-reference
            }
            break;
          default:
            ender = static_cast<unsigned char>(e);  // the escaped character itself
            p += 2;
            break;
        }
        break;
      }
      default: ender = static_cast<unsigned char>(*p++); break;
    }
    // Skipped before the quantifier test, so that under x the star in "a *" still applies to the
    // a.
    if (extended) p = re_skip_extended_space(p, end);
    if (quantifier_at(p)) {
      // The quantifier takes the last byte alone.
      if (len) {
        // For "abc*" the run ends as "ab" and p returns to c; the next call then stores c alone,
        // as len is 0 there.
        p = oldp;
      } else {
        store(ender);
      }
      break;
    }
    store(ender);
  }
done:
  // next_token steps over one character, so starting one before p lands on p, plus whatever the
  // lexer skips after it.
  c.parse = p - 1;
  next_token();
  if (len < 0) re_compile_fail("internal disaster in regexp");
  if (len > 0) *flags_out |= piece::NON_EMPTY;
  // Only a one-byte run counts as a single node: "ab" reports NON_EMPTY alone.
  if (len == 1) *flags_out |= piece::SINGLE_NODE;
  if (bytes) {
    re_set_str_len(ret, static_cast<uint8_t>(len));
    // The NUL and the padding up to the unit boundary.
    char* const pad_end = reinterpret_cast<char*>(ret + re_str_units(len));
    for (char* q = bytes + len; q < pad_end; ++q) re_emit_byte(0, q);
  }
  // Done in both passes, so the size counted matches the space used.
  re_emit_advance(re_str_units(len) - 1);
  return ret;
}

// A backslash atom at p (p[1] is the escaped character).
pattern_node* escape_atom(char* p, int32_t* flags_out) {
  regex_compile_state& c = TN_regex_comp;
  const bool locale = (c.work_flags & rxf::PM_LOCALE) != 0;
  char* const end = c.parse_end;
  if (p + 1 >= end) re_compile_fail("trailing \\ in regexp");
  const char e = p[1];
  switch (e) {
    case 'A':
      ++c.zero_length_count;
      // Parse goes on the letter, not the backslash, because simple_atom steps past just one
      // character. The other one-letter escapes do the same.
      c.parse = p + 1;
      *flags_out |= piece::SINGLE_NODE;
      return simple_atom(rop::SBOL);
    case 'G':
      c.seen_features |= feature::FEATURE_GPOS;
      c.parse = p + 1;
      *flags_out |= piece::SINGLE_NODE;
      return simple_atom(rop::GPOS);
    case 'Z':
      c.parse = p + 1;
      *flags_out |= piece::SINGLE_NODE;
      return simple_atom(rop::SEOL);
    case 'z':
      ++c.zero_length_count;
      c.parse = p + 1;
      *flags_out |= piece::SINGLE_NODE;
      return simple_atom(rop::EOS);
    case 'w':
    case 'W':
    case 's':
    case 'S':
    case 'd':
    case 'D': {
      uint8_t op;
      switch (e) {
        case 'w': op = locale ? rop::ALNUML : rop::ALNUM; break;
        case 'W': op = locale ? rop::NALNUML : rop::NALNUM; break;
        case 's': op = locale ? rop::SPACEL : rop::SPACE; break;
        case 'S': op = locale ? rop::NSPACEL : rop::NSPACE; break;
        // Digits have no locale form, unlike the word and space classes.
        case 'd': op = rop::DIGIT; break;
        default: op = rop::NDIGIT; break;
      }
      c.parse = p + 1;
      *flags_out |= PIECE_WIDTH;
      return simple_atom(op);
    }
    case 'b':
    case 'B':
      // A boundary consumes no text, so NON_EMPTY stays unset.
      ++c.zero_length_count;
      c.parse = p + 1;
      *flags_out |= piece::SINGLE_NODE;
      if (e == 'b') return simple_atom(locale ? rop::BOUNDL : rop::BOUND);
      return simple_atom(locale ? rop::NBOUNDL : rop::NBOUND);
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      const int32_t num = decimal_at(p + 1, end);
      if (num > 9 && num >= c.next_group) return literal_run(p, flags_out);  // octal
      // Checked only outside the size pass, so a reference is sized before it can be rejected.
      if (!re_in_size_pass() && static_cast<uint32_t>(num) > c.building->group_count)
        re_compile_fail("reference to nonexistent group");
      c.backref_seen = true;
      c.seen_features |= feature::FEATURE_GROUP_TEST;
      const bool fold = (c.work_flags & rxf::PM_i) != 0;
      pattern_node* ret = re_emit_arg_node(fold ? (locale ? rop::REFFL : rop::REFF) : rop::REF,
                                           static_cast<uint32_t>(num));
      *flags_out |= piece::NON_EMPTY;
      char* q = p + 1;
      while (q < end && is_digit(*q)) ++q;
      // On the last digit, so next_token steps past the whole number: for \12 that is the 2.
      c.parse = q - 1;
      next_token();
      return ret;
    }
    default: return literal_run(p, flags_out);
  }
}

}  // namespace

// Returns the atom's node, or null when there is none, with flags_out cleared first. The loop
// repeats only after something that yields no node, such as modifiers or an x-mode comment.
pattern_node* re_parse_atom(int32_t* flags_out) {
  regex_compile_state& c = TN_regex_comp;
  *flags_out = 0;
  int32_t group_flags = 0;  // what the group call just before reported
  for (;;) {
    char* const p = c.parse;
    if (p >= c.parse_end) return literal_run(p, flags_out);  // a run of length 0
    switch (*p) {
      case '^':
        ++c.zero_length_count;
        // PM_m is tested first, so it wins when PM_s is set too; the dollar sign below follows the
        // same order.
        return simple_atom((c.work_flags & rxf::PM_m)   ? rop::MBOL
                           : (c.work_flags & rxf::PM_s) ? rop::SBOL
                                                        : rop::BOL);
      case '$':
        // A dollar sign that ends the pattern is not counted.
        if (p + 1 < c.parse_end) ++c.zero_length_count;
        return simple_atom((c.work_flags & rxf::PM_m)   ? rop::MEOL
                           : (c.work_flags & rxf::PM_s) ? rop::SEOL
                                                        : rop::EOL);
      case '.':
        ++c.expense_score;
        *flags_out |= PIECE_WIDTH;
        return simple_atom((c.work_flags & rxf::PM_s) ? rop::SANY : rop::ANY);
      case '[':
        // re_parse_class expects parse behind the opening bracket.
        ++c.parse;
        *flags_out |= PIECE_WIDTH;
        return re_parse_class();
      case '(': {
        next_token();
        pattern_node* ret = re_parse_group(1, &group_flags);
        if (!ret) {
          if (group_flags & piece::NO_NODE) continue;  // a comment or modifiers: try again
          return nullptr;
        }
        *flags_out |= group_flags & (PIECE_WIDTH | piece::STARTS_WITH_REPEAT);
        return ret;
      }
      case '|':
      case ')':
        // group_flags survives the continue above, so a modifier group directly before | or ) ends
        // here as "no node" instead of reaching the fatal error.
        if (group_flags & piece::NO_NODE) {
          *flags_out |= piece::NO_NODE;
          return nullptr;
        }
        re_fatal_error("/%.127s/: ", "internal urp in regexp at /%s/", TN_regex_pattern_text, p);
      case '{':
        // A valid count has nothing to repeat here and falls into the error; any other brace is
        // literal text.
        if (!re_is_braced_count(p)) return literal_run(p, flags_out);
        [[fallthrough]];
      case '?':
      case '+':
      case '*': re_compile_fail("?+*{} follows nothing in regexp");
      case '#':
        if (c.work_flags & rxf::PM_x) {
          char* q = p;
          while (q < c.parse_end && *q != '\n') ++q;
          // Parse stays on the newline itself, and the next round goes on from there.
          c.parse = q;
          if (q < c.parse_end) continue;
          return literal_run(q, flags_out);  // a run of length 0
        }
        return literal_run(p, flags_out);
      case '\\': return escape_atom(p, flags_out);
      default: return literal_run(p, flags_out);
    }
  }
}
