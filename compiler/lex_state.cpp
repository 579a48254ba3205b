// The lexer state and the start of a compile unit: lex_begin saves the
// state of the enclosing unit on the save stack, so that the exit of the
// scope around it puts the enclosing unit back exactly.
#include <cstdio>
#include <cstring>
#include <vector>

#include "compiler/lexer.h"
#include "core/pipe.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/switches.h"
#include "values/sv_pending.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"

int32_t TN_lexer_state = lxs::NOTLEXING;
int32_t TN_lexer_expect = xp::STATE;
SV* TN_lex_line = nullptr;
lex_pos TN_lexer_cursor = 0;
lex_pos TN_lex_buf_end = 0;
lex_pos TN_line_start = 0;
lex_pos TN_lexer_token_start = 0;
lex_pos TN_lexer_prev_token_start = 0;
char TN_token_text[TOKEN_TEXT_SIZE] = {};
int32_t TN_bracket_depth = 0;
char* TN_bracket_stack = nullptr;
int32_t TN_bracket_stack_size = 0;
char* TN_casemod_stack = nullptr;
int32_t TN_casemod_stack_size = 0;
int32_t TN_casemod_depth = 0;
int32_t TN_interp_parts = 0;
int32_t TN_interp_join = 0;
int32_t TN_fake_bracket = 0;
int32_t TN_format_bracket = 0;
int32_t TN_interp_saved_state = 0;
int32_t TN_interp_pending_type = 0;
OP* TN_interp_pending_op = nullptr;
int32_t TN_interp_op_type = 0;
PMOP* TN_interp_pattern_op = nullptr;
SV* TN_scanned_text = nullptr;
SV* TN_scanned_replacement = nullptr;
OP* TN_scanned_op = nullptr;
int32_t TN_queue_types[TOKEN_QUEUE_SIZE] = {};
parse_cell TN_queue_values[TOKEN_QUEUE_SIZE] = {};
int32_t TN_queue_count = 0;
int32_t TN_deferred_state = 0;
int32_t TN_deferred_expect = 0;
lex_pos TN_last_uniop_pos = -1;
lex_pos TN_last_listop_pos = -1;
uint16_t TN_last_op_type = 0;
int32_t TN_string_open_delim = 0;
int32_t TN_string_close_delim = 0;
int32_t TN_string_start_line = 0;
int32_t TN_string_end_line = 0;
AV* TN_source_filters = nullptr;
int32_t TN_preamble_done = 0;

const char* lex_expect_name(int32_t expect) {
  static const char* const names[] = {"OPERATOR", "TERM", "REF", "STATE", "BLOCK", "TERMBLOCK"};
  if (expect < 0 || expect > xp::TERMBLOCK) return "UNKNOWN";
  return names[expect];
}

namespace {


void* expect_arg(int32_t expect) { return reinterpret_cast<void*>(static_cast<intptr_t>(expect)); }
int32_t arg_expect(void* arg) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(arg)); }

}  // namespace

namespace {

struct saved_word {
  void* slot;
  unsigned char bytes[sizeof(void*)];
};

void restore_word(void* arg) {
  auto* rec = static_cast<saved_word*>(arg);
  std::memcpy(rec->slot, rec->bytes, sizeof rec->bytes);
  guarded_free(rec);
}

}  // namespace

void lex_save_word_at(void* slot) {
  auto* rec = static_cast<saved_word*>(guarded_malloc(sizeof(saved_word)));
  rec->slot = slot;
  std::memcpy(rec->bytes, slot, sizeof rec->bytes);
  save_cleanup_call(restore_word, rec);
}

void lex_free_bracket_stack(void*) {
  guarded_free(TN_bracket_stack);
  TN_bracket_stack = nullptr;
}

void lex_free_casemod_stack(void*) {
  guarded_free(TN_casemod_stack);
  TN_casemod_stack = nullptr;
}

namespace {

// The streams saved by the lex_begin scopes still open, innermost last. A
// stream closed (at its unit's end of input, even while a unit it started
// runs) or handed over is struck out: no scope exit brings it back.
std::vector<FILE*>& saved_inputs() {
  static auto* list = new std::vector<FILE*>();
  return *list;
}

void forget_saved_input(FILE* stream) {
  for (FILE*& saved : saved_inputs())
    if (saved == stream) saved = nullptr;
}

}  // namespace

void lex_stream_handed_over(FILE* stream) { forget_saved_input(stream); }

void lex_close_stream(FILE* stream, bool via_pipe) {
  if (!stream) return;
  if (stream != stdin) forget_saved_input(stream);
  if (stream == stdin) {
    std::clearerr(stream);
  } else if (via_pipe) {
    pipe_close(stream);
  } else {
    std::fclose(stream);
  }
}

