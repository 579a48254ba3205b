// The call interface: running a sub, a method or a string of code from
// native code, each on a blank op that stands in for the op of the call.
#include "core/callsub.h"

#include <cstring>

#include "compiler/opcodes.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "platform/native_stack.h"
#include "values/sv_new.h"
#include "values/gv.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

op_handler TN_call_entry_handler = pp_entersub;
op_handler TN_eval_entry_handler = pp_entereval;
op_handler TN_method_entry_handler = pp_method;

namespace {

CV* g_db_sub = nullptr;      // DB::sub, found on first need
HV* g_db_stash = nullptr;    // the package DB, with it

SV* eval_error_sv() { return sv_gv(TN_eval_error_glob)->GP->SV; }

uint8_t want_bits_of(int32_t flags) {
  if (flags & callf::VOID) return opf::WANT_VOID;
  if (flags & callf::LIST) return opf::WANT_LIST;
  return opf::WANT_SCALAR;
}

uint8_t context_want_of_bits(uint8_t bits) {
  switch (bits & opf::WANT_MASK) {
    case opf::WANT_VOID: return CXW_VOID;
    case opf::WANT_LIST: return CXW_LIST;
    default: return CXW_SCALAR;
  }
}

// DISCARD's scope with a temporaries floor of its own.
void enter_scope_with_floor() {
  scope_enter();
  save_int_slot(&TN_temps_watermark);
  TN_temps_watermark = TN_temps_top;
}

void release_temps_above_floor() {
  if (TN_temps_top > TN_temps_watermark) release_temps();
}

// Pushes an EVAL block entry for a call made from native code.
void push_eval_entry(uint8_t want) {
  context_entry& cx = *context_entry_push();
  cx.type = CXT_EVAL;
  cx.argstack_offset = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
  cx.old_stmt = TN_current_stmt;
  cx.mark_offset = static_cast<int32_t>(TN_mark_top - TN_mark_base);
  cx.scope_depth = TN_scope_depth;
  cx.return_ops_depth = TN_return_ops_top;
  cx.old_match = TN_current_match;
  cx.want = want;
  if (TN_debug_flags & dbg::l)
    debug_printf("Entering block %ld, type %s\n", static_cast<long>(TN_current_stack_record->context_index),
                 TN_block_type_names[CXT_EVAL]);
  cx.eval.old_eval_state = TN_eval_state;
  cx.eval.opener_type = 0;
  cx.eval.required_name = nullptr;
  cx.eval.old_eval_root = TN_eval_root_op;
  cx.eval.source_text = TN_lex_line;
}

// Pops the innermost entry (the call's EVAL entry) and restores from it.
void pop_eval_entry() {
  stack_record* rec = TN_current_stack_record;
  const context_entry& cx = *context_pop_to(rec, rec->context_index);
  TN_eval_state = cx.eval.old_eval_state;
  TN_eval_root_op = cx.eval.old_eval_root;
  return_stack_pop();
  TN_current_match = cx.old_match;
  scope_exit();
}

// An exit inside code run with EVAL: a non-zero status becomes a die in
// the enclosing code, status 0 goes on ending the script.
[[noreturn]] void catch_exit_in_call(jump_record* rec) {
  TN_current_package = TN_main_package;
  release_temps_above_floor();
  jump_pop(rec);
  if (TN_child_status != 0) fatal_error("Callback called exit");
  exit_unwind_jump();
}

// A die caught by the call's own eval: the results are one undefined
// value, or none for a list.
int32_t results_of_caught_die(int32_t old_mark, int32_t flags) {
  TN_argstack_top = TN_argstack_base + old_mark;
  if (flags & callf::LIST) return 0;
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(&TN_sv_undef);
  return 1;
}

// Runs the blank op's handler once, then the run loop from what it gives.
void run_from_blank_op(OP* blank, op_handler start) {
  if (TN_current_op == blank) TN_current_op = start(TN_current_op);
  if (TN_current_op) TN_run_loop();
}

// The call's blank op becomes the root of its eval; the EVAL entry gives
// the old root back before the op goes out of scope.
[[gnu::noinline]] void set_eval_root(OP* op) { TN_eval_root_op = op; }

bool debugger_wants_call(SV* sv, int32_t flags) {
  if (!(TN_debugger_flags & 0x1) || (flags & callf::NO_DEBUGGER)) return false;
  if (!g_db_sub) {
    GV* gv = gv_lookup("DB::sub", 0, SVt_PVCV);
    if (!gv || !sv_gv(gv)->GP || !sv_gv(gv)->GP->CV) return false;
    g_db_sub = sv_gv(gv)->GP->CV;
    g_db_stash = sv_gv(gv)->GVSTASH;
  }
  if (TN_current_package == g_db_stash) return false;
  if (sv_kind(sv) == SVt_PVCV && sv_cv(sv)->CVSTASH == g_db_stash) return false;
  return true;
}

// The catcher of a call run under EVAL: runs the blank op's handler; a die
// caught here resumes at TN_restartop, or leaves the results of a caught
// die; an exit is reported and passed on. Returns the result count.
int32_t run_catching(jump_record* rec, OP* blank, op_handler start, int32_t old_mark,
                     int32_t flags) {
  int32_t count = 0;
  jump_push(rec);
  int code = JUMP_NONE;
  for (;;) {
    try {
      bool caught = false;
      if (code == JUMP_EXIT) catch_exit_in_call(rec);
      if (code == JUMP_RESUME) {
        jump_clear_nested(rec);
        if (TN_restartop) {
          TN_current_op = TN_restartop;
          TN_restartop = nullptr;
        } else {
          count = results_of_caught_die(old_mark, flags);
          caught = true;
        }
      }
      if (!caught) {
        run_from_blank_op(blank, start);
        count = static_cast<int32_t>(TN_argstack_top - TN_argstack_base) - old_mark;
        if (!(flags & callf::KEEP_ERROR)) sv_set_text(eval_error_sv(), "");
      }
      return count;
    } catch (const tarn_jump& j) {
      if (TN_top_env != rec) throw;  // meant for an outer catcher
      code = j.code;
      rec->result = code;
    }
  }
}

// Moves the caller's mark and arguments to a new level of that kind, calls
// there and copies the results back above the caller's mark. A die leaves
// the level through its unwinding.
int32_t call_on_new_level(int32_t kind, SV* sub, const char* method, int32_t flags) {
  const int32_t mark = mark_pop();
  SV** const args = TN_argstack_base + mark + 1;
  const int32_t items = static_cast<int32_t>(TN_argstack_top - TN_argstack_base) - mark;
  TN_argstack_top = TN_argstack_base + mark;
  // The lower level's array stays as it is while the new one is current.
  stack_level_push(kind);
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, items);
  for (int32_t i = 0; i < items; ++i) argstack_push(args[i]);
  const int32_t count = method ? call_method_by_name(method, flags) : call_sub(sub, flags);
  SV** const results = TN_argstack_top - count + 1;
  stack_level_pop();
  TN_argstack_top = argstack_room(TN_argstack_top, count);
  for (int32_t i = 0; i < count; ++i) argstack_push(results[i]);
  return count;
}

}  // namespace

