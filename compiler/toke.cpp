// The tokenizer's entry: the pending variable name, the dispatch on the
// lexer state and, for ordinary lexing, on the first character.
#include <cstdio>

#include "compiler/lexer.h"
#include "compiler/toke.h"
#include "core/debug.h"
#include "core/messages.h"

// Runs the loop that feeds the parser one token per call. yylex serves a pending variable name
// first, then acts on the lexer state: queued tokens, format lines and interpolation steps have
// their own branches, and the rest goes to dispatch, which picks a handler from the byte at the
// cursor. Handlers report through TN_lexer_cursor, TN_lexer_expect and TN_token_value. LEX_AGAIN
// and LEX_RESTART keep the loop going and are not passed to the parser.
uint32_t TN_construct_line = NO_LINE;

uint32_t lex_current_line() {
  const COP* stmt = TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt;
  return stmt->line;
}

void lex_note_line() {
  const uint32_t line = lex_current_line();
  if (line < TN_construct_line) TN_construct_line = line;
}

void lex_queue_plain(int32_t token) { lex_queue_push(token, parse_cell{}); }

namespace {

bool ordinary_state(int32_t state) {
  return state == lxs::INTERPLITERAL || state == lxs::INTERPCODE || state == lxs::MAINCODE ||
         state == lxs::NOTLEXING;
}

// Dispatch on the character at the cursor; characters that make no token
// are stepped over here.
int32_t dispatch() {
  lex_pos p = TN_lexer_cursor;
  for (;;) {
    const unsigned char c = lex_byte(p);
    TN_lexer_cursor = p;
    int32_t t;
    switch (c) {
      case 0:
        t = lex_buffer_end(p);
        break;
      case 4:
      case 26:
        t = lex_end_of_text();
        break;
      case '\t':
      case 11:
      case '\f':
      case '\r':
      case ' ':
        // Only the local position moves; TN_lexer_token_start stays where yylex put it and may lie
        // on these blanks.
        ++p;
        continue;
      case '\n':
      case '#':
        t = lex_newline_or_comment(p);
        break;
      case '$':
      case '@':
        t = lex_variable(p);
        break;
      case '%':
      case '&':
      case '*':
        // && is an operator whatever is expected, but a single &, % or * is a sigil unless an
        // operator is expected.
        if (c == '&' && lex_byte(p + 1) == '&') {
          t = lex_operator(p);
        } else {
          t = TN_lexer_expect == xp::OPERATOR ? lex_operator(p) : lex_variable(p);
        }
        break;
      case 'x':
        // After a term, x3 is the repetition operator followed by 3, not a word named x3.
        if (TN_lexer_expect == xp::OPERATOR && lex_is_digit(lex_byte(p + 1))) {
          t = lex_operator(p);
        } else {
          t = lex_word(p);
        }
        break;
      default:
        if (lex_is_alpha(c) || c == '_') {
          t = lex_word(p);
        } else if (lex_is_digit(c)) {
          t = lex_number(p);
        } else if ((c > 32 && c < 127)) {
          t = lex_operator(p);
        } else {
          fatal_error("Unrecognized character \\%03o", static_cast<uint32_t>(c));
        }
        break;
    }
    if (t != LEX_AGAIN) return t;
    // A handler that skipped text in the same state rescans at the cursor;
    // one that changed state goes back to the state dispatch.
    if (TN_pending_ident || !ordinary_state(TN_lexer_state)) return LEX_RESTART;
    p = TN_lexer_cursor;
  }
}

}  // namespace

int32_t yylex() {
  for (;;) {
    // Tested before the state, since the name already scanned has to be delivered before any
    // further text.
    if (TN_pending_ident) return lex_resolve_pending_ident();

    int32_t t;
    switch (TN_lexer_state) {
      case lxs::TOKENQUEUED:
        return lex_queue_next();
      case lxs::PICTURELINES: {
        TN_lexer_state = lxs::MAINCODE;
        const lex_pos p = scan_format_lines(TN_lexer_cursor);
        // While the format is still open, its lines end as a statement; otherwise p is handled as
        // the closing brace.
        if (TN_format_bracket) {
          TN_lexer_cursor = p;
          TN_lexer_expect = xp::TERM;
          return ';';
        }
        t = lex_close_brace(p);
        break;
      }
      case lxs::INTERPCONCAT:
      case lxs::INTERPSUBSCRIPT:
      case lxs::INTERPCLOSE:
      case lxs::INTERPBEGIN:
      case lxs::INTERPENTER:
      case lxs::INTERPCASEMOD:
        t = lex_interp_state();
        break;
      default:
        // Saved before it is overwritten: lex_open_brace compares it with TN_last_listop_pos to
        // see whether a brace directly follows a list operator.
        TN_lexer_prev_token_start = TN_lexer_token_start;
        TN_lexer_token_start = TN_lexer_cursor;
        if (TN_debug_flags & dbg::p) {
          const lex_pos len = TN_lex_buf_end - TN_lexer_cursor;
          std::fprintf(stderr, "### Tokener expecting %s at %.*s\n",
                       lex_expect_name(TN_lexer_expect), static_cast<int>(len > 0 ? len : 0),
                       lex_at(TN_lexer_cursor));
        }
        t = dispatch();
        break;
    }
    if (t != LEX_AGAIN && t != LEX_RESTART) return t;
  }
}
