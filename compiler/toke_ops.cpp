// Operator characters: the token, its op type and the next expectation;
// `->`, `\`, `=`, patterns and `<...>` handed to their scanners.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "compiler/toke.h"
#include "core/messages.h"

namespace {

// Turns the operator character at a position into a parser token. The reading often hangs on
// TN_lexer_expect: `/` divides after a term but opens a pattern where a term is due. lex_operator
// switches on the character and builds the token through the small helpers or passes the position
// to a scanner. Results travel in globals: the op type in TN_token_value, the resume position in
// TN_lexer_cursor and the next expectation in TN_lexer_expect. Since the helpers overwrite the
// expectation, a case that depends on it must test it first.
bool expecting_operator() { return TN_lexer_expect == xp::OPERATOR; }

// An operator token with an op type: cursor to `after`, expect a term.
int32_t op_token(int32_t token, int32_t op_type, lex_pos after) {
  TN_token_value.ival = op_type;
  TN_lexer_cursor = after;
  TN_lexer_expect = xp::TERM;
  return token;
}

// The same for an operator that may be followed by `=`.
int32_t assign_op_token(int32_t token, int32_t op_type, lex_pos after) {
  // op_token runs first, as the argument, so the value, cursor and expectation are already set
  // when lex_assign_suffix is called; it receives nothing but the token. For `+` at 10 the cursor
  // then stands at 11, where an `=` would be.
  return lex_assign_suffix(op_token(token, op_type, after));
}

// A token without a value.
int32_t plain_token(int32_t token, lex_pos after, int32_t expect) {
  TN_lexer_cursor = after;
  TN_lexer_expect = expect;
  return token;
}

// TN_line_start covers a line with no newline before it in the buffer; p > 0 keeps the look back
// from reading before position 0.
bool at_line_start(lex_pos p) { return p == TN_line_start || (p > 0 && lex_byte(p - 1) == '\n'); }

// Whether the last named unary operator is the word `study` (its token
// may begin with the blanks before the word).
bool last_uniop_is_study() {
  lex_pos u = TN_last_uniop_pos;
  // A negative position leaves no operator word to compare.
  if (u < 0) return false;
  while (u < TN_lex_buf_end && lex_is_space(lex_byte(u))) ++u;
  // memcmp does not stop at the buffer's end, so all five letters must lie inside it.
  if (u + 5 > TN_lex_buf_end) return false;
  // The byte after the word must not continue it: `study /x/` matches, `study_x` does not.
  return std::memcmp(lex_at(u), "study", 5) == 0 && !lex_is_word(lex_byte(u + 5));
}

// A pattern, here-document or `<...>` scanned from p: hand it over.
int32_t scanned_term(lex_pos after) {
  TN_lexer_cursor = after;
  TN_lexer_expect = xp::OPERATOR;
  lex_note_line();
  return lex_quote_start();
}

int32_t pattern(lex_pos p) {
  // A `/` or `?` straight after a named unary operator could also have been meant as an operator,
  // hence the check; `study` is exempt because a pattern may well follow it.
  if (TN_lexer_prev_token_start == TN_last_uniop_pos && !last_uniop_is_study())
    lex_warn_ambiguous_unary();
  return scanned_term(scan_match(p, OP_match));
}

int32_t angle(lex_pos p) {
  const bool heredoc = lex_byte(p + 1) == '<';
  if (!heredoc) {
    // A missing `>` up to the buffer's end suggests a less-than. rest is tested before the cast,
    // because a negative count would turn into a huge size_t.
    const lex_pos rest = TN_lex_buf_end - p;
    if (rest <= 0 || !std::memchr(lex_at(p), '>', static_cast<size_t>(rest)))
      lex_warn_ambiguous_unary();
  }
  return scanned_term(heredoc ? scan_here_document(p) : scan_angle_operator(p));
}

// Handles what follows `->`. A word is queued as METHOD and comes out after this ARROW; `$`
// expects a term, as in `$x->$name`; anything else, such as the `[` of `$x->[0]`, leaves OPERATOR.
int32_t arrow(lex_pos p) {
  const lex_pos s = lex_skip_blanks(p + 2);
  const unsigned char c = lex_byte(s);
  if (lex_is_alpha(c) || c == '_') {
    TN_lexer_cursor = lex_queue_word(s, tok::METHOD, false, true, false);
    return tok::ARROW;
  }
  if (c == '$') {
    TN_lexer_expect = xp::TERM;
  } else {
    lex_note_line();
    TN_lexer_expect = xp::OPERATOR;
  }
  TN_lexer_cursor = s;
  return tok::ARROW;
}

int32_t minus(lex_pos p) {
  // File tests come first, whatever is expected: `-e` followed by a blank is one, while `-ex` has
  // a word character after the letter, yields 0 and goes on below.
  if (const int32_t t = lex_file_test(p)) return t;
  const unsigned char next = lex_byte(p + 1);
  if (next == '-') {
    // After a term `--` is postfix and an operator follows; elsewhere it is prefix and its operand
    // is still to come.
    if (expecting_operator()) {
      lex_note_line();
      return plain_token(tok::POSTDEC, p + 2, xp::OPERATOR);
    }
    return plain_token(tok::PREDEC, p + 2, xp::TERM);
  }
  if (next == '>') return arrow(p);
  if (expecting_operator()) return assign_op_token(tok::ADDOP, OP_subtract, p + 1);
  // A unary minus carries no op type: the character itself is the token.
  lex_warn_ambiguous_unary();
  return plain_token('-', p + 1, xp::TERM);
}

int32_t plus(lex_pos p) {
  if (lex_byte(p + 1) == '+') {
    // In `$i++ + 1` the postfix reading leaves OPERATOR, which makes the later `+` an ADDOP
    // instead of a unary plus.
    if (expecting_operator()) {
      lex_note_line();
      return plain_token(tok::POSTINC, p + 2, xp::OPERATOR);
    }
    return plain_token(tok::PREINC, p + 2, xp::TERM);
  }
  if (expecting_operator()) return assign_op_token(tok::ADDOP, OP_add, p + 1);
  lex_warn_ambiguous_unary();
  return plain_token('+', p + 1, xp::TERM);
}

int32_t dot(lex_pos p) {
  const unsigned char next = lex_byte(p + 1);
  // A `.` alone on its line, at the depth recorded for the format, ends the format as a closing
  // brace would. The nonzero test is needed because 0 means no format and would equal a depth of
  // 0.
  if (next == '\n' && at_line_start(p) && TN_format_bracket &&
      TN_format_bracket == TN_bracket_depth) {
    TN_format_bracket = 0;
    TN_lexer_expect = xp::STATE;
    return lex_close_brace(p);
  }
  if (next == '.') {
    const bool three = lex_byte(p + 2) == '.';
    // `..` and `...` share one token and differ in ival, 0 or 128. From p = 10 the cursor moves to
    // 12 or 13.
    return op_token(tok::DOTDOT, three ? 128 : 0, p + (three ? 3 : 2));
  }
  if (!expecting_operator()) {
    // `.5` is a number only where a term is due; after a term the same text concatenates.
    if (lex_is_digit(next)) return lex_number(p);
    lex_warn_ambiguous_unary();
  }
  return assign_op_token(tok::ADDOP, OP_concat, p + 1);
}

int32_t ampersand(lex_pos p) {
  if (lex_byte(p + 1) == '&') {
    // `&&` has no op type to pass on, so ival is cleared rather than left over from an earlier
    // token.
    TN_token_value.ival = 0;
    return lex_assign_suffix(plain_token(tok::ANDAND, p + 2, xp::TERM));
  }
  // A `&` glued to a letter at the start of a line looks like a sub call after a statement that
  // lacks its `;`. This only warns; the token is still the bitwise operator.
  if (TN_warnings_on && at_line_start(p) && lex_is_alpha(lex_byte(p + 1))) {
    COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
    // The line is lowered just around the warning, so that it can point to the preceding line, and
    // must be restored afterwards.
    --stmt->line;
    warn_message("Semicolon seems to be missing");
    ++stmt->line;
  }
  return assign_op_token(tok::BITANDOP, OP_bit_and, p + 1);
}

int32_t less(lex_pos p) {
  if (!expecting_operator()) return angle(p);
  const unsigned char next = lex_byte(p + 1);
  if (next == '<') return assign_op_token(tok::SHIFTOP, OP_left_shift, p + 2);
  if (next == '=') {
    // `<=>` has to be tried before `<=`, or its `>` would be left as a separate operator.
    if (lex_byte(p + 2) == '>') return op_token(tok::EQOP, OP_ncmp, p + 3);
    return op_token(tok::RELOP, OP_le, p + 2);
  }
  return op_token(tok::RELOP, OP_lt, p + 1);
}

int32_t greater(lex_pos p) {
  const unsigned char next = lex_byte(p + 1);
  if (next == '>') return assign_op_token(tok::SHIFTOP, OP_right_shift, p + 2);
  if (next == '=') return op_token(tok::RELOP, OP_ge, p + 2);
  return op_token(tok::RELOP, OP_gt, p + 1);
}

int32_t equals(lex_pos p) {
  const unsigned char next = lex_byte(p + 1);
  if (next == '=') return op_token(tok::EQOP, OP_eq, p + 2);
  // `=>` reaches the parser as a plain comma.
  if (next == '>') return plain_token(',', p + 2, xp::TERM);
  if (next == '~') return op_token(tok::MATCHOP, OP_match, p + 2);
  // `next` is tested for zero because strchr also finds the terminating null. The blank afterwards
  // tells `$x =- 1`, which warns, from `$x =-1`, which does not.
  if (TN_warnings_on && next && std::strchr("+-*/%.^&|<", next) && lex_is_space(lex_byte(p + 2)))
    warn_message("Reversed %c= operator", static_cast<char>(next));
  if (TN_lexer_expect == xp::STATE && lex_is_alpha(next) && at_line_start(p))
    return lex_doc_block(p);
  // While the format's bracket lies above the current depth, an `=` with only blanks before the
  // newline or a `#` opens the format body like a brace. dot() closes it again.
  if (TN_format_bracket > TN_bracket_depth) {
    lex_pos t = p + 1;
    while (lex_byte(t) == ' ' || lex_byte(t) == '\t') ++t;
    if (lex_byte(t) == '\n' || lex_byte(t) == '#') {
      TN_lexer_expect = xp::BLOCK;
      return lex_open_brace(p);
    }
  }
  return op_token(tok::ASSIGNOP, 0, p + 1);
}

int32_t backslash(lex_pos p) {
  const unsigned char next = lex_byte(p + 1);
  if (TN_warnings_on && TN_interp_op_type && lex_is_digit(next))
    warn_message("Can't use \\%c to mean $%c in expression", static_cast<char>(next),
                 static_cast<char>(next));
  // This must precede plain_token, which replaces the expectation being tested.
  if (expecting_operator()) lex_warn_operator_expected("Backslash", p + 1);
  return plain_token(tok::REFGEN, p + 1, xp::TERM);
}

int32_t paren_open(lex_pos p) {
  if (TN_lexer_prev_token_start == TN_last_listop_pos ||
      TN_lexer_prev_token_start == TN_last_uniop_pos) {
    // The paren takes over the position of the operator name before it, and the expectation that
    // operator set stays in force, so `print (` is still treated as following `print`.
    TN_lexer_token_start = TN_lexer_prev_token_start;
  } else {
    TN_lexer_expect = xp::TERM;
  }
  TN_lexer_cursor = p + 1;
  return '(';
}

int32_t paren_close(lex_pos p) {
  const lex_pos s = lex_skip_blanks(p + 1);
  TN_lexer_cursor = s;
  // A `{` after the paren opens a block, as in `if (...) {`; otherwise the parenthesised term is
  // complete and an operator follows.
  if (lex_byte(s) == '{') {
    TN_lexer_expect = xp::BLOCK;
  } else {
    lex_note_line();
    TN_lexer_expect = xp::OPERATOR;
  }
  return ')';
}

int32_t bracket_open(lex_pos p) {
  lex_bracket_push(xp::OPERATOR);
  return plain_token('[', p + 1, xp::TERM);
}

int32_t bracket_close(lex_pos p) {
  // An unmatched `]` is reported without lowering the depth, which would otherwise go below zero;
  // the token is still returned.
  if (TN_bracket_depth <= 0) {
    parse_error_report("Unmatched right bracket");
  } else {
    --TN_bracket_depth;
  }
  const lex_pos s = p + 1;
  // Inside a string the outermost `]` ends the code part unless another subscript follows
  // directly: `$x[0][1]` continues, `$x[0] y` stops. Blanks are not skipped, since in a string
  // they are text.
  if (TN_lexer_state == lxs::INTERPCODE && TN_bracket_depth == 0) {
    const unsigned char c = lex_byte(s);
    if (c != '[' && c != '{' && !(c == '-' && lex_byte(s + 1) == '>'))
      TN_lexer_state = lxs::INTERPCLOSE;
  }
  lex_note_line();
  return plain_token(']', s, xp::OPERATOR);
}

}  // namespace

