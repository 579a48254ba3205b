// The warn and die ops: the message from the operand list, what an empty
// message becomes ($@ caught or propagated), and dying with a reference.
#include <cstdint>
#include <string>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_join.h"
#include "values/method.h"
#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

SV* eval_error_sv() { return sv_gv(TN_eval_error_glob)->GP->SV; }

std::string string_of(SV* sv) {
  int32_t len = 0;
  const char* p = sv_string_of(sv, &len);
  return std::string(p, static_cast<size_t>(len));
}

// True when $@ holds a string that is not empty.
bool holds_text(SV* sv) { return (sv->FLAGS & POK) && sv_CUR(sv) > 0; }

// $@ raised to a string kind, so that text can be appended to it.
SV* eval_error_as_string() {
  SV* err = eval_error_sv();
  if (sv_kind(err) < SVt_PV) sv_raise_type(err, SVt_PV);
  return err;
}

// The message of the list between the mark and the top: one item's
// string, or all of them joined without separator in the target.
std::string list_text(SV** mark, SV** top) {
  const int32_t count = static_cast<int32_t>(top - mark);
  if (count == 0) return std::string();
  if (count == 1) return string_of(*top);
  SV* target = pp_target();
  do_list_join(target, &TN_sv_no, mark, top);
  return string_of(target);
}

// The PROPAGATE method of the object $@ refers to, when it has one.
CV* propagate_method(SV* err) {
  if (!(err->FLAGS & ROK)) return nullptr;
  SV* object = sv_RV(err);
  if (!(object->FLAGS & OBJECT)) return nullptr;
  HV* stash = sv_STASH(object);
  if (!stash) return nullptr;
  GV* found = gv_find_method(stash, "PROPAGATE");
  if (!found || sv_kind(found) != SVt_PVGV || !sv_gv(found)->GP) return nullptr;
  return sv_gv(found)->GP->CV;
}

// Calls $@->PROPAGATE(FILE, LINE) for the current statement and puts its
// result in $@.
void propagate_error(SV* err, CV* method) {
  const COP* stmt = TN_current_stmt;
  GV* file = stmt ? stmt->filegv : nullptr;
  SV* file_name = file && sv_kind(file) == SVt_PVGV && sv_gv(file)->GP ? sv_gv(file)->GP->SV : nullptr;
  scope_enter();
  SV* file_copy = file_name ? sv_temp_copy(file_name) : sv_new_temp();
  SV* line = sv_make_temp(sv_new_integer(stmt ? static_cast<IV>(stmt->line) : 0));
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, 3);
  argstack_push(err);
  argstack_push(file_copy);
  argstack_push(line);
  const int32_t count = call_sub(method, callf::SCALAR | callf::EVAL | callf::KEEP_ERROR);
  if (count > 0) {
    SV* result = *TN_argstack_top;
    TN_argstack_top -= count;
    if (result != err) sv_assign(err, result);
  }
  scope_exit();
}

}  // namespace

OP* pp_warn(OP* op) {
  SV** top = TN_argstack_top;
  SV** mark = TN_argstack_base + mark_pop();
  std::string text = list_text(mark, top);
  if (text.empty()) {
    SV* err = eval_error_as_string();
    if (holds_text(err)) {
      sv_append_bytes(err, "\t...caught", 10);
      text = string_of(err);
    }
  }
  if (text.empty()) text = "Warning: something's wrong";
  warn_message("%s", text);
  TN_argstack_top = mark;
  argstack_push(&TN_sv_yes);
  return op->next;
}

OP* pp_die(OP*) {
  SV** top = TN_argstack_top;
  SV** mark = TN_argstack_base + mark_pop();
  const int32_t count = static_cast<int32_t>(top - mark);
  SV* operand = count == 1 ? *top : nullptr;
  std::string text;
  if (!(operand && (operand->FLAGS & ROK))) text = list_text(mark, top);
  if (!text.empty()) return die_unwind("%s", text);

  SV* err = eval_error_as_string();
  SV* examined = operand ? operand : err;
  if (examined->FLAGS & ROK) {
    if (examined == operand) {
      if (operand != err) sv_assign(err, operand);
    } else if (CV* method = propagate_method(err)) {
      propagate_error(err, method);
    }
    return die_unwind(nullptr);
  }
  if (holds_text(err)) sv_append_bytes(err, "\t...propagated", 14);
  text = string_of(err);
  if (text.empty()) text = "Died";
  return die_unwind("%s", text);
}
