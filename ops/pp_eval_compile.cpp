// The compile step shared by string eval, require, do FILE and pattern code
// blocks: the compiler's sub, pad and package state is saved for the
// opening scope and the text is parsed as an eval body.
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/op_tables.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tree.h"
#include "compiler/pad.h"
#include "compiler/parser.h"
#include "core/callsub.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/op_dump.h"
#include "core/savestack.h"
#include "core/switches.h"
#include "core/stacks.h"
#include "ops/pp_block.h"
#include "ops/pp_eval.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_readline.h"
#include "values/sv_set.h"


uint32_t TN_eval_seq = 0;

namespace {

SV* eval_error_sv() { return sv_gv(TN_eval_error_glob)->GP->SV; }

// A new code value with an empty pad becomes the sub being compiled; the
// old compile state comes back at scope exit.
void begin_eval_sub(bool outer_visible) {
  save_i32_slot(&TN_pad_scan_index);
  save_svptr_slot(reinterpret_cast<SV**>(&TN_pad_slots));
  save_avptr_slot(&TN_current_pad);
  save_avptr_slot(&TN_pad_names);
  save_i32_slot(&TN_pad_name_fill);
  save_i32_slot(&TN_pad_intro_first);
  save_i32_slot(&TN_pad_intro_last);
  save_svptr_slot(reinterpret_cast<SV**>(&TN_compiling_sub));

  CV* outside = TN_compiling_sub;
  CV* cv = pad_begin_compiling_sub();
  if (outer_visible && outside) {
    ++outside->REFCNT;
    sv_cv(cv)->OUTSIDE = outside;
  }
  save_release_scalar(cv);
}

// The EVAL entry of a failed compile is popped, restoring from it.
void pop_failed_entry() {
  const context_entry* cx = pp_block_pop();
  TN_current_match = cx->old_match;
  TN_eval_state = cx->eval.old_eval_state;
  TN_eval_root_op = cx->eval.old_eval_root;
}

void record_sep_to_default() {
  if (TN_record_sep) sv_release(TN_record_sep);
  TN_record_sep = TN_record_sep_default;
  if (TN_record_sep) ++TN_record_sep->REFCNT;
}

}  // namespace

OP* eval_compile_text(uint8_t want, OP** root_out) {
  OP* const caller = TN_current_op;
  TN_eval_state = EVAL_INSIDE;
  mark_push(TN_argstack_top);

  begin_eval_sub(caller->type != OP_require);

  if (TN_current_stmt && TN_current_stmt->stash != TN_current_package) {
    save_hvptr_slot(&TN_current_package);
    TN_current_package = TN_current_stmt->stash;
  }
  save_avptr_slot(&TN_begin_subs);
  TN_begin_subs = av_create();
  save_release_scalar(TN_begin_subs);

  TN_eval_root_op = nullptr;
  // The enclosing compile (a BEGIN block's eval) keeps its own count.
  save_int_slot(&TN_compile_error_count);
  TN_compile_error_count = 0;
  TN_current_stmt = &TN_compiling_stmt;
  TN_compiling_stmt.arybase = 0;
  if (TN_record_sep) sv_release(TN_record_sep);
  TN_record_sep = sv_new_bytes("\n", 1);

  if (caller->flags & opf::SPECIAL)
    TN_eval_state |= EVAL_KEEPS_ERROR;
  else
    sv_set_text(eval_error_sv(), "");

  // An assignment's parked right side from a compile that died is gone
  // with that compile's ops.
  TN_eval_first_op = nullptr;
  // Tokens a compile leaves queued, when it fails or a die leaves it, hold
  // ops its end frees: the scope exit drops them on either way out.
  save_i32_slot(&TN_queue_count);
  const int32_t parsed = parse_program();
  if (parsed != 0 || TN_compile_error_count != 0 || !TN_eval_root_op) {
    TN_current_op = caller;
    if (TN_eval_root_op) {
      op_tree_free(TN_eval_root_op);
      TN_eval_root_op = nullptr;
    }
    TN_eval_first_op = nullptr;
    const int32_t position = mark_pop();
    if (!root_out) {
      pop_failed_entry();
      return_stack_pop();
    }
    lex_finish();
    scope_exit();

    int32_t len = 0;
    const char* error = sv_string_of(eval_error_sv(), &len);
    if (caller->type == OP_require) {
      if (len == 0) return die_unwind("Compilation failed in require");
      return die_unwind("%s", error);
    }
    if (root_out) {
      // The pattern's code block: its compiler reports the failure.
      pop_failed_entry();
      return nullptr;
    }
    // A failure reported only on standard error (a strict-variables
    // error) must still show in $@, or the eval would look successful.
    if (len == 0) sv_set_text(eval_error_sv(), "Compilation error\n");
    record_sep_to_default();
    SV** top = argstack_room(TN_argstack_base + position, 1);
    *++top = &TN_sv_undef;
    TN_argstack_top = top;
    return caller->next;
  }

  record_sep_to_default();
  TN_compiling_stmt.line = 0;
  if (root_out) {
    *root_out = TN_eval_root_op;
    cv_body* body = sv_cv(TN_compiling_sub);
    if (body->OUTSIDE) {
      CV* outside = body->OUTSIDE;
      body->OUTSIDE = nullptr;
      sv_release(outside);
    }
  } else {
    save_op_tree_release(TN_eval_root_op);
  }
  if (want == CXW_VOID)
    op_ctx_void(TN_eval_root_op);
  else if (want == CXW_LIST)
    op_ctx_list(TN_eval_root_op);
  else
    op_ctx_scalar(TN_eval_root_op);
  if (TN_debug_flags & dbg::x) dump_eval_root();

  if ((TN_debugger_flags & 0x8) && caller->type == OP_require) {
    if (CV* postponed = get_sub_by_name("DB::postponed", false)) {
      mark_push(TN_argstack_top);
      TN_argstack_top = argstack_room(TN_argstack_top, 1);
      argstack_push(TN_compiling_stmt.filegv ? static_cast<SV*>(TN_compiling_stmt.filegv)
                                             : &TN_sv_undef);
      call_sub(postponed, callf::DISCARD);
    }
  }

  sv_cv(TN_compiling_sub)->DEPTH = 1;
  TN_argstack_top = TN_argstack_base + mark_pop();
  TN_current_op = caller;
  return TN_eval_first_op;
}

void eval_save_source_lines(AV* lines, SV* text) {
  int32_t len = 0;
  const char* p = sv_string_of(text, &len);
  const char* const end = p + len;
  int32_t index = 1;
  while (p < end) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* stop = nl ? static_cast<const char*>(nl) + 1 : end;
    SV* line = sv_create(0);
    sv_raise_type(line, SVt_PVMG);
    sv_set_bytes(line, p, static_cast<size_t>(stop - p));
    av_store_index(lines, index++, line);
    p = stop;
  }
}

void eval_save_hints() {
  if (TN_hint_bits & hint::LOCALIZE_HH)
    hints_save_hash();
  else
    save_hints();
}

bool eval_needs_own_loop() { return TN_top_env && TN_top_env->must_catch == 1; }
