// The parser: the table-driven driver over the generated grammar tables,
// its error reporter, and the start of a sub's compilation.
#pragma once

#include <cstdint>

#include "compiler/tokens.h"

// Parses the current compile unit to its end: 0 accepted, 1 aborted.
int32_t parse_program();
// Reports a counted compile error with its position and context; returns null.
OP* parse_error_report(const char* message);
// Reports a message in the same form, as a warning (not counted).
void lex_warn_syntax(const char* message);
// Scope-exit hook of every parse: restores the saved parser globals.
void parse_state_restore(void* record);
// "Use of "do" to call subroutines is deprecated".
void parse_warn_do_sub();
// Starts compiling a new sub (or format); returns the save-stack floor.
int32_t begin_subroutine_compile(int32_t is_format, int32_t flags);

extern int32_t TN_parse_lookahead;   // -1: none
extern parse_cell TN_parse_result;
extern int32_t TN_parse_recovering;
extern int32_t TN_parse_syntax_errors;
extern int32_t yydebug;
