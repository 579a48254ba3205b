// The table-driven LALR(1) driver: default reduction before reading, then
// shift, then look-ahead reduction, else error recovery. Each parse keeps
// its stacks and the enclosing parse's globals in a save record that the
// save stack hands to parse_state_restore when the parse's scope ends.
#include <cstdio>
#include <cstdlib>

#include "compiler/lexer.h"
#include "compiler/op_orphans.h"
#include "compiler/op_pattern.h"
#include "compiler/parse_tables.h"
#include "compiler/parser.h"
#include "core/debug.h"
#include "core/memory.h"
#include "core/savestack.h"
#include "values/gv.h"
#include "values/sv_pending.h"

parse_cell TN_token_value{};
int32_t TN_parse_lookahead = -1;
parse_cell TN_parse_result{};
int32_t TN_parse_recovering = 0;
int32_t TN_parse_syntax_errors = 0;
int32_t yydebug = 0;

parse_token_fn TN_parse_next_token = yylex;
parse_action_fn TN_parse_run_action = parse_reduce_action;

void parse_state_restore(void* arg) {
  auto* rec = static_cast<parse_save_record*>(arg);
  // Still open: the parse failed or a die left it. What no tree took over
  // goes now.
  op_compile_close(rec->compile, true);
  std::free(rec->values);
  std::free(rec->states);
  yydebug = rec->saved_yydebug;
  TN_parse_syntax_errors = rec->saved_syntax_errors;
  TN_parse_recovering = rec->saved_recovering;
  TN_parse_lookahead = rec->saved_lookahead;
  TN_parse_result = rec->saved_result;
  TN_token_value = rec->saved_token_value;
  guarded_free(rec);
}

namespace {

// The look-up of symbol in action/check from base: the entry, or -1.
inline int32_t table_entry(int32_t base, int32_t symbol) {
  const int32_t i = base + symbol;
  if (i < 0 || i >= PARSE_TABLE_SIZE || TN_parse_check[i] != symbol) return -1;
  return TN_parse_action[i];
}

const char* token_name(int32_t token) {
  const char* name = token <= PARSE_MAX_TOKEN ? TN_parse_token_name[token] : nullptr;
  return name ? name : "illegal-symbol";
}

struct parser_run {
  parse_save_record* rec;
  int32_t capacity;
  int32_t top;  // index of the top entry

  // Grows both stacks by a step when the top has reached the last entry;
  // false (reported) when the platform allocator fails.
  bool reserve() {
    if (top < capacity - 1) return true;
    const size_t entries = static_cast<size_t>(capacity) + PARSE_STACK_STEP;
    void* values = std::realloc(rec->values, entries * sizeof(parse_cell));
    if (!values) {
      parse_error_report("Out of memory for yacc stack");
      return false;
    }
    rec->values = static_cast<parse_cell*>(values);
    void* states = std::realloc(rec->states, entries * sizeof(int16_t));
    if (!states) {
      parse_error_report("Out of memory for yacc stack");
      return false;
    }
    rec->states = static_cast<int16_t*>(states);
    capacity = static_cast<int32_t>(entries);
    return true;
  }

  bool push(int32_t state, parse_cell value) {
    if (!reserve()) return false;
    ++top;
    rec->states[top] = static_cast<int16_t>(state);
    rec->values[top] = value;
    return true;
  }

  void read_token(int32_t state) {
    int32_t t = TN_parse_next_token();
    if (t < 0) t = 0;
    TN_parse_lookahead = t;
    if (yydebug)
      std::fprintf(stderr, "yydebug: state %d, reading %d (%s)\n", state, t, token_name(t));
  }

  // Reduces by rule r. Returns 0 after the accepting reduction at end of
  // input, 1 when a push failed, -1 to go on.
  int32_t reduce(int32_t r) {
    const int32_t state = rec->states[top];
    if (yydebug)
      std::fprintf(stderr, "yydebug: state %d, reducing by rule %d (%s)\n", state, r,
                   TN_parse_rule_text[r]);
    const int32_t n = TN_parse_rule_length[r];
    TN_parse_result = n > 0 ? rec->values[top + 1 - n] : parse_cell{};
    TN_parse_run_action(r, &rec->values[top]);
    top -= n;
    const int32_t lhs = TN_parse_lhs[r];
    const int32_t t = rec->states[top];
    if (t == 0 && lhs == 0) {
      if (yydebug)
        std::fprintf(stderr, "yydebug: after reduction, shifting from state 0 to state %d\n",
                     PARSE_FINAL_STATE);
      if (!push(PARSE_FINAL_STATE, TN_parse_result)) return 1;
      if (TN_parse_lookahead < 0) read_token(PARSE_FINAL_STATE);
      return TN_parse_lookahead == 0 ? 0 : -1;
    }
    int32_t next = -1;
    if (const int32_t base = TN_parse_goto_index[lhs]) next = table_entry(base, t);
    if (next < 0) next = TN_parse_goto_default[lhs];
    if (yydebug)
      std::fprintf(stderr, "yydebug: after reduction, shifting from state %d to state %d\n", t,
                   next);
    return push(next, TN_parse_result) ? -1 : 1;
  }

