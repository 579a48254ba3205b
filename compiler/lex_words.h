// The word handler of the tokenizer (lex_word in compiler/lexer.h) and the
// actions of the built-in words, shared by compiler/toke_words*.cpp and
// compiler/toke_kw*.cpp.
#pragma once

#include <cstdint>

#include "compiler/lexer.h"

// The word being lexed: it sits in TN_token_text.
struct lex_word_state {
  lex_pos start;     // where the word began (the token start)
  lex_pos after;     // the position after the word as scanned (s)
  int32_t length;    // bytes of the word in TN_token_text
  GV* gv;            // the override's glob, or the package glob kept by the lock rule
  bool have_gv;      // gv is already resolved: the bareword resolution keeps it
  bool core_global;  // the override comes from CORE::GLOBAL
};

// A keyword action's answer meaning "resolve the word as a bareword".
constexpr int32_t LEX_BAREWORD = -4;

// The action of built-in word number k (positive) for the word w; returns
// a token or LEX_BAREWORD.
int32_t lex_keyword_action(int32_t k, lex_word_state& w);

// The bareword resolution of the word w: names, sub calls with their
// prototypes, indirect objects, handles and the strict-subs check.
int32_t lex_bareword(lex_word_state& w);

// ---- pieces of the keyword actions (compiler/toke_kw*.cpp) ----
// A named unary operator of op type op with the cursor at p.
int32_t lex_named_unary(int32_t op, lex_pos p);
// sub, format and the five special block names (AUTOLOAD BEGIN DESTROY
// END INIT) at statement start.
int32_t lex_kw_declaration(int32_t k, lex_word_state& w);
int32_t lex_kw_my(lex_pos s);
int32_t lex_kw_use(bool is_use, lex_pos s);
int32_t lex_kw_require(lex_pos s);
// q qq qx m qr s tr y.
int32_t lex_kw_quote(int32_t k, lex_pos s);
int32_t lex_kw_qw(lex_pos s);
// __FILE__ __LINE__ __PACKAGE__.
int32_t lex_kw_constant(int32_t k, lex_pos s);
// The keyword actions that check their arguments or queue a word.
int32_t lex_kw_do(lex_pos s);
int32_t lex_kw_sort(lex_pos s);
int32_t lex_kw_open(lex_pos s);
int32_t lex_kw_mode(int32_t k, lex_pos s);
int32_t lex_kw_for(lex_pos s);
int32_t lex_kw_eval(lex_pos s);

// Puts the token at the bottom of the queue (the parser sees it after the
// tokens already queued), entering TOKENQUEUED when the queue was empty.
void lex_queue_bottom(int32_t token, parse_cell value);
// Sets the name of the sub being compiled.
void lex_set_compiling_sub_name(const char* name);
