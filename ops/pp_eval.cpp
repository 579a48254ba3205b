// String eval and block eval: entering with an EVAL entry, leaving with the
// results shaped by the eval's want, and $@ cleared on success.
#include <cstdio>
#include <cstring>

#include "compiler/lexer.h"
#include "compiler/op_block.h"
#include "compiler/pad.h"
#include "core/taint.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "ops/pp.h"
#include "ops/pp_block.h"
#include "ops/pp_conventions.h"
#include "ops/pp_eval.h"
#include "sys/io.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/method.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Runs string and block evals as pairs of ops: entering opens a scope and pushes a return op and
// an EVAL entry, and leaving takes them off and shapes the results. The entry keeps the outer eval
// state, which the leaving op puts back. A string eval also begins the lexer and compiles its text
// under a numbered source name. Results are copied before the scope is left, because leaving it
// can free them.
constexpr const char kSourceName[] = "pp_eval.cpp";

SV* eval_error_sv() { return sv_gv(TN_eval_error_glob)->GP->SV; }

// Results above position P shaped by want; a value flagged with one of the
// keep flags is used as it is, any other becomes a temporary copy.
void shape_results(int32_t position, uint8_t want, uint32_t keep) {
  SV** top = TN_argstack_top;
  SV** const base = TN_argstack_base + position;
  if (want == CXW_VOID) {
    top = base;
  } else if (want == CXW_SCALAR) {
    // The last value is the one kept: with position 4 and values at 5 to 7, the one at 7 lands at
    // 5.
    if (top > base) {
      SV* sv = *top;
      base[1] = (sv->FLAGS & keep) ? sv : sv_temp_copy(sv);
    } else {
      top = argstack_room(top, 1);
      TN_argstack_base[position + 1] = &TN_sv_undef;
    }
    top = TN_argstack_base + position + 1;
  } else {
    for (SV** p = base + 1; p <= top; ++p) {
      if (!((*p)->FLAGS & keep)) {
        *p = sv_temp_copy(*p);
        // Copying can set the taint flag; clearing it keeps one item's taint off the next.
        TN_expr_tainted = false;
      }
    }
  }
  TN_argstack_top = top;
}

// Closure prototypes made by the eval's text let go of its pad.
void detach_closures() {
  if (!TN_pad_names) return;
  av_body* names = sv_av(TN_pad_names);
  for (int32_t ix = names->FILL; ix >= 0; --ix) {
    SV* name = names->ARRAY[ix];
    if (!name || name == &TN_sv_undef || !(name->FLAGS & POK) || sv_CUR(name) < 1 ||
        sv_PV(name)[0] != '&')
      continue;
    sv_release(name);
    names->ARRAY[ix] = &TN_sv_undef;
    SV* slot = TN_pad_slots[ix];
    if (slot && sv_kind(slot) == SVt_PVCV && (sv_cv(slot)->FLAGS & CV_CLONE)) {
      CV* outside = sv_cv(slot)->OUTSIDE;
      // OUTSIDE is cleared before its count is given up, so the prototype never points at a sub
      // that the release may have freed.
      sv_cv(slot)->OUTSIDE = nullptr;
      if (outside) sv_release(outside);
    } else {
      if (slot) sv_release(slot);
      SV* fresh = sv_create(0);
      fresh->FLAGS |= PADBUSY | PADTMP;
      TN_pad_slots[ix] = fresh;
    }
  }
}

// A required file's result must be true.
bool required_result_true(int32_t position, uint8_t want) {
  SV** const first = TN_argstack_base + position + 1;
  // In a list, one value is enough, even a false one; otherwise the value itself is tested.
  if (want == CXW_LIST) return TN_argstack_top >= first;
  if (TN_argstack_top < first) return false;
  return pp_truth(*first);
}

// Must run after the EVAL entry is pushed and before the caller changes the eval state or root,
// since it saves the current ones.
void fill_eval_part(context_entry* cx, uint32_t opener, SV* name) {
  cx->eval.old_eval_state = TN_eval_state;
  cx->eval.opener_type = opener;
  cx->eval.required_name = name;
  cx->eval.old_eval_root = TN_eval_root_op;
  cx->eval.source_text = TN_lex_line;
}

struct eval_rename_check {
  OP* op;
  uint32_t old_generation;
  char* doomed;
};

void keep_source_name(OP* start, void* arg) {
  const auto* c = static_cast<eval_rename_check*>(arg);
  // A start equal to the op's next means that the compile failed. The new key is 10 bytes with its
  // ending zero and fits in place: even _<(eval 1) takes 11.
  if ((TN_debugger_flags & 0x8) && start != c->op->next &&
      TN_method_generation != c->old_generation) {
    // The name no longer names a glob: the debugger keeps the source.
    std::memcpy(c->doomed, "_<(eval )", 10);
  }
}

}  // namespace