  // Error recovery: 1 to abort, -1 to go on.
  int32_t recover() {
    if (TN_parse_recovering == 0) {
      parse_error_report("syntax error");
      ++TN_parse_syntax_errors;
    }
    if (TN_parse_recovering < 3) {
      TN_parse_recovering = 3;
      for (;;) {
        const int32_t s = rec->states[top];
        int32_t target = -1;
        if (const int32_t base = TN_parse_shift_index[s])
          target = table_entry(base, PARSE_ERROR_TOKEN);
        if (target >= 0) {
          if (yydebug)
            std::fprintf(stderr, "yydebug: state %d, error recovery shifting to state %d\n", s,
                         target);
          return push(target, TN_token_value) ? -1 : 1;
        }
        if (yydebug) std::fprintf(stderr, "yydebug: error recovery discarding state %d\n", s);
        if (top == 0) return 1;
        --top;
      }
    }
    if (TN_parse_lookahead == 0) return 1;
    if (yydebug)
      std::fprintf(stderr, "yydebug: state %d, error recovery discards token %d (%s)\n",
                   rec->states[top], TN_parse_lookahead, token_name(TN_parse_lookahead));
    TN_parse_lookahead = -1;
    return -1;
  }

  int32_t run() {
    for (;;) {
      const int32_t s = rec->states[top];
      int32_t rule = TN_parse_default_reduction[s];
      if (rule == 0) {
        if (TN_parse_lookahead < 0) read_token(s);
        const int32_t la = TN_parse_lookahead;
        int32_t target = -1;
        if (const int32_t base = TN_parse_shift_index[s]) target = table_entry(base, la);
        if (target >= 0) {
          if (yydebug)
            std::fprintf(stderr, "yydebug: state %d, shifting to state %d\n", s, target);
          if (!push(target, TN_token_value)) return 1;
          TN_parse_lookahead = -1;
          if (TN_parse_recovering > 0) --TN_parse_recovering;
          continue;
        }
        if (const int32_t base = TN_parse_reduce_index[s]) rule = table_entry(base, la);
        if (rule <= 0) {
          const int32_t r = recover();
          if (r >= 0) return r;
          continue;
        }
      }
      const int32_t r = reduce(rule);
      if (r >= 0) return r;
    }
  }
};

}  // namespace

int32_t parse_program() {
  auto* rec = static_cast<parse_save_record*>(guarded_malloc(sizeof(parse_save_record)));
  rec->states = nullptr;
  rec->values = nullptr;
  rec->saved_yydebug = yydebug;
  rec->saved_syntax_errors = TN_parse_syntax_errors;
  rec->saved_recovering = TN_parse_recovering;
  rec->saved_lookahead = TN_parse_lookahead;
  rec->saved_result = TN_parse_result;
  rec->saved_token_value = TN_token_value;
  rec->compile = op_compile_open();
  save_cleanup_call(parse_state_restore, rec);
  const int32_t errors_before = TN_compile_error_count;

  if (const char* env = std::getenv("YYDEBUG"); env && lex_is_digit(static_cast<unsigned char>(*env)))
    yydebug = *env - '0';
  TN_parse_syntax_errors = 0;
  TN_parse_recovering = 0;
  TN_parse_lookahead = -1;

  rec->values = static_cast<parse_cell*>(std::malloc(PARSE_STACK_STEP * sizeof(parse_cell)));
  rec->states = static_cast<int16_t*>(std::malloc(PARSE_STACK_STEP * sizeof(int16_t)));
  if (!rec->values || !rec->states) {
    parse_error_report("Out of memory for yacc stack");
    return 1;
  }
  // %! named in this compile loads Errno.tm once the compile is done.
  save_i32_slot(&TN_errno_load_wanted);
  TN_errno_load_wanted = 0;
  parser_run p{rec, PARSE_STACK_STEP, 0};
  rec->states[0] = 0;
  rec->values[0] = parse_cell{};
  const int32_t result = p.run();
  if (result == 0 && TN_parse_syntax_errors == 0) {
    // Loading Errno compiles a file of its own, which sets the results of
    // an eval's compile: this compile's are kept across it.
    OP* const eval_root = TN_eval_root_op;
    OP* const eval_first = TN_eval_first_op;
    gv_load_errno_if_wanted();
    TN_eval_root_op = eval_root;
    TN_eval_first_op = eval_first;
  }
  // A clean parse: its ops belong to the trees built.
  if (result == 0 && TN_parse_syntax_errors == 0 && TN_compile_error_count == errors_before)
    op_compile_close(rec->compile, false);
  return result;
}
