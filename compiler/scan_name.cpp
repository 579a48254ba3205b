// Name scanners: a bareword or package name, and the name after a sigil
// (numeric, qualified, braced, control-character and punctuation names).
#include <cstring>

#include "compiler/keywords.h"
#include "compiler/lexer.h"
#include "compiler/toke.h"
#include "core/callsub.h"
#include "core/messages.h"

namespace {

// Dies when the name already fills the destination to size - 3 bytes.
void check_room(const char* d, const char* dest, int32_t size) {
  // The loops test before each append, and one append writes at most two bytes ("::"), so a test
  // that passes leaves room for both and the NUL.
  if (d - dest >= size - 3) fatal_error("Identifier too long");
}

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

bool is_keyword(const char* name) {
  return keyword_find(name, static_cast<int32_t>(std::strlen(name))) != 0;
}

// Copies a name of letters, digits and '_' from p; a ' before a letter or
// '_' becomes "::", and "::" is copied unless stop_before_dollar is set
// and a '$' follows it. Returns the position after the name; *d_io moves.
lex_pos copy_identifier(lex_pos p, char** d_io, const char* dest, int32_t size,
                        bool stop_before_dollar) {
  char* d = *d_io;
  for (;;) {
    // The test also runs on the pass that ends the loop, so with a size of 256 the longest name
    // accepted is 252 bytes.
    check_room(d, dest, size);
    const unsigned char c = lex_byte(p);
    const unsigned char next = lex_byte(p + 1);
    if (lex_is_word(c)) {
      *d++ = static_cast<char>(c);
      ++p;
    } else if (c == '\'' && (lex_is_alpha(next) || next == '_')) {
      *d++ = ':';
      *d++ = ':';
      // Only the quote is consumed here; the next pass copies the letter after it, so a'b becomes
      // a::b.
      ++p;
    } else if (c == ':' && next == ':' && !(stop_before_dollar && lex_byte(p + 2) == '$')) {
      *d++ = ':';
      *d++ = ':';
      p += 2;
    } else {
      break;
    }
  }
  *d_io = d;
  return p;
}

}  // namespace

// Copies the longest run of name characters at p and reports its length. If there is none, dest is
// the empty string and p comes back unchanged.
lex_pos scan_bareword(lex_pos p, char* dest, int32_t dest_size, bool allow_package,
                      int32_t* out_len) {
  char* d = dest;
  if (allow_package) {
    p = copy_identifier(p, &d, dest, dest_size, true);
  } else {
    for (;;) {
      check_room(d, dest, dest_size);
      const unsigned char c = lex_byte(p);
      if (!lex_is_word(c)) break;
      *d++ = static_cast<char>(c);
      ++p;
    }
  }
  *d = '\0';
  if (out_len) *out_len = static_cast<int32_t>(d - dest);
  return p;
}

