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

// ---- the driver's hooks ----
// Where the driver gets its tokens (yylex) and what it runs on a reduction
// (parse_reduce_action); tests replace them to drive the tables alone.
using parse_token_fn = int32_t (*)();
using parse_action_fn = void (*)(int32_t rule, parse_cell* top);
extern parse_token_fn TN_parse_next_token;
extern parse_action_fn TN_parse_run_action;
// The action of rule r; top is the value of the rule's last right-side
// symbol ($n), so $k is top[k - n]. The result goes to TN_parse_result.
void parse_reduce_action(int32_t rule, parse_cell* top);

// The parse stacks and the globals of the enclosing parse, kept from the
// start of a parse until parse_state_restore at the end of its scope.
struct parse_save_record {
  int16_t* states;
  parse_cell* values;
  int32_t saved_yydebug;
  int32_t saved_syntax_errors;
  int32_t saved_recovering;
  int32_t saved_lookahead;
  uint32_t compile;  // the op list of this parse, closed at its end
  parse_cell saved_result;
  parse_cell saved_token_value;
};
// Entries each parse stack starts with and grows by.
constexpr int32_t PARSE_STACK_STEP = 300;

// ---- starting a sub's compilation ----
// The line on which the sub being compiled began.
extern uint32_t TN_sub_start_line;
// Set by every statement added to a statement list; saved per sub.
extern int32_t TN_pad_recycle_pending;
