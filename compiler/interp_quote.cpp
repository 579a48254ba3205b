// Entering and leaving a quoted construct: a literal text or a finished op
// reaches the parser as one THING; an interpolating text becomes the line
// buffer of a sub-lexer inside a scope of its own, whose exit puts the
// outer lexer back.
#include <cstring>

#include "compiler/interp.h"
#include "compiler/lexer.h"
#include "compiler/op_build.h"
#include "compiler/opcodes.h"
#include "compiler/scan_text.h"
#include "core/memory.h"
#include "core/savestack.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

constexpr int32_t BRACKET_STACK_START = 120;
constexpr int32_t CASEMOD_STACK_START = 12;


COP* current_stmt() { return TN_current_stmt ? TN_current_stmt : &TN_compiling_stmt; }

// The line buffer becomes text; every position goes to its start.
void take_buffer(SV* text) {
  TN_lex_line = text;
  TN_lexer_cursor = TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
  TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(text));
}

void clear_interp_counts() {
  TN_interp_join = 0;
  TN_bracket_depth = 0;
  TN_fake_bracket = 0;
  TN_casemod_depth = 0;
  TN_interp_parts = 0;
  TN_casemod_stack[0] = '\0';
}

bool is_pattern_type(int32_t type) {
  return type == OP_match || type == OP_qr || type == OP_subst;
}

}  // namespace

int32_t lex_quote_start() {
  const int32_t type = TN_token_value.ival;
  if (type == 0) {
    // the scanner built the whole op (<FH>)
    TN_token_value.opval = TN_scanned_op;
    TN_scanned_op = nullptr;
    return tok::THING;
  }
  if (type == OP_const || type == OP_readline) {
    SV* sv = lex_unescape_single(TN_scanned_text);
    if (sv_kind(sv) == SVt_PVIV) {
      SV* plain = sv_new_bytes(sv_PV(sv), static_cast<size_t>(sv_CUR(sv)));
      sv_release(sv);
      sv = plain;
    }
    TN_token_value.opval = op_make_sv(type, 0, sv);
    TN_scanned_text = nullptr;
    return tok::THING;
  }
  TN_interp_saved_state = TN_lexer_state;
  TN_interp_pending_type = type;
  TN_interp_pending_op = TN_scanned_op;
  TN_lexer_state = lxs::INTERPENTER;
  TN_lexer_expect = xp::TERM;
  if (TN_interp_pending_op) {
    TN_token_value.opval = TN_interp_pending_op;
    TN_scanned_op = nullptr;
    return tok::PMFUNC;
  }
  TN_token_value.ival = type;
  return tok::FUNC;
}

int32_t lex_quote_enter() {
  scope_enter_at("toke", __LINE__);
  TN_lexer_state = TN_interp_saved_state;

  save_i32_slot(&TN_interp_join);
  save_i32_slot(&TN_bracket_depth);
  save_i32_slot(&TN_fake_bracket);
  save_i32_slot(&TN_casemod_depth);
  save_i32_slot(&TN_interp_parts);
  save_i32_slot(&TN_lexer_state);
  lex_save_word(&TN_interp_pattern_op);
  save_i32_slot(&TN_interp_op_type);
  COP* stmt = current_stmt();
  static_assert(sizeof stmt->line == sizeof(int32_t));
  save_i32_slot(reinterpret_cast<int32_t*>(&stmt->line));
  lex_save_word(&TN_lexer_cursor);
  // Saved with the other positions: when a parse error makes an enclosing
  // block's scope exit unwind this one, the outer buffer comes back with
  // its own end, not the construct's.
  lex_save_word(&TN_lex_buf_end);
  lex_save_word(&TN_lexer_token_start);
  lex_save_word(&TN_lexer_prev_token_start);
  lex_save_word(&TN_line_start);
  // Positions of the outer buffer mean nothing in the construct's own.
  lex_save_word(&TN_last_uniop_pos);
  lex_save_word(&TN_last_listop_pos);
  save_svptr_slot(&TN_lex_line);
  save_charptr_slot(&TN_bracket_stack);
  save_i32_slot(&TN_bracket_stack_size);
  save_charptr_slot(&TN_casemod_stack);
  save_i32_slot(&TN_casemod_stack_size);

  SV* text = TN_scanned_text;
  TN_scanned_text = nullptr;
  take_buffer(text);
  save_release_scalar(text);

  TN_bracket_stack_size = BRACKET_STACK_START;
  TN_bracket_stack = static_cast<char*>(guarded_malloc(static_cast<size_t>(BRACKET_STACK_START)));
  save_cleanup_call(lex_free_bracket_stack, nullptr);
  TN_casemod_stack_size = CASEMOD_STACK_START;
  TN_casemod_stack = static_cast<char*>(guarded_malloc(static_cast<size_t>(CASEMOD_STACK_START)));
  save_cleanup_call(lex_free_casemod_stack, nullptr);
  clear_interp_counts();
  TN_last_uniop_pos = TN_last_listop_pos = -1;
  TN_lexer_state = lxs::INTERPCONCAT;

  // messages inside the construct name the line where it began
  stmt->line = static_cast<uint32_t>(TN_string_start_line);

  TN_interp_op_type = TN_interp_pending_type;
  TN_interp_pattern_op =
      is_pattern_type(TN_interp_pending_type) ? static_cast<PMOP*>(TN_interp_pending_op) : nullptr;
  return '(';
}

int32_t lex_quote_leave() {
  if (TN_interp_parts++ == 0) {
    // nothing was delivered: the construct is the empty string
    TN_lexer_expect = xp::OPERATOR;
    TN_token_value.opval = op_make_sv(OP_const, 0, sv_new_bytes("", 0));
    return tok::THING;
  }
  if (TN_casemod_depth > 0) {
    TN_lexer_state = lxs::INTERPCASEMOD;
    return yylex();
  }
  if (TN_scanned_replacement && (TN_interp_op_type == OP_subst || TN_interp_op_type == OP_trans)) {
    SV* repl = TN_scanned_replacement;
    TN_scanned_replacement = nullptr;
    take_buffer(repl);
    save_release_scalar(repl);
    TN_interp_pattern_op = nullptr;
    clear_interp_counts();
    if (repl->FLAGS & SCAN_TEXT_IS_CODE) {
      // s///e: the replacement is an expression
      TN_lexer_state = lxs::INTERPCODE;
      TN_interp_parts = 1;
    } else {
      TN_lexer_state = lxs::INTERPCONCAT;
    }
    return ',';
  }
  scope_exit_at("toke", __LINE__);
  TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(TN_lex_line));
  TN_lexer_expect = xp::OPERATOR;
  return ')';
}