void lex_restore_input(void*) {
  auto& saved = saved_inputs();
  FILE* old = nullptr;
  if (!saved.empty()) {
    old = saved.back();
    saved.pop_back();
  }
  if (TN_script_stream && TN_script_stream != old) lex_close_stream(TN_script_stream, false);
  TN_script_stream = old;
}

void lex_undo_expect(void* saved) { TN_lexer_expect = arg_expect(saved); }

void lex_undo_deferred_expect(void* saved) { TN_deferred_expect = arg_expect(saved); }

void lex_begin(SV* line) {
  save_i32_slot(&TN_interp_join);
  save_i32_slot(&TN_bracket_depth);
  save_i32_slot(&TN_fake_bracket);
  // A unit started inside a format's argument line, or one that dies in
  // the middle of a format, must not leave its format state to the other.
  save_i32_slot(&TN_format_bracket);
  save_i32_slot(&TN_casemod_depth);
  save_i32_slot(&TN_interp_parts);
  save_i32_slot(&TN_lexer_state);
  lex_save_word(&TN_interp_pattern_op);
  save_i32_slot(&TN_interp_op_type);
  if (TN_current_stmt) save_i32_slot(reinterpret_cast<int32_t*>(&TN_current_stmt->line));
  lex_save_word(&TN_lexer_cursor);
  lex_save_word(&TN_lex_buf_end);
  lex_save_word(&TN_lexer_token_start);
  lex_save_word(&TN_lexer_prev_token_start);
  lex_save_word(&TN_line_start);
  save_svptr_slot(&TN_lex_line);
  save_charptr_slot(&TN_bracket_stack);
  save_i32_slot(&TN_bracket_stack_size);
  save_charptr_slot(&TN_casemod_stack);
  save_i32_slot(&TN_casemod_stack_size);
  saved_inputs().push_back(TN_script_stream);
  save_cleanup_call(lex_restore_input, TN_script_stream);
  save_svptr_slot(&TN_scanned_text);
  save_i32_slot(&TN_deferred_state);
  save_svptr_slot(&TN_scanned_replacement);
  save_cleanup_call(lex_undo_expect, expect_arg(TN_lexer_expect));
  save_cleanup_call(lex_undo_deferred_expect, expect_arg(TN_lexer_expect));

  TN_lexer_state = lxs::MAINCODE;
  TN_deferred_state = 0;
  TN_lexer_expect = xp::STATE;
  TN_bracket_depth = 0;
  TN_fake_bracket = 0;
  TN_format_bracket = 0;
  TN_bracket_stack_size = 120;
  TN_bracket_stack = static_cast<char*>(guarded_malloc(static_cast<size_t>(TN_bracket_stack_size)));
  save_cleanup_call(lex_free_bracket_stack, nullptr);
  TN_casemod_stack_size = 12;
  TN_casemod_stack = static_cast<char*>(guarded_malloc(static_cast<size_t>(TN_casemod_stack_size)));
  TN_casemod_stack[0] = '\0';
  save_cleanup_call(lex_free_casemod_stack, nullptr);
  TN_casemod_depth = 0;
  TN_interp_join = 0;
  TN_interp_parts = 0;
  TN_scanned_text = nullptr;
  TN_scanned_replacement = nullptr;
  TN_interp_pattern_op = nullptr;
  TN_interp_op_type = 0;

  // The unit's own copy, released when the unit ends, where the given
  // value must not be changed (read-only) or would gain the closing text
  // without being a temporary.
  bool owned = false;
  if (!line || (!(line->FLAGS & POK) && !sv_defined_bits(line))) {
    // No text (require and do FILE start from an undefined temporary).
    line = sv_new_bytes("", 0);
    owned = true;
  } else if (!(line->FLAGS & POK)) {
    line = sv_new_copy(line);
    sv_plain_string(line);
    owned = true;
  }
  const size_t len = static_cast<size_t>(sv_CUR(line));
  const bool needs_close = len > 0 && sv_PV(line)[len - 1] != ';';
  if (!owned && ((line->FLAGS & READONLY) || (needs_close && !(line->FLAGS & TEMP)))) {
    line = sv_new_bytes(sv_PV(line), len);
    owned = true;
  }
  if (owned) save_release_scalar(line);
  if (needs_close) sv_append_bytes(line, "\n;", 2);
  line->FLAGS &= ~TEMP;
  TN_lex_line = line;

  TN_lexer_cursor = TN_line_start = TN_lexer_token_start = TN_lexer_prev_token_start = 0;
  TN_lex_buf_end = static_cast<lex_pos>(sv_CUR(line));

  if (TN_record_sep) sv_release(TN_record_sep);
  TN_record_sep = sv_new_bytes("\n", 1);
  TN_script_stream = nullptr;
}

void lex_finish() { TN_extract_script = 0; }
