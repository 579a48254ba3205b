// Whether a [ or { after an interpolated variable starts a subscript. In a
// pattern a brace may be a quantifier and a bracket a character class; the
// bracket's contents are weighed to decide.
#include <cstring>

#include "compiler/keywords.h"
#include "compiler/lexer.h"
#include "values/gv.h"

namespace {

constexpr int NO_CHAR = -1;     // before the first character
constexpr int ESCAPE = 256;     // a backslash, counted apart from the byte
constexpr int NAME_SIZE = 1024;

bool in_set(int c, const char* set) {
  return c > 0 && c < 256 && std::strchr(set, c) != nullptr;
}

bool is_name_char(int c) { return c >= 0 && c < 256 && lex_is_word(static_cast<unsigned char>(c)); }

// {n}, {n,} and {n,m} are quantifiers.
bool is_quantifier(lex_pos s) {
  if (!lex_is_digit(lex_byte(s))) return false;
  while (lex_is_digit(lex_byte(s))) ++s;
  if (lex_byte(s) == ',') ++s;
  while (lex_is_digit(lex_byte(s))) ++s;
  return lex_byte(s) == '}';
}

// The weight of a variable name at s (a sigil followed by a name
// character): a known glob of a longer name speaks for a subscript.
int variable_weight(lex_pos s, lex_pos close) {
  char name[NAME_SIZE];
  // the name scanner moves the interpolation state on; this is only a look
  const int32_t state = TN_lexer_state;
  const int32_t fake = TN_fake_bracket;
  scan_variable_name(s, close, name, NAME_SIZE, false);
  TN_lexer_state = state;
  TN_fake_bracket = fake;
  if (std::strlen(name) > 1 && gv_lookup(name, 0, SVt_PV)) return -100;
  return -10;
}

// The weight of the bracket's text from s up to close (the first "]"): a
// negative total means a subscript.
int bracket_weight(lex_pos s, lex_pos close) {
  int weight = 2;
  const unsigned char first = lex_byte(s);
  if (first == '$') {
    weight -= 3;
  } else if (lex_is_digit(first)) {
    if (lex_byte(s + 1) == ']') {
      weight -= 100;
    } else if (lex_is_digit(lex_byte(s + 1)) && lex_byte(s + 2) == ']') {
      weight -= 10;
    }
  }
  int seen[257] = {};
  int c = NO_CHAR;
  for (; s < close; ++s) {
    const int p = c;
    c = lex_byte(s);
    const int next = lex_byte(s + 1);
    switch (c) {
      case '@':
      case '&':
      case '$':
        weight -= seen[c] * 10;
        if (is_name_char(next)) {
          weight += variable_weight(s, close);
        } else if (c == '$' && in_set(next, "[#!%*<>()-=")) {
          weight -= in_set(lex_byte(s + 2), "])} =") ? 10 : 1;
        }
        break;
      case '\\':
        c = ESCAPE;
        if (s + 1 >= TN_lex_buf_end) {
          weight += 100;
        } else if (in_set(next, "wds]")) {
          weight += 100;
        } else if (seen['\''] || seen['"']) {
          weight += 1;
        } else if (in_set(next, "rnftbxcav")) {
          weight += 40;
        } else if (lex_is_digit(static_cast<unsigned char>(next))) {
          weight += 40;
          while (lex_is_digit(lex_byte(s + 1))) ++s;
        }
        break;
      case '-':
        if (next == '\\') weight += 50;
        if (in_set(p, "aA01! ")) weight += 30;
        if (in_set(next, "zZ79~")) weight += 30;
        if (p == NO_CHAR && (lex_is_digit(static_cast<unsigned char>(next)) || next == '$')) weight -= 5;
        break;
      default:
        if (!is_name_char(p) && !in_set(p, "$@&") && lex_is_alpha(static_cast<unsigned char>(c)) &&
            lex_is_alpha(static_cast<unsigned char>(next))) {
          const lex_pos word = s;
          while (lex_is_alpha(lex_byte(s))) ++s;
          if (lex_keyword_code(lex_at(word), static_cast<int32_t>(s - word)) != 0) weight -= 150;
          // the loop steps over the character after the word as well
        }
        if (p != NO_CHAR && c == p + 1) weight += 5;  // an ascending run
        weight -= seen[c];
        break;
    }
    ++seen[c];
  }
  return weight;
}

}  // namespace

int32_t lex_guess_subscript(lex_pos s) {
  if (TN_bracket_depth != 0) return 1;
  const unsigned char c = lex_byte(s);
  if (c == '-' && lex_byte(s + 1) == '>' && (lex_byte(s + 2) == '[' || lex_byte(s + 2) == '{'))
    return 1;
  if (c != '[' && c != '{') return 0;
  if (!TN_interp_pattern_op) return 1;
  ++s;
  if (c == '{') return is_quantifier(s) ? 0 : 1;

  const unsigned char first = lex_byte(s);
  if (first == ']' || first == '^') return 0;
  lex_pos close = s;
  while (close < TN_lex_buf_end && lex_byte(close) != ']') ++close;
  if (close >= TN_lex_buf_end) return 1;
  return bracket_weight(s, close) < 0 ? 1 : 0;
}