// Each case tries the longer operators before the shorter ones. Tokens that need no class of their
// own, such as `,` and `~`, are returned as the character itself.
int32_t lex_operator(lex_pos p) {
  const unsigned char c = lex_byte(p);
  const unsigned char next = lex_byte(p + 1);
  switch (c) {
    case '!':
      if (next == '=') return op_token(tok::EQOP, OP_ne, p + 2);
      if (next == '~') return op_token(tok::MATCHOP, OP_not, p + 2);
      return plain_token('!', p + 1, xp::TERM);
    case '%':
      return assign_op_token(tok::MULOP, OP_modulo, p + 1);
    case '&':
      return ampersand(p);
    case '*':
      if (next == '*') return assign_op_token(tok::POWOP, OP_pow, p + 2);
      return assign_op_token(tok::MULOP, OP_multiply, p + 1);
    case '+':
      return plus(p);
    case ',':
    case '~':
      return plain_token(c, p + 1, xp::TERM);
    case '-':
      return minus(p);
    case '.':
      return dot(p);
    case '/':
      if (!expecting_operator()) return pattern(p);
      return assign_op_token(tok::MULOP, OP_divide, p + 1);
    case '?':
      if (!expecting_operator()) return pattern(p);
      return plain_token('?', p + 1, xp::TERM);
    case ':':
      if (next == ':') return lex_word(p);
      return plain_token(':', p + 1, xp::TERM);
    case ';':
      lex_note_line();
      return plain_token(';', p + 1, xp::TERM);
    case '<':
      return less(p);
    case '=':
      return equals(p);
    case '>':
      return greater(p);
    case '[':
      return bracket_open(p);
    case ']':
      return bracket_close(p);
    case '\\':
      return backslash(p);
    case '^':
      return assign_op_token(tok::BITOROP, OP_bit_xor, p + 1);
    case '|':
      if (next == '|') {
        TN_token_value.ival = 0;
        return lex_assign_suffix(plain_token(tok::OROR, p + 2, xp::TERM));
      }
      return assign_op_token(tok::BITOROP, OP_bit_or, p + 1);
    // The expectation is not tested here, so callers must pass an `x` only where repetition is
    // meant, not at the start of a word.
    case 'x':
      return assign_op_token(tok::MULOP, OP_repeat, p + 1);
    case '{':
      return lex_open_brace(p);
    case '}':
      return lex_close_brace(p);
    case '(':
      return paren_open(p);
    case ')':
      return paren_close(p);
    case '\'':
    case '"':
    case '`':
      return lex_quote(p);
    default:
      break;
  }
  // Control must not come back from this call, since no token is returned after it. The byte is
  // shown in octal: value 1 prints as \001.
  fatal_error("Unrecognized character \\%03o", static_cast<uint32_t>(c));
}
