// Fixture of the jump and call-interface tests: values and stacks of the
// test's own, a $@ glob made by hand, and a test catcher record above the
// bottom record so that a stray jump reaches the test as an exception.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "value_test_support.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

// True once the save stack's scopes are built (they were a panicking
// stand-in before).
inline bool scopes_work() {
  jump_record* saved = TN_top_env;
  TN_top_env = nullptr;
  bool ok = true;
  const int32_t depth = TN_scope_depth;
  try {
    scope_enter();
    scope_exit();
  } catch (const tarn_jump&) {
    ok = false;
  }
  TN_scope_depth = depth;
  TN_top_env = saved;
  return ok;
}

class CallTest : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    guarded_free(TN_temps);
    alloc_stacks();
    saved_top_env_ = TN_top_env;
    jump_chain_init();
    jump_push(&test_catcher_);
    saved_errgv_ = TN_eval_error_glob;
    errgv_ = static_cast<GV*>(new_value());
    sv_raise_type(errgv_, SVt_PVGV);
    gp_ = static_cast<GP*>(guarded_malloc(sizeof(GP)));
    *gp_ = GP{};
    gp_->SV = new_value();
    sv_gv(errgv_)->GP = gp_;
    TN_eval_error_glob = errgv_;
    saved_entry_ = TN_call_entry_handler;
    saved_eval_entry_ = TN_eval_entry_handler;
    saved_method_entry_ = TN_method_entry_handler;
    TN_current_op = nullptr;
    TN_restartop = nullptr;
    TN_eval_state = 0;
    TN_eval_root_op = nullptr;
    TN_child_status = 0;
  }

  void TearDown() override {
    TN_call_entry_handler = saved_entry_;
    TN_eval_entry_handler = saved_eval_entry_;
    TN_method_entry_handler = saved_method_entry_;
    TN_eval_error_glob = saved_errgv_;
    sv_gv(errgv_)->GP = nullptr;
    guarded_free(gp_);
    TN_top_env = saved_top_env_;
    TN_current_op = nullptr;
    TN_restartop = nullptr;
    TN_eval_state = 0;
    TN_child_status = 0;
    TN_temps_watermark = -1;
    release_temps();
    free_stacks();
    TN_temps = nullptr;
    IsolatedValues::TearDown();
  }

  SV* errsv() { return gp_->SV; }
  std::string errtext() {
    int32_t len = 0;
    const char* p = sv_string_of(errsv(), &len);
    return std::string(p, static_cast<size_t>(len));
  }
  int32_t stack_offset() { return static_cast<int32_t>(TN_argstack_top - TN_argstack_base); }

  jump_record test_catcher_{};
  jump_record* saved_top_env_ = nullptr;
  GV* errgv_ = nullptr;
  GV* saved_errgv_ = nullptr;
  GP* gp_ = nullptr;
  op_handler saved_entry_ = nullptr;
  op_handler saved_eval_entry_ = nullptr;
  op_handler saved_method_entry_ = nullptr;
};

// What a die caught by the innermost eval does before it jumps: $@ gets
// the message, the EVAL entry is popped, a scalar eval yields undef, the
// eval's scope is left and the op after the eval is where to resume.
[[noreturn]] inline void die_into_innermost_eval(const char* message) {
  sv_set_text(sv_gv(TN_eval_error_glob)->GP->SV, message);
  stack_record* rec = TN_current_stack_record;
  const context_entry& cx = rec->contexts[rec->context_index--];
  TN_current_stmt = cx.old_stmt;
  TN_mark_top = TN_mark_base + cx.mark_offset;
  TN_scope_depth = cx.scope_depth;
  TN_return_ops_top = cx.return_ops_depth;
  TN_eval_state = cx.eval.old_eval_state;
  TN_eval_root_op = cx.eval.old_eval_root;
  TN_argstack_top = TN_argstack_base + cx.argstack_offset;
  if (cx.want == CXW_SCALAR) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    argstack_push(&TN_sv_undef);
  }
  scope_exit();
  TN_restartop = return_stack_pop();
  jump_raise(JUMP_RESUME);
}
