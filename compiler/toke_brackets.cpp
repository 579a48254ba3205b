// Braces: block or anonymous hash, the subscript word quoted by its
// braces, and the closing brace that reaches the parser as `;` `}`.
#include "compiler/lexer.h"
#include "compiler/parser.h"
#include "compiler/toke.h"
#include "core/memory.h"
#include "core/messages.h"

void lex_bracket_push(int32_t expect) {
  if (TN_bracket_depth >= TN_bracket_stack_size || !TN_bracket_stack) {
    const int32_t size = TN_bracket_depth + 1;
    TN_bracket_stack = static_cast<char*>(
        guarded_realloc(TN_bracket_stack, size));
    TN_bracket_stack_size = size;
  }
  TN_bracket_stack[TN_bracket_depth++] = static_cast<char>(expect);
}

namespace {

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }
bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }

lex_pos skip_blanks_only(lex_pos p) {
  while (is_blank(lex_byte(p))) ++p;
  return p;
}

// `{word}` or `{-word}` after a term: queue the word (and the minus) so
// that the subscript is a string. Returns where lexing resumes: after the
// word, or at s when nothing was queued.
lex_pos quote_subscript_word(lex_pos s) {
  const lex_pos start = skip_blanks_only(s);
  lex_pos d = start;
  const bool minus = lex_byte(d) == '-';
  if (minus) d = skip_blanks_only(d + 1);
  const unsigned char c = lex_byte(d);
  if (!lex_is_alpha(c) && c != '_') return s;
  while (lex_is_word(lex_byte(d))) ++d;
  d = skip_blanks_only(d);
  if (lex_byte(d) != '}') return s;
  const lex_pos after = lex_queue_word(start + (minus ? 1 : 0), tok::WORD, false, true, false);
  if (minus) lex_queue_push('-', parse_cell{});
  return after;
}

// The end of the first item after an opening brace at s (s itself when the
// item is empty): a quoted string, a q, qq or qx construct, or a word.
lex_pos first_item_end(lex_pos s) {
  const unsigned char first = lex_byte(s);
  const lex_pos end = TN_lex_buf_end;
  lex_pos t = s;
  if (first == '\'' || first == '"' || first == '`') {
    for (++t; t < end && lex_byte(t) != first;) {
      if (lex_byte(t++) == '\\' && (lex_byte(t) == '\\' || lex_byte(t) == first)) ++t;
    }
    return t + 1;
  }
  if (first == 'q') {
    ++t;
    const unsigned char second = lex_byte(t);
    bool construct = t < end && !lex_is_word(second);
    if (!construct && (second == 'q' || second == 'x')) {
      ++t;
      construct = t < end && !lex_is_word(lex_byte(t));
    }
    if (construct) {
      while (t < end && lex_is_space(lex_byte(t))) ++t;
      const unsigned char open = lex_byte(t);
      unsigned char close = open;
      if (open == '(') close = ')';
      else if (open == '[') close = ']';
      else if (open == '{') close = '}';
      else if (open == '<') close = '>';
      if (open == close) {
        for (++t; t < end; ++t) {
          if (lex_byte(t) == '\\' && t + 1 < end && open != '\\') {
            ++t;
          } else if (lex_byte(t) == open) {
            break;
          }
        }
      } else {
        int32_t depth = 1;
        for (++t; t < end; ++t) {
          const unsigned char c = lex_byte(t);
          if (c == '\\' && t + 1 < end) {
            ++t;
          } else if (c == close && --depth <= 0) {
            break;
          } else if (c == open) {
            ++depth;
          }
        }
      }
    }
    return t + 1;
  }
  if (lex_is_alpha(first)) {
    for (++t; t < end && lex_is_word(lex_byte(t)); ++t) {
    }
  }
  return t;
}

// After a brace in a statement or dereference position: whether what
// follows at s makes it an anonymous hash.
bool looks_like_anon_hash(lex_pos s) {
  lex_pos t = first_item_end(s);
  while (t < TN_lex_buf_end && lex_is_space(lex_byte(t))) ++t;
  if (t >= TN_lex_buf_end) return false;
  const unsigned char first = lex_byte(s);
  if (lex_byte(t) == ',' && (first == 'q' || !is_lower(first))) return true;
  return lex_byte(t) == '=' && lex_byte(t + 1) == '>';
}

int32_t hash_brace(lex_pos resume) {
  TN_lexer_cursor = resume;
  TN_lexer_expect = xp::TERM;
  return tok::HASHBRACK;
}

int32_t after_listop_expect() {
  return TN_lexer_prev_token_start == TN_last_listop_pos ? xp::TERM : xp::OPERATOR;
}

}  // namespace

int32_t lex_open_brace(lex_pos brace) {
  lex_pos s = brace + 1;
  switch (TN_lexer_expect) {
    case xp::OPERATOR:
      s = quote_subscript_word(s);
      [[fallthrough]];
    case xp::BLOCK:
      lex_bracket_push(xp::STATE);
      TN_lexer_expect = xp::STATE;
      break;
    case xp::TERMBLOCK:
      lex_bracket_push(xp::OPERATOR);
      TN_lexer_expect = xp::STATE;
      break;
    case xp::TERM:
      if (TN_format_bracket) {
        // a block in a format's argument line: the brace is lexed again
        TN_lexer_cursor = brace;
        TN_lexer_expect = xp::TERMBLOCK;
        return tok::DO;
      }
      lex_bracket_push(after_listop_expect());
      return hash_brace(s);
    default: {  // STATE, REF: a block or an anonymous hash
      lex_bracket_push(after_listop_expect());
      s = lex_skip_blanks(s);
      if (lex_byte(s) == '}' || looks_like_anon_hash(s)) return hash_brace(s);
      if (TN_lexer_expect == xp::REF) {
        TN_lexer_expect = xp::TERM;
      } else {
        TN_bracket_stack[TN_bracket_depth - 1] = xp::STATE;
        TN_lexer_expect = xp::STATE;
      }
      break;
    }
  }
  TN_token_value.ival = static_cast<int32_t>(lex_current_line());
  TN_lexer_cursor = s;
  const unsigned char c = lex_byte(s);
  if (lex_is_space(c) || c == '#') TN_construct_line = NO_LINE;
  return '{';
}

int32_t lex_close_brace(lex_pos brace) {
  const lex_pos s = brace + 1;
  if (TN_bracket_depth <= 0) {
    parse_error_report("Unmatched right bracket");
  } else {
    TN_lexer_expect = TN_bracket_stack[--TN_bracket_depth];
  }
  if (TN_bracket_depth < TN_format_bracket) TN_format_bracket = 0;
  TN_lexer_cursor = s;
  if (TN_lexer_state == lxs::INTERPCODE && TN_bracket_depth == 0) {
    if (TN_fake_bracket) {
      TN_lexer_state = lxs::INTERPCLOSE;
      return LEX_RESTART;
    }
    const unsigned char c = lex_byte(s);
    if (c == '-' && lex_byte(s + 1) == '>') {
      TN_lexer_state = lxs::INTERPSUBSCRIPT;
    } else if (c != '[' && c != '{') {
      TN_lexer_state = lxs::INTERPCLOSE;
    }
  }
  if (TN_bracket_depth < TN_fake_bracket) {
    // the brace the variable-name scanner opened: no token
    TN_fake_bracket = 0;
    return LEX_RESTART;
  }
  lex_queue_push('}', parse_cell{});
  return ';';
}
