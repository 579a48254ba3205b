// The runner of the BEGIN, INIT and END blocks.
#include <cstdio>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/av.h"
#include "values/sv_convert.h"
#include "values/gv.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

const char* failure_text(AV* list) {
  return list == TN_begin_subs ? "BEGIN failed--compilation aborted" : "END failed--cleanup aborted";
}

void leave_scopes_to(int32_t old_scope) {
  while (TN_scope_depth > old_scope) scope_exit();
}

// The compile-time statement with the line the runner started on.
void restore_compiling_stmt(uint32_t line) {
  TN_current_stmt = &TN_compiling_stmt;
  TN_compiling_stmt.line = line;
}

}  // namespace

// Each sub runs under its own jump record. A caught jump only sets code, and the next pass of the
// inner loop acts on it inside the try.
void run_block_list(int32_t old_scope, AV* list) {
  const uint32_t old_line = TN_current_stmt ? TN_current_stmt->line : 0;
  while (av_last_index(list) >= 0) {
    // Taken off before it runs, so a nested run over the same list cannot run it again.
    SV* sub = av_remove_first(list);
    save_release_scalar(sub);

    jump_record rec;
    jump_push(&rec);
    int code = JUMP_NONE;
    for (;;) {
      try {
        if (code == JUMP_NONE) {
          SV* errors = sv_gv(TN_eval_error_glob)->GP->SV;
          mark_push(TN_argstack_top);
          call_sub(sub, callf::EVAL | callf::DISCARD);
          // With EVAL, call_sub empties $@ before the call and again on success, so a non-zero
          // length means the sub died.
          int32_t len = 0;
          sv_string_of(errors, &len);
          if (len != 0) {
            // Popped before fatal_error, or the catch below would take that die for its own and
            // loop.
            jump_pop(&rec);
            restore_compiling_stmt(old_line);
            sv_append_text(errors, failure_text(list));
            leave_scopes_to(old_scope);
            fatal_error("%s", sv_string_of(errors, nullptr));
          }
        } else if (code == JUMP_EXIT) {
          leave_scopes_to(old_scope);
          if (TN_temps_top > TN_temps_watermark) release_temps();
          TN_current_package = TN_main_package;
          // The record is still pushed, so an exit raised out of this nested run comes back here
          // as JUMP_EXIT and the remaining END subs get their turn.
          if (TN_end_subs && av_last_index(TN_end_subs) >= 0) run_block_list(old_scope, TN_end_subs);
          jump_pop(&rec);
          restore_compiling_stmt(old_line);
          if (TN_child_status != 0) fatal_error("%s", failure_text(list));
          exit_unwind_jump();
        } else if (code == JUMP_RESUME) {
          // A pending restart op belongs to an enclosing catcher, so it stays set and the jump is
          // raised again there.
          if (TN_restartop) {
            jump_pop(&rec);
            restore_compiling_stmt(old_line);
            jump_raise(JUMP_RESUME);
          }
          std::fputs("panic: restartop\n", stderr);
          if (TN_temps_top > TN_temps_watermark) release_temps();
        }
        // Reached after a normal return or the panic message; the next sub follows.
        break;
      } catch (const tarn_jump& j) {
        if (TN_top_env != &rec) throw;  // meant for an outer catcher
        code = j.code;
        rec.result = code;
      }
    }
    jump_pop(&rec);
  }
}
