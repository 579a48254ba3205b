// The tokenizer's dispatcher and its handlers for operators, brackets,
// quotes, numbers and variables. yylex (compiler/lexer.h) is the entry;
// these are the pieces it is made of, shared by compiler/toke*.cpp.
#pragma once

#include <cstdint>

#include "compiler/lexer.h"

// A handler's answer meaning "lex again from the top" (state dispatch and
// token starts anew), unlike LEX_AGAIN, which rescans at the cursor.
constexpr int32_t LEX_RESTART = -3;

// The line of the statement being compiled.
uint32_t lex_current_line();
// Lowers TN_construct_line to the current line.
void lex_note_line();

// Queues a token whose value is 0.
void lex_queue_plain(int32_t token);

// Opens one bracket level, growing the stack whenever the depth reaches
// its size; the entry is the expectation its closing bracket restores.
void lex_bracket_push(int32_t expect);

// The character handlers of the dispatcher; p is at the character and the
// cursor is set to p. Each returns a token, LEX_AGAIN or LEX_RESTART.
int32_t lex_operator(lex_pos p);
int32_t lex_file_test(lex_pos p);   // 0: not a file test
int32_t lex_open_brace(lex_pos brace);
int32_t lex_close_brace(lex_pos brace);
int32_t lex_quote(lex_pos p);
int32_t lex_number(lex_pos p);

// Sigils with no operator expected ($ and @ in every expectation).
int32_t lex_variable(lex_pos p);
// The name scanned by the previous call, as PRIVATEREF or WORD.
int32_t lex_resolve_pending_ident();
