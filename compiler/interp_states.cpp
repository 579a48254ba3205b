// The tokenizer inside an interpolating construct: constant parts become
// THING tokens, variables are lexed as code, arrays are joined with $" and
// case modifiers become calls, all joined by concatenation. The token
// queue is a stack, so each sequence is queued in reverse.
#include <cstring>
#include <utility>

#include "compiler/op_build.h"
#include "compiler/interp.h"
#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/toke.h"
#include "core/memory.h"
#include "core/messages.h"
#include "values/sv_pending.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

constexpr int32_t LITERAL_DELIMITER = '\'';
constexpr int32_t CASEMOD_GROW_DEPTH = 10;

void queue_ival(int32_t token, int32_t ival) {
  parse_cell cell;
  cell.opval = nullptr;
  cell.ival = ival;
  lex_queue_push(token, cell);
}

int32_t concat() {
  TN_token_value.ival = OP_concat;
  return tok::ADDOP;
}

// The text of the construct is not interpolated.
bool buffer_is_literal() {
  const uint32_t kind = sv_kind(TN_lex_line);
  return kind >= SVt_PVIV && kind <= SVt_PVLV && sv_IV(TN_lex_line) == LITERAL_DELIMITER;
}

// The whole buffer as one constant value.
SV* literal_constant() {
  SV* copy = sv_new_bytes(sv_PV(TN_lex_line), static_cast<size_t>(TN_lex_buf_end));
  sv_raise_type(copy, SVt_PVIV);
  sv_IV(copy) = LITERAL_DELIMITER;
  if (!TN_interp_pattern_op) return lex_unescape_single(copy);
  if (TN_hint_bits & HINT_OVERLOAD_PATTERNS)
    return lex_overload_constant(nullptr, 0, "qr", copy, copy, "q");
  return copy;
}

int32_t interp_concat() {
  if (TN_bracket_depth != 0) fatal_error("panic: INTERPCONCAT");
  const lex_pos start = TN_lexer_cursor;
  if (start >= TN_lex_buf_end) return lex_quote_leave();
  lex_pos s;
  if (buffer_is_literal()) {
    TN_token_value.opval = op_make_sv(OP_const, 0, literal_constant());
    s = TN_lex_buf_end;
  } else {
    s = scan_interp_const(start);
    TN_lexer_state = lex_byte(s) == '\\' ? lxs::INTERPCASEMOD : lxs::INTERPBEGIN;
  }
  if (s == start) return LEX_RESTART;
  TN_lexer_expect = xp::TERM;
  lex_queue_push(tok::THING, TN_token_value);
  TN_lexer_cursor = s;
  if (TN_interp_parts++ == 0) return LEX_RESTART;  // the THING comes first
  return concat();
}

int32_t interp_begin() {
  if (TN_lexer_cursor >= TN_lex_buf_end) return lex_quote_leave();
  TN_lexer_expect = xp::TERM;
  TN_interp_join = lex_byte(TN_lexer_cursor) == '@' ? 1 : 0;
  TN_lexer_state = lxs::INTERPCODE;
  if (TN_interp_join) {
    // join($", @array)
    queue_ival(',', 0);
    lex_queue_ident("\"", '$');
    queue_ival('$', 0);
    queue_ival('(', 0);
    queue_ival(tok::FUNC, OP_join);
  }
  if (TN_interp_parts++ == 0) return LEX_RESTART;
  return concat();
}

int32_t interp_close() {
  if (TN_interp_join) {
    TN_interp_join = 0;
    TN_lexer_state = lxs::INTERPCONCAT;
    return ')';
  }
  return interp_concat();
}

int32_t casemod_op(unsigned char m) {
  switch (m) {
    case 'l': return OP_lcfirst;
    case 'u': return OP_ucfirst;
    case 'L': return OP_lc;
    case 'U': return OP_uc;
    case 'Q': return OP_quotemeta;
    default: fatal_error("panic: yylex");
  }
}

bool upper_or_lower_pending() {
  return std::strchr(TN_casemod_stack, 'L') != nullptr || std::strchr(TN_casemod_stack, 'U') != nullptr;
}

// Takes the top modifier off the stack; returns it.
char casemod_pop() {
  const char top = TN_casemod_stack[--TN_casemod_depth];
  TN_casemod_stack[TN_casemod_depth] = '\0';
  return top;
}

void casemod_push(char m) {
  if (TN_casemod_depth > CASEMOD_GROW_DEPTH) {
    TN_casemod_stack_size = TN_casemod_depth + 2;
    TN_casemod_stack = static_cast<char*>(
        guarded_realloc(TN_casemod_stack, static_cast<size_t>(TN_casemod_stack_size)));
  }
  TN_casemod_stack[TN_casemod_depth++] = m;
  TN_casemod_stack[TN_casemod_depth] = '\0';
}

int32_t interp_casemod() {
  const lex_pos p = TN_lexer_cursor;
  const bool at_end = p >= TN_lex_buf_end;
  if (!at_end && lex_byte(p) != '\\') fatal_error("panic: INTERPCASEMOD");

  if (at_end || lex_byte(p + 1) == 'E') {
    if (TN_casemod_depth == 0) {
      if (!at_end) TN_lexer_cursor = p + 2;
      TN_lexer_state = lxs::INTERPCONCAT;
      return LEX_RESTART;
    }
    // \E closes every \l and \u, then one \L, \U or \Q
    const char top = casemod_pop();
    if (!at_end && (top == 'L' || top == 'U' || top == 'Q')) {
      TN_lexer_cursor = p + 2;
      TN_lexer_state = lxs::INTERPCONCAT;
    }
    return ')';
  }

  // \L\u and \U\l: the one-character modifier goes inside the other
  if (p + 3 < TN_lex_buf_end) {
    char* m = lex_at(p + 1);
    if ((m[0] == 'L' && m[1] == '\\' && m[2] == 'u') || (m[0] == 'U' && m[1] == '\\' && m[2] == 'l'))
      std::swap(m[0], m[2]);
  }
  const unsigned char m = lex_byte(p + 1);
  if ((m == 'L' || m == 'U') && upper_or_lower_pending()) {
    // \L closes a pending \U and the other way round; m is taken next call
    casemod_pop();
    return ')';
  }
  casemod_push(static_cast<char>(m));
  TN_lexer_state = lxs::INTERPCONCAT;
  queue_ival('(', 0);
  const int32_t op = casemod_op(m);
  TN_lexer_cursor = p + 2;
  queue_ival(tok::FUNC, op);
  if (TN_interp_parts == 0) return LEX_RESTART;
  // never ASSIGNOP: a "=" after the modifier is text
  TN_interp_parts = 0;
  return concat();
}

}  // namespace

int32_t lex_interp_state() {
  switch (TN_lexer_state) {
    case lxs::INTERPCASEMOD:
      return interp_casemod();
    case lxs::INTERPBEGIN:
      return interp_begin();
    case lxs::INTERPENTER:
      return lex_quote_enter();
    case lxs::INTERPSUBSCRIPT:
      if (lex_guess_subscript(TN_lexer_cursor)) {
        TN_lexer_state = lxs::INTERPCODE;
        return LEX_RESTART;
      }
      return interp_close();
    case lxs::INTERPCLOSE:
      return interp_close();
    case lxs::INTERPCONCAT:
      return interp_concat();
    default:
      fatal_error("panic: lex_interp_state");
  }
}