// A non-empty dest holds the name, and the result is the position after it. An empty dest means no
// name was read: the result is then on the '$' or '{' that starts a dereference, or where the
// input ran out.
lex_pos scan_variable_name(lex_pos p, lex_pos end, char* dest, int32_t dest_size,
                           bool check_unary) {
  const int32_t sigil = lex_byte(p);
  lex_pos s = p + 1;
  if (TN_bracket_depth == 0) TN_fake_bracket = 0;
  if (lex_is_space(lex_byte(s))) s = lex_skip_blanks(s);

  char* d = dest;
  // A name that starts with a digit is digits only: $1abc gives "1" and stops on the a.
  if (lex_is_digit(lex_byte(s))) {
    for (;;) {
      check_room(d, dest, dest_size);
      if (!lex_is_digit(lex_byte(s))) break;
      *d++ = static_cast<char>(lex_byte(s++));
    }
  } else {
    s = copy_identifier(s, &d, dest, dest_size, false);
  }
  *d = '\0';
  if (dest[0] != '\0') {
    if (TN_lexer_state != lxs::MAINCODE) TN_lexer_state = lxs::INTERPSUBSCRIPT;
    return s;
  }

  // $$name, $${...}: a dereference, the name comes later.
  if (lex_byte(s) == '$') {
    const unsigned char next = lex_byte(s + 1);
    if (lex_is_word(next) || next == '$' || next == '{' ||
        (next == ':' && lex_byte(s + 2) == ':')) {
      // In INTERPCODE, $$1 does not return here: the code below takes the second '$' as the whole
      // name and leaves the 1 unread.
      if (!(TN_lexer_state == lxs::INTERPCODE && lex_is_digit(next))) return s;
      lex_warn_deprecated("\"$$<digit>\" to mean \"${$}<digit>\"");
    }
  }

  lex_pos bracket = -1;
  if (lex_byte(s) == '{') {
    bracket = s++;
  } else if (check_unary) {
    lex_warn_ambiguous_unary();
  }
  d = dest;
  bool took_space = false;
  if (s < end && s < TN_lex_buf_end) {
    const unsigned char c = lex_byte(s++);
    took_space = lex_is_space(c);
    d[0] = static_cast<char>(c);
    const unsigned char next = lex_byte(s);
    // A caret and letter name one control character: ^W is 0x57 ^ 0x40 = 0x17. The test for 0 is
    // needed because strchr also finds the terminating NUL.
    if (c == '^' && ((next >= 'A' && next <= 'Z') || (next != 0 && std::strchr("[\\]^_?", next)))) {
      d[0] = static_cast<char>(next ^ 0x40);
      ++s;
    }
  }
  d[1] = '\0';

  if (bracket < 0) {
    if (TN_lexer_state == lxs::INTERPCODE && TN_bracket_depth == 0 && !lex_guess_subscript(s))
      TN_lexer_state = lxs::INTERPCLOSE;
    return s;
  }

  // For "${ name }" the first byte read was the blank, so the real first character is fetched here
  // without moving past it.
  if (took_space) {
    while (s < end && is_blank(lex_byte(s))) ++s;
    d[0] = static_cast<char>(lex_byte(s));
  }
  const unsigned char first = static_cast<unsigned char>(d[0]);
  if (lex_is_alpha(first) || first == '_') {
    // Without a leading blank, s is already past the first letter.
    if (took_space) ++s;
    ++d;
    for (;;) {
      check_room(d, dest, dest_size);
      const unsigned char c = lex_byte(s);
      // Inside braces a lone ':' is accepted, while a ' ends the name instead of becoming "::".
      if (!lex_is_word(c) && c != ':') break;
      *d++ = static_cast<char>(c);
      ++s;
    }
    *d = '\0';
    while (s < end && is_blank(lex_byte(s))) ++s;
    const unsigned char after = lex_byte(s);
    // ${name[...]} and ${name{...}} are subscripts of name, so the name is kept and s stays on the
    // subscript's bracket. ${sub {...}} is left out, as it begins a block of code.
    if (after == '[' || (after == '{' && std::strcmp(dest, "sub") != 0)) {
      if (TN_warnings_on && is_keyword(dest)) {
        const char* form = after == '[' ? "[...]" : "{...}";
        warn_message("Ambiguous use of %c{%s%s} resolved to %c%s%s", sigil, dest, form, sigil, dest,
                     form);
      }
      TN_fake_bracket = TN_bracket_depth + 1;
      lex_bracket_push(xp::OPERATOR);
      return s;
    }
  }
  if (lex_byte(s) == '}') {
    ++s;
    if (TN_lexer_state == lxs::INTERPCODE && TN_bracket_depth == 0)
      TN_lexer_state = lxs::INTERPCLOSE;
    if (TN_warnings_on && TN_lexer_state == lxs::MAINCODE &&
        (is_keyword(dest) || get_sub_by_name(dest, false))) {
      // For $#{name} the warning shows the array sigil.
      const int32_t shown = sigil == '#' ? '@' : sigil;
      warn_message("Ambiguous use of %c{%s} resolved to %c%s", shown, dest, shown, dest);
    }
    return s;
  }
  // ${ expression }: the brace opens a block.
  dest[0] = '\0';
  // Going back to the brace discards what was read after it, so the contents of ${ $x } are lexed
  // afresh.
  return bracket;
}
