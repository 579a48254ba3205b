// The jump chain, raising jumps, and ending the script.
#include "core/jump.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "compiler/op.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

// Carries exits and dies to the innermost catcher. The exit functions settle TN_child_status
// first, then unwind the stack levels and contexts, and only then throw. The exception holds just
// a code, so the exit status and the op to resume at travel in globals. A nested run loop borrows
// the innermost record by marking it and restores the old values afterwards.
jump_record* TN_top_env = nullptr;
jump_record TN_base_jump = {nullptr, -1, 1, nullptr, -1};
int32_t TN_child_status = 0;
OP* TN_restartop = nullptr;

void jump_chain_init() {
  TN_base_jump.previous = nullptr;
  TN_base_jump.result = -1;
  TN_base_jump.must_catch = 1;
  TN_top_env = &TN_base_jump;
}

nested_loop_mark jump_mark_nested() {
  jump_record* env = TN_top_env;
  // With no chain there is nothing to mark; the neutral value returned is ignored by the undo as
  // long as the chain is still missing.
  if (!env) return {0, nullptr, -1};
  const nested_loop_mark old{env->must_catch, env->nested_level, env->nested_index};
  env->must_catch = 1;
  env->nested_level = TN_current_stack_record;
  env->nested_index = TN_current_stack_record ? TN_current_stack_record->context_index : -1;
  return old;
}

// Writes to whichever record is innermost now, so records pushed since the mark must be popped
// first.
void jump_unmark_nested(const nested_loop_mark& old) {
  jump_record* env = TN_top_env;
  if (!env) return;
  env->must_catch = old.must_catch;
  env->nested_level = old.level;
  env->nested_index = old.index;
}

void jump_raise(int code) {
  if (!TN_top_env) {
    // No chain yet: an exit ends the process, a die goes to the caller.
    if (code == JUMP_EXIT) std::exit(TN_child_status);
  } else if (!TN_top_env->previous) {
    if (code == JUMP_EXIT) std::exit(TN_child_status);
    std::fputs("panic: top_env\n", stderr);
    std::exit(1);
  }
  throw tarn_jump{code};
}

// Keeps the low 16 bits, except that -1 stays -1: 65537 becomes 1.
void exit_with_status(int32_t status) {
  if (status == 0 || status == 1)
    TN_child_status = status;
  else
    TN_child_status = status == -1 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(status) & 0xffffu);
  exit_unwind_jump();
}

void exit_with_failure() {
  int32_t status;
  // Any call made before this that changes errno can change the exit status. With errno 0 and
  // TN_child_status 0x300 the status is 3; with both zero it is 255.
  if ((errno & 0xff) != 0)
    status = errno;
  else if (((TN_child_status >> 8) & 0xff) != 0)
    status = TN_child_status >> 8;
  else
    status = 255;
  TN_child_status = status == -1 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(status) & 0xffffu);
  exit_unwind_jump();
}

void exit_unwind_jump() {
  if (TN_dash_e_text) {
    SV* text = TN_dash_e_text;
    // Cleared before the release, so a second pass through here does not release it again.
    TN_dash_e_text = nullptr;
    sv_release(text);
  }
  while (TN_current_argstack != TN_main_argstack) {
    if (TN_current_stack_record->context_index >= 0) context_unwind_to(-1);
    if (!TN_current_stack_record->previous) {
      std::fputs("panic: POPSTACK\n", stderr);
      exit_with_status(1);
    }
    stack_level_pop();
  }
  stack_record* rec = TN_current_stack_record;
  if (rec && rec->context_index >= 0) {
    if (rec->context_index > 0) context_unwind_to(0);
    // Pop the outermost block, restoring its common part.
    const context_entry& cx = *context_pop_to(rec, 0);
    TN_current_match = cx.old_match;
    const bool light = cx.type == CXT_SUB && cx.sub.light;
    // The popped slot may be reused while the scope is left, so the part needed afterwards is
    // copied first.
    const context_sub sub = light ? cx.sub : context_sub{};
    scope_exit();
    if (light) cx_sub_light_restore(sub);
  }
  jump_raise(JUMP_EXIT);
}
