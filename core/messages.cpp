// Warnings and the __WARN__/__DIE__ hook call.
#include "core/messages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/callsub.h"
#include "core/context.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/sv.h"
#include "values/sv_coerce.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

bool TN_warnings_on = false;
SV* TN_die_handler = nullptr;
SV* TN_warn_handler = nullptr;

namespace {

std::string g_last_die;

void scope_enter_traced(int line) { scope_enter_at("messages.cpp", line); }

void scope_leave_traced(int line) { scope_exit_at("messages.cpp", line); }

// The hook's sub, resolved with the hook slot cleared so that a failure
// while resolving cannot call the hook again.
CV* resolve_hook(SV** slot) {
  scope_enter_traced(__LINE__);
  save_svptr_slot(slot);
  SV* hook = *slot;
  *slot = nullptr;
  HV* stash = nullptr;
  GV* gv = nullptr;
  CV* cv = sv_to_code(hook, &stash, &gv, 0);
  scope_leave_traced(__LINE__);
  return cv;
}

}  // namespace

const std::string& last_die_message() { return g_last_die; }

void message_note_die(const char* text, size_t len) { g_last_die.assign(text, len); }

bool message_run_hook(SV** slot, int32_t level_kind, const char* text, SV* arg) {
  // Script code needs a running interpreter: without a jump chain there
  // is none.
  if (!*slot || !TN_top_env) return false;
  CV* cv = resolve_hook(slot);
  if (!cv) return false;
  cv_body* body = sv_cv(cv);
  if (body->DEPTH != 0) return false;  // the hook itself warned or died
  if (!body->ROOT && !body->XSUB) return false;

  scope_enter_traced(__LINE__);
  if (!arg) {
    arg = sv_new_bytes(text, std::strlen(text));
    arg->FLAGS |= READONLY;
    save_release_scalar(arg);
  }
  stack_level_push(level_kind);
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(arg);
  call_sub(cv, callf::DISCARD);
  stack_level_pop();
  scope_leave_traced(__LINE__);
  return true;
}

void warn_message_args(const char* fmt, const fmt_arg* args, size_t nargs) {
  const char* text = build_message_args(fmt, args, nargs);
  if (TN_warn_handler && TN_top_env) {
    // Resolving the hook may build messages of its own.
    const std::string kept(text);
    if (message_run_hook(&TN_warn_handler, SR_WARN_HOOK, kept.c_str(), nullptr)) return;
    std::fputs(kept.c_str(), stderr);
  } else {
    std::fputs(text, stderr);
  }
  std::fflush(stderr);
}
