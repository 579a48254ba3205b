// Keyword actions that look at what follows the word: do, sort, open,
// chmod and umask, for and foreach, eval.
#include <cstring>

#include "compiler/keywords.h"
#include "compiler/lex_words.h"
#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/parser.h"
#include "compiler/toke.h"
#include "core/messages.h"

namespace {

// Decides how a word is lexed by peeking at the text behind it, before the argument has been
// tokenized. The actions skip blanks, test the next byte or word, and may queue a name, warn or
// stop compilation. They then leave the op type or line, the expectation and the cursor for the
// next yylex call, through token_with or the shared list and unary operator helpers.
int32_t token_with(int32_t token, int32_t value, int32_t expect, lex_pos p) {
  TN_token_value.opval = nullptr;
  TN_token_value.ival = value;
  TN_lexer_expect = expect;
  TN_lexer_cursor = p;
  return token;
}

bool word_start(unsigned char c) { return lex_is_alpha(c) || c == '_'; }

}  // namespace

int32_t lex_kw_do(lex_pos s) {
  const lex_pos t = lex_skip_blanks(s);
  // TERMBLOCK makes lex_open_brace push OPERATOR, so in do { 1 } + 2 the + is read as an operator
  // after the closing brace.
  if (lex_byte(t) == '{') return token_with(tok::DO, 0, xp::TERMBLOCK, t);
  lex_pos after = t;
  if (lex_byte(t) != '\'') after = lex_queue_word(t, tok::WORD, false, true, false);
  return token_with(tok::DO, 0, xp::TERM, after);
}

int32_t lex_kw_sort(lex_pos s) {
  lex_comma_after_listop(s, "sort", "subroutine name");
  lex_pos t = lex_skip_blanks(s);
  if (lex_byte(t) == ';' || lex_byte(t) == ')') fatal_error("sort is now a reserved word");
  // Set before the word is queued, because the queue hands back the expectation it found: after
  // the name in sort by_num @list a term follows.
  TN_lexer_expect = xp::TERM;
  t = lex_queue_word(t, tok::WORD, true, true, false);
  return lex_list_operator(OP_sort, xp::REF, t);
}

int32_t lex_kw_open(lex_pos s) {
  const lex_pos t = lex_skip_blanks(s);
  if (word_start(lex_byte(t))) {
    lex_pos u = t;
    while (lex_is_word(lex_byte(u))) ++u;
    // Measured before the blanks are skipped, so open FH || die reports FH with length 2.
    const int len = static_cast<int>(u - t);
    while (lex_byte(u) == ' ' || lex_byte(u) == '\t') ++u;
    const unsigned char c = lex_byte(u);
    // The test for zero is needed because strchr also finds the terminating NUL of its string.
    if (c && std::strchr("|&*+-=!?:.", c)) {
      const char* word = lex_at(t);
      warn_message("Precedence problem: open %.*s should be open(%.*s)", len, word, len, word);
    }
  }
  return lex_list_operator(OP_open, xp::TERM, t);
}

int32_t lex_kw_mode(int32_t k, lex_pos s) {
  if (TN_warnings_on) {
    lex_pos t = s;
    while (lex_is_space(lex_byte(t)) || lex_byte(t) == '(') ++t;
    const unsigned char c = lex_byte(t);
    // chmod 755 passes decimal 755, which is octal 1363; a leading 0 makes the literal octal.
    if (lex_is_digit(c) && c != '0')
      lex_warn_syntax(k == KEY_chmod ? "chmod: mode argument is missing initial 0"
                                     : "umask: argument is missing initial 0");
  }
  if (k == KEY_chmod) return lex_list_operator(OP_chmod, xp::TERM, s);
  return lex_named_unary(OP_umask, s);
}

int32_t lex_kw_for(lex_pos s) {
  // Read before blanks are skipped, so the token keeps the line of the word itself.
  const int32_t line = static_cast<int32_t>(lex_current_line());
  const lex_pos t = lex_skip_blanks(s);
  if (TN_lexer_expect == xp::STATE && word_start(lex_byte(t))) {
    lex_pos v = t;
    // Steps over my in for my $i, leaving v at the $. A word at v, as in for my i or for i, is an
    // error.
    if (TN_lex_buf_end - v >= 3 && lex_byte(v) == 'm' && lex_byte(v + 1) == 'y' &&
        lex_is_space(lex_byte(v + 2))) {
      v += 2;
      while (lex_is_space(lex_byte(v))) ++v;
    }
    if (word_start(lex_byte(v))) fatal_error("Missing $ on loop variable");
  }
  return token_with(tok::FOR, line, xp::TERM, t);
}

int32_t lex_kw_eval(lex_pos s) {
  const lex_pos t = lex_skip_blanks(s);
  const unsigned char c = lex_byte(t);
  TN_last_uniop_pos = TN_lexer_token_start;
  // Only the stores matter here, hence token 0. The cursor goes to s, so the blanks are passed
  // over again.
  token_with(0, OP_entereval, c == '{' ? xp::TERMBLOCK : xp::TERM, s);
  return c == '(' ? tok::FUNC1 : tok::UNIOP;
}