int32_t call_sub_on_level(int32_t kind, SV* sub, int32_t flags) {
  return call_on_new_level(kind, sub, nullptr, flags);
}

int32_t call_method_on_level(int32_t kind, const char* name, int32_t flags) {
  return call_on_new_level(kind, nullptr, name, flags);
}

int32_t call_sub(SV* sv, int32_t flags) {
  // Code run from native code that runs such code again (an overloaded
  // operator or a tie method using its own value) nests native frames.
  if (native_stack_low()) fatal_error("Subroutine calls from native code nested too deep for the native stack");
  OP* const old_op = TN_current_op;

  if (flags & callf::DISCARD) enter_scope_with_floor();

  LOGOP myop;
  std::memset(&myop, 0, sizeof myop);
  if (!(flags & callf::NO_ARGS)) myop.flags |= opf::STACKED;
  myop.flags |= want_bits_of(flags);
  save_current_op();
  TN_current_op = &myop;

  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(sv);
  const int32_t old_mark = *TN_mark_top;
  const int32_t old_scope = TN_scope_depth;

  if (debugger_wants_call(sv, flags)) myop.private_ |= opp::ENTERSUB_DB;

  int32_t count = 0;
  jump_record rec;
  if (flags & callf::EVAL) {
    myop.other = &myop;
    --TN_mark_top;
    const uint8_t want = context_want_of_bits(myop.flags);
    enter_scope_with_floor();
    return_stack_push(myop.next);
    push_eval_entry(want);
    set_eval_root(&myop);
    TN_eval_state = 1;
    if (flags & callf::KEEP_ERROR)
      TN_eval_state |= 0x4;
    else
      sv_set_text(eval_error_sv(), "");
    ++TN_mark_top;

    count = run_catching(&rec, &myop, TN_call_entry_handler, old_mark, flags);
    if (TN_scope_depth > old_scope) pop_eval_entry();
    jump_pop(&rec);
  } else {
    const nested_loop_mark old_catch = jump_mark_nested();
    run_from_blank_op(&myop, TN_call_entry_handler);
    count = static_cast<int32_t>(TN_argstack_top - TN_argstack_base) - old_mark;
    jump_unmark_nested(old_catch);
  }

  if (flags & callf::DISCARD) {
    TN_argstack_top = TN_argstack_base + old_mark;
    count = 0;
    release_temps_above_floor();
    scope_exit();
  }
  TN_current_op = old_op;
  return count;
}

int32_t call_method_by_name(const char* name, int32_t flags) {
  OP myop;
  bool stand_in = false;
  if (!TN_current_op) {
    std::memset(&myop, 0, sizeof myop);
    TN_current_op = &myop;
    stand_in = true;
  }
  SV* method = sv_make_temp(sv_new_bytes(name, std::strlen(name)));
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(method);
  TN_method_entry_handler(TN_current_op);
  if (stand_in) TN_current_op = nullptr;
  SV* sub = *TN_argstack_top--;
  return call_sub(sub, flags);
}

int32_t eval_string_value(SV* code_text, int32_t flags) {
  OP* const old_op = TN_current_op;
  const int32_t old_mark = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);

  if (flags & callf::DISCARD) enter_scope_with_floor();

  UNOP myop;
  std::memset(&myop, 0, sizeof myop);
  myop.type = OP_entereval;
  if (!(flags & callf::NO_ARGS)) myop.flags |= opf::STACKED;
  myop.flags |= want_bits_of(flags);
  if (flags & callf::KEEP_ERROR) myop.flags |= opf::SPECIAL;
  save_current_op();
  TN_current_op = &myop;

  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(code_text);

  int32_t count = 0;
  jump_record rec;
  count = run_catching(&rec, &myop, TN_eval_entry_handler, old_mark, flags);
  jump_pop(&rec);

  if (flags & callf::DISCARD) {
    TN_argstack_top = TN_argstack_base + old_mark;
    count = 0;
    release_temps_above_floor();
    scope_exit();
  }
  TN_current_op = old_op;
  return count;
}
