// The bracketed class of the pattern compiler: members, ranges, escapes and
// the reserved [: :] syntax become an ANYOF node; folding and inversion
// are settled at compile time where the flags allow it.
#include <cstring>

#include "core/messages.h"
#include "core/numutil.h"
#include "core/strsearch.h"
#include "regex/regcomp.h"
#include "regex/regexec.h"

namespace {

// A range start that no byte can close: a class escape left the range open.
constexpr int NO_RANGE_START = 1234;

// Flags byte, 32-byte bitmap and 3 spare bytes, as the node stores them.
struct class_body {
  // Sized from the units that follow the node's first one, so the copy at the end of
  // re_parse_class fills exactly what re_emit_advance reserved.
  unsigned char bytes[4 * (RE_ANYOF_UNITS - 1)];
  uint8_t& flags() { return bytes[0]; }
  unsigned char* map() { return bytes + 1; }
  void set(int c) { re_anyof_set(map(), static_cast<unsigned char>(c)); }
};

// Adds every byte whose test result equals want; passing false adds the complement, which is how
// \W, \S and \D are built.
void set_matching(class_body& body, bool (*test)(unsigned char), bool want) {
  for (int c = 0; c < 256; ++c)
    if (test(static_cast<unsigned char>(c)) == want) body.set(c);
}

}  // namespace

// Collects the members in a local class_body and copies it into the node after the closing
// bracket. Both passes run the same parse, so they consume the same text and count the same units;
// folding, inversion and the copy happen in the emit pass alone.
pattern_node* re_parse_class() {
  regex_compile_state& c = TN_regex_comp;
  const bool emitting = !re_in_size_pass();
  const bool locale = (c.work_flags & rxf::PM_LOCALE) != 0;
  pattern_node* ret = re_emit_node(rop::ANYOF);
  re_emit_advance(RE_ANYOF_UNITS - 1);

  class_body body;
  std::memset(body.bytes, 0, sizeof body.bytes);
  char* const end = c.parse_end;
  if (c.parse < end && *c.parse == '^') {
    ++c.expense_score;
    ++c.parse;
    body.flags() |= anyof::INVERT;
  }
  if (c.work_flags & rxf::PM_i) body.flags() |= anyof::FOLD;
  if (locale) body.flags() |= anyof::LOCALE_FOLD;

  int lastclass = NO_RANGE_START;
  bool range = false;
  // A first ']' or '-' is an ordinary member.
  bool first = c.parse < end && (*c.parse == ']' || *c.parse == '-');
  // The first flag lets []a] hold ']' and 'a': the opening ']' is taken as a member and the next
  // one closes the class.
  while (c.parse < end && (first || *c.parse != ']')) {
    first = false;
    int cls = static_cast<unsigned char>(*c.parse++);

    if (cls == '[' && c.parse + 1 < end &&
        (*c.parse == ':' || *c.parse == '=' || *c.parse == '.')) {
      const char posix = *c.parse;
      char* const posix_start = c.parse++;
      while (c.parse < end && *c.parse != posix) ++c.parse;
      if (c.parse == end) {
        c.parse = posix_start;  // a lone [: is just members
      } else {
        ++c.parse;
        if (c.parse < end && *c.parse == ']') {
          ++c.parse;
          // Tested in the emit pass only, so that parsing the text twice gives one warning.
          if (emitting && TN_warnings_on)
            warn_message("Character class syntax [%c %c] is reserved for future extensions", posix,
                         posix);
        }
      }
    }

    if (cls == '\\') {
      cls = c.parse < end ? static_cast<unsigned char>(*c.parse++) : 0;
      switch (cls) {
        case 'w':
          // Under locale the word and space escapes become flags rather than bitmap bits, so their
          // membership is not fixed at compile time. The digit escapes go into the bitmap in
          // either case.
          if (locale)
            body.flags() |= anyof::RT_WORD;
          else
            set_matching(body, re_is_word_byte, true);
          lastclass = NO_RANGE_START;
          continue;
        case 'W':
          if (locale)
            body.flags() |= anyof::RT_NONWORD;
          else
            set_matching(body, re_is_word_byte, false);
          lastclass = NO_RANGE_START;
          continue;
        case 's':
          if (locale)
            body.flags() |= anyof::RT_SPACE;
          else
            set_matching(body, re_is_space_byte, true);
          lastclass = NO_RANGE_START;
          continue;
        case 'S':
          if (locale)
            body.flags() |= anyof::RT_NONSPACE;
          else
            set_matching(body, re_is_space_byte, false);
          lastclass = NO_RANGE_START;
          continue;
        case 'd':
          set_matching(body, re_is_digit_byte, true);
          lastclass = NO_RANGE_START;
          continue;
        case 'D':
          set_matching(body, re_is_digit_byte, false);
          lastclass = NO_RANGE_START;
          continue;
        case 'n': cls = '\n'; break;
        case 'r': cls = '\r'; break;
        case 't': cls = '\t'; break;
        case 'f': cls = '\f'; break;
        case 'b': cls = '\b'; break;
        case 'e': cls = 27; break;
        case 'a': cls = 7; break;
        case 'x': {
          cls = re_hex_escape(c.parse, end);
          break;
        }
        case 'c': {
          cls = re_control_escape(c.parse, end);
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
        case '9': {
          // Puts the first digit back, because re_octal_escape has to read the whole number: \101
          // gives 65.
          --c.parse;
          cls = re_octal_escape(c.parse, end);
          break;
        }
        default: break;  // the escaped character itself
      }
    }

    if (range) {
      // Equal ends are accepted and [z-a] dies, since 122 > 97.
      if (lastclass > cls) re_compile_fail("invalid [] range in regexp");
      range = false;
    } else {
      lastclass = cls;
      // A '-' just before ']' is left as a member, as in [a-]. Class escapes never reach this
      // test, so in [\w-z] the '-' is a plain member too.
      if (c.parse + 1 < end && *c.parse == '-' && c.parse[1] != ']') {
        ++c.parse;
        range = true;
        continue;  // the next byte ends the range
      }
    }
    // A single member has lastclass equal to cls and sets one bit; [a-c] sets 97, 98 and 99. The
    // counter is an int, so a range ending at 255 still terminates.
    for (; lastclass <= cls; ++lastclass) body.set(lastclass);
    lastclass = cls;
  }
  if (c.parse >= end || *c.parse != ']') re_compile_fail("unmatched [] in regexp");
  re_next_token();

  if (emitting) {
    uint8_t& flags = body.flags();
    // True when folding is the only flag besides inversion. With a locale or run-time class flag
    // present, FOLD stays in the node.
    if ((flags & ~anyof::INVERT) == anyof::FOLD) {
      for (int ch = 0; ch < 256; ++ch)
        if (re_anyof_test(body.map(), static_cast<unsigned char>(ch))) body.set(TN_fold_table[ch]);
      flags = static_cast<uint8_t>(flags & ~anyof::FOLD);
    }
    // Has to follow the folding: [^a] under i first becomes {a, A} and is then complemented. In
    // the other order A would be in the set and folding would bring a back.
    if (flags == anyof::INVERT) {
      for (int i = 0; i < RE_ANYOF_BITMAP_BYTES; ++i)
        body.map()[i] = static_cast<unsigned char>(~body.map()[i]);
      flags = 0;
    }
    char* place = reinterpret_cast<char*>(ret + 1);
    for (size_t i = 0; i < sizeof body.bytes; ++i) re_emit_byte(body.bytes[i], place + i);
  }
  return ret;
}
