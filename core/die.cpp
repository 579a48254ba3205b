// die: the __DIE__ hook, unwinding to the innermost eval, and the end of
// the script when no eval catches the message.
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp_ctl.h"
#include "values/hv.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_incdec.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

constexpr int32_t EVAL_KEEP_ERROR = 0x4;  // bit of TN_eval_state: $@ is appended to

SV* eval_error_sv() { return sv_gv(TN_eval_error_glob)->GP->SV; }

std::string string_of(SV* sv) {
  int32_t len = 0;
  const char* p = sv_string_of(sv, &len);
  return std::string(p, static_cast<size_t>(len));
}

// The message of the current $@, remembered for native catchers.
void note_eval_error() {
  const std::string text = string_of(eval_error_sv());
  message_note_die(text.data(), text.size());
}

// Formats the message and remembers it before the position is added.
std::string build_noted(const char* fmt, const fmt_arg* args, size_t nargs) {
  format_message_static_args(fmt, args, nargs);
  message_note_die(sv_PV(TN_message_buffer), static_cast<size_t>(sv_CUR(TN_message_buffer)));
  return std::string(message_add_position());
}

[[noreturn]] void die_uncaught(const char* message) {
  std::fputs(message, stderr);
  std::fflush(stderr);
  exit_with_failure();
}

// Under the keep-$@ bit each distinct message is appended to $@ once,
// after "\t(in cleanup) ", and counted in the hash of the $@ glob.
void append_cleanup_message(SV* err, const char* message) {
  GP* gp = sv_gv(TN_eval_error_glob)->GP;
  if (!gp->HV) gp->HV = hv_create();
  const size_t mlen = std::strlen(message);
  SV** slot = hv_fetch_bytes(gp->HV, message, static_cast<int32_t>(mlen), true);
  SV* count = *slot;
  if (!(count->FLAGS & IOK)) {
    sv_set_integer(count, 0);
    if (!(err->FLAGS & POK)) sv_set_text(err, "");
    sv_reserve(err, static_cast<size_t>(sv_CUR(err)) + mlen + 15);
    sv_append_bytes(err, "\t(in cleanup) ", 14);
    sv_append_bytes(err, message, mlen);
  }
  sv_auto_increment(count);
}

}  // namespace

OP* die_unwind_to_eval(const char* message) {
  if (TN_eval_state == 0) die_uncaught(message ? message : string_of(eval_error_sv()).c_str());

  SV* err = eval_error_sv();
  if (message) {
    if (TN_eval_state & EVAL_KEEP_ERROR)
      append_cleanup_message(err, message);
    else
      sv_set_text(err, message);
  }
  const std::string text = message ? std::string(message) : string_of(err);

  int32_t index = context_find_eval(TN_current_stack_record->context_index);
  while (index < 0 && TN_current_stack_record->previous) {
    if (TN_current_stack_record->context_index >= 0) context_unwind_to(-1);
    stack_level_pop();
    index = context_find_eval(TN_current_stack_record->context_index);
  }
  if (index < 0) die_uncaught(text.c_str());

  stack_record* rec = TN_current_stack_record;
  if (index < rec->context_index) context_unwind_to(index);

  // Pop the EVAL entry; later pushes may reuse its slot, so copy it.
  const context_entry cx = *context_pop_to(rec, rec->context_index);
  SV** position = TN_argstack_base + cx.argstack_offset;
  TN_current_match = cx.old_match;
  if (cx.type != CXT_EVAL) {
    std::fputs("panic: die ", stderr);
    std::fputs(text.c_str(), stderr);
    exit_with_status(1);
  }
  TN_eval_state = cx.eval.old_eval_state;
  TN_eval_root_op = cx.eval.old_eval_root;

  if (cx.want == CXW_SCALAR) {
    position = argstack_room(position, 1);
    *++position = &TN_sv_undef;
  }
  TN_argstack_top = position;

  if (TN_debug_flags & dbg::l)
    debug_printf("LEAVE scope %ld at %s:%d\n", static_cast<long>(TN_scope_depth), "die.cpp", __LINE__);
  scope_exit();

  if (cx.eval.opener_type == CX_EVAL_BY_REQUIRE) {
    // A failed require dies again in the code that required.
    const std::string error = string_of(eval_error_sv());
    if (error.empty()) return die_unwind("Compilation failed in require");
    return die_unwind("%s", error);
  }
  return return_stack_pop();
}

void fatal_error_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  const std::string text = build_noted(fmt, args, nargs);
  // No jump chain yet: the die goes to the native caller.
  if (!TN_top_env) jump_raise(JUMP_RESUME);

  message_run_hook(&TN_die_handler, SR_DIE_HOOK, text.c_str(), nullptr);
  if (TN_eval_state != 0) {
    TN_restartop = die_unwind_to_eval(text.c_str());
    jump_raise(JUMP_RESUME);
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  exit_with_failure();
}

OP* die_unwind_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  const int32_t state_at_entry = TN_eval_state;
  std::string text;
  if (fmt)
    text = build_noted(fmt, args, nargs);
  else if (TN_eval_error_glob)
    note_eval_error();
  if (!TN_top_env) jump_raise(JUMP_RESUME);

  if (fmt)
    message_run_hook(&TN_die_handler, SR_DIE_HOOK, text.c_str(), nullptr);
  else
    message_run_hook(&TN_die_handler, SR_DIE_HOOK, nullptr, eval_error_sv());
  TN_restartop = die_unwind_to_eval(fmt ? text.c_str() : nullptr);
  if (TN_top_env->previous || (!TN_restartop && state_at_entry != 0)) jump_raise(JUMP_RESUME);
  return TN_restartop;
}