OP* pp_entereval(OP* op) {
  SV* const source = *TN_argstack_top--;
  const uint8_t want = pp_want_of_sub_call();
  const uint32_t old_generation = TN_method_generation;

  int32_t len = 0;
  const char* text = sv_string_of(source, &len);
  // Empty text ends here, before there is a scope, lexer state or EVAL entry to undo.
  if (!text || len == 0) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    argstack_push(&TN_sv_undef);
    return op->next;
  }
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "eval");

  pp_scope_with_floor(kSourceName, __LINE__);
  lex_begin(source);

  save_svptr_slot(reinterpret_cast<SV**>(&TN_compiling_stmt.filegv));
  ++TN_eval_seq;
  char name[40];
  const int name_len =
      std::snprintf(name, sizeof name, "_<(eval %lu)", static_cast<unsigned long>(TN_eval_seq));
  // With TN_eval_seq at 3 the file is called (eval 3), while the key to delete is the full _<(eval
  // 3).
  GV* source_glob = gv_fetch_source_file(name + 2);
  TN_compiling_stmt.filegv = source_glob;
  TN_compiling_stmt.line = 1;
  // The key is needed at scope exit, after this function's buffer is gone, so it gets memory of
  // its own.
  char* doomed = static_cast<char*>(guarded_malloc(static_cast<size_t>(name_len) + 1));
  std::memcpy(doomed, name, static_cast<size_t>(name_len) + 1);
  save_hash_delete(TN_main_package, doomed, name_len);

  eval_save_hints();
  TN_hint_bits = op->targ;

  return_stack_push(op->next);
  context_entry* cx = pp_block_push(
      CXT_EVAL, static_cast<int32_t>(TN_argstack_top - TN_argstack_base), want);
  fill_eval_part(cx, CX_EVAL_BY_ENTEREVAL, nullptr);

  if ((TN_debugger_flags & 0x2) && TN_current_package != gv_stash_by_name("DB", false))
    eval_save_source_lines(sv_gv(gv_ensure_array(source_glob))->GP->AV, TN_lex_line);

  eval_rename_check check{op, old_generation, doomed};
  if (eval_needs_own_loop()) return compile_and_run_with_catch(want, keep_source_name, &check);
  OP* const start = eval_compile_text(want, nullptr);
  keep_source_name(start, &check);
  return start;
}

OP* pp_leaveeval(OP*) {
  // The op tree is freed when the eval's scope is left.
  const bool keep_error = (TN_current_op->flags & opf::SPECIAL) != 0;
  const context_entry* cx = pp_block_pop();
  const int32_t position = cx->argstack_offset;
  const uint8_t want = cx->want;
  PMOP* const old_match = cx->old_match;
  const uint32_t opener = cx->eval.opener_type;
  SV* const required_name = cx->eval.required_name;
  TN_eval_state = cx->eval.old_eval_state;
  TN_eval_root_op = cx->eval.old_eval_root;
  OP* const result_op = return_stack_pop();
  TN_expr_tainted = false;

  // PADTMP is not a keep flag here, unlike in pp_leavetry: the eval's own pad does not outlast it,
  // so its temporaries are copied.
  shape_results(position, want, TEMP);
  TN_current_match = old_match;
  detach_closures();

  TN_ASSERT(sv_cv(TN_compiling_sub)->DEPTH == 1);
  sv_cv(TN_compiling_sub)->DEPTH = 0;
  lex_finish();

  // Dropping the file's entry first keeps a later require from taking the failed file as loaded.
  if (opener == CX_EVAL_BY_REQUIRE && !required_result_true(position, want)) {
    int32_t len = 0;
    const char* name = sv_string_of(required_name, &len);
    if (TN_inc_glob) {
      HV* inc = sv_gv(TN_inc_glob)->GP->HV;
      if (inc) hv_delete_bytes(inc, name, len, HV_DELETE_DISCARD);
    }
    return die_unwind("%s did not return a true value", name);
  }

  scope_exit_at(kSourceName, __LINE__);
  // Cleared after the scope is left, so that code run by leaving it cannot leave a message behind
  // in $@.
  if (!keep_error) sv_set_text(eval_error_sv(), "");
  return result_op;
}

OP* pp_entertry(OP* op) {
  const uint8_t want = pp_want_of_sub_call();
  pp_scope_with_floor(kSourceName, __LINE__);
  // This is where a caught die goes on. A body that ends normally reaches pp_leavetry, which drops
  // this op and returns its own next.
  return_stack_push(static_cast<LOGOP*>(op)->other->next);
  context_entry* cx = pp_block_push(
      CXT_EVAL, static_cast<int32_t>(TN_argstack_top - TN_argstack_base), want);
  fill_eval_part(cx, CX_EVAL_BY_ENTERTRY, nullptr);
  // The outer root and state are already in the entry, so they can be replaced now.
  TN_eval_root_op = op;
  TN_eval_state = EVAL_INSIDE;
  sv_set_text(eval_error_sv(), "");
  return eval_needs_own_loop() ? run_with_catch(op->next) : op->next;
}

OP* pp_leavetry(OP* op) {
  const context_entry* cx = pp_block_pop();
  const int32_t position = cx->argstack_offset;
  const uint8_t want = cx->want;
  PMOP* const old_match = cx->old_match;
  TN_eval_state = cx->eval.old_eval_state;
  TN_eval_root_op = cx->eval.old_eval_root;
  return_stack_pop();
  TN_expr_tainted = false;

  shape_results(position, want, TEMP | PADTMP);
  TN_current_match = old_match;
  scope_exit_at(kSourceName, __LINE__);
  sv_set_text(eval_error_sv(), "");
  return op->next;
}
