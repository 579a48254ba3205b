// The nested run loop with a jump record of its own: a die caught by an
// eval started under a native caller that must not be jumped over resumes
// here, and the ops after the eval run inside this loop.
#include <cstdio>

#include "core/debug.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "ops/pp_eval.h"

OP* run_with_catch(OP* start) {
  OP* const old_op = TN_current_op;
  TN_current_op = start;
  TN_ASSERT(TN_top_env && TN_top_env->must_catch == 1);

  jump_record rec;
  if (TN_debug_flags & dbg::l)
    debug_printf("Setting up local jumplevel %p, was %p\n", static_cast<void*>(&rec),
                 static_cast<void*>(TN_top_env));
  jump_push(&rec);
  int code = JUMP_NONE;
  for (;;) {
    try {
      if (code == JUMP_NONE) {
        TN_run_loop();
      } else if (TN_restartop) {
        TN_current_op = TN_restartop;
        TN_restartop = nullptr;
        TN_run_loop();
      } else {
        std::fputs("panic: restartop\n", stderr);
      }
      break;
    } catch (const tarn_jump& j) {
      if (TN_top_env != &rec) throw;  // meant for an outer catcher
      code = j.code;
      rec.result = code;
      if (code != JUMP_RESUME) {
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
