// The nested run loop with a jump record of its own: a die caught by an
// eval started under a native caller that must not be jumped over resumes
// here, and the ops after the eval run inside this loop.
#include "core/debug.h"
#include "core/context.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "ops/pp_eval.h"

namespace {

// With compile_want >= 0 the body is compiled first, with the calling op
// still current.
OP* run_caught(OP* start, int32_t compile_want, eval_compiled_fn after_compile, void* arg) {
  OP* const old_op = TN_current_op;
  if (compile_want < 0) TN_current_op = start;
  TN_ASSERT(TN_top_env && TN_top_env->must_catch == 1);
  // The base of the nested run loop this catcher serves.
  stack_record* const level = TN_top_env->nested_level;
  const int32_t base = TN_top_env->nested_index;

  jump_record rec;
  if (TN_debug_flags & dbg::l)
    debug_printf("Setting up local jumplevel %p, was %p\n", static_cast<void*>(&rec),
                 static_cast<void*>(TN_top_env));
  jump_push(&rec);
  int code = JUMP_NONE;
  for (;;) {
    try {
      if (code == JUMP_NONE) {
        if (compile_want >= 0) {
          OP* const first = eval_compile_text(static_cast<uint8_t>(compile_want), nullptr);
          if (after_compile) after_compile(first, arg);
          TN_current_op = first;
        }
        TN_run_loop();
      } else if (TN_restartop) {
        jump_clear_nested(&rec);
        TN_current_op = TN_restartop;
        TN_restartop = nullptr;
        TN_run_loop();
      }
      // A caught die with no op to resume at: the eval that caught it was
      // the last op of this loop (the end of a sort block, say), and its
      // result is what the loop leaves.
      break;
    } catch (const tarn_jump& j) {
      if (TN_top_env != &rec) throw;  // meant for an outer catcher
      code = j.code;
      rec.result = code;
      // A die caught by an eval below this loop's base resumes in the
      // outer loop: the native frames above it are gone with the jump.
      const bool outside = code == JUMP_RESUME && level &&
                           (TN_current_stack_record != level ||
                            TN_current_stack_record->context_index < base);
      if (code != JUMP_RESUME || outside) {
        jump_pop(&rec);
        TN_current_op = old_op;
        jump_raise(code);
      }
    }
  }
  jump_pop(&rec);
  TN_current_op = old_op;
  return nullptr;
}

}  // namespace

OP* run_with_catch(OP* start) { return run_caught(start, -1, nullptr, nullptr); }

OP* compile_and_run_with_catch(uint8_t want, eval_compiled_fn after_compile, void* arg) {
  return run_caught(nullptr, want, after_compile, arg);
}
