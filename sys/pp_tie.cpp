// tie, untie (also dbmclose) and tied: binding a variable to an object of
// a class through tie magic, removing the binding, and reading the object.
#include <cstring>

#include "compiler/op.h"
#include "core/callsub.h"
#include "core/context.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "sys/pp_tie.h"
#include "values/gv.h"
#include "values/method.h"
#include "values/mg.h"
#include "values/mg_tie.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// The constructor method of a variable's kind.
const char* constructor_of(SV* variable) {
  switch (sv_kind(variable)) {
    case SVt_PVAV: return "TIEARRAY";
    case SVt_PVHV: return "TIEHASH";
    case SVt_PVGV: return "TIEHANDLE";
    default: return "TIESCALAR";
  }
}

}  // namespace

void tie_call_handle_method(SV* object, int32_t mark, const char* method) {
  TN_argstack_base[mark + 1] = object;
  mark_push(TN_argstack_base + mark);
  scope_enter();
  call_method_on_level(SR_TIE_METHOD, method, callf::SCALAR);
  scope_exit();
  SV* result = *TN_argstack_top;
  TN_argstack_top = TN_argstack_base + mark + 1;
  *TN_argstack_top = result;
}

SV* tie_run_constructor(SV* code, const char* method, SV** args, int32_t count) {
  stack_level_push(SR_TIE_METHOD);
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, count);
  for (int32_t i = 0; i < count; ++i) argstack_push(args[i]);
  const int32_t results =
      code ? call_sub(code, callf::SCALAR) : call_method_by_name(method, callf::SCALAR);
  SV* result = results > 0 ? *TN_argstack_top : &TN_sv_undef;
  stack_level_pop();
  return result;
}

void tie_bind(SV* variable, SV* object, char letter) {
  if (!sv_refers_to_object(object)) return;
  sv_detach_magic(variable, letter);
  sv_attach_magic(variable, object, letter, nullptr, 0);
}

OP* pp_tie(OP* op) {
  const int32_t mark = mark_pop();
  SV** const first = TN_argstack_base + mark + 1;
  const int32_t count = static_cast<int32_t>(TN_argstack_top - first);  // class and extras
  SV* variable = first[0];
  SV* class_operand = count > 0 ? first[1] : &TN_sv_undef;
  const char* method = constructor_of(variable);
  const char letter = tie_letter_of(variable);

  SV* code = nullptr;
  if (!sv_refers_to_object(class_operand)) {
    HV* stash = gv_stash_by_value(class_operand, false);
    GV* found = stash ? gv_find_method(stash, method) : nullptr;
    if (found && sv_kind(found) == SVt_PVGV && sv_gv(found)->GP) code = sv_gv(found)->GP->CV;
    if (!code) {
      int32_t len = 0;
      const char* name = sv_string_of(class_operand, &len);
      return die_unwind("Can't locate object method \"%s\" via package \"%s\"", method,
                        name ? name : "");
    }
  }

  scope_enter();
  // The level switch leaves this level's items where they are.
  SV* result = tie_run_constructor(code, method, first + 1, count);
  tie_bind(variable, result, letter);
  scope_exit();

  TN_argstack_top = TN_argstack_base + mark + 1;
  *TN_argstack_top = result;
  return op->next;
}

OP* pp_untie(OP* op) {
  SV* variable = *TN_argstack_top;
  const char letter = tie_letter_of(variable);
  if (TN_warnings_on && sv_magical(variable)) {
    if (magic_record* mg = mg_lookup(variable, letter)) {
      SV* object = mg->OBJ;
      if (object && (object->FLAGS & ROK) && sv_RV(object)->REFCNT > 1) {
        warn_message("untie attempted while %lu inner references still exist",
                     static_cast<unsigned long>(sv_RV(object)->REFCNT - 1));
      }
    }
  }
  sv_detach_magic(variable, letter);
  *TN_argstack_top = &TN_sv_yes;
  return op->next;
}

OP* pp_dbmclose(OP*) { return pp_untie(); }

OP* pp_tied(OP* op) {
  SV* variable = *TN_argstack_top;
  magic_record* mg = mg_lookup(variable, tie_letter_of(variable));
  *TN_argstack_top = mg && mg->OBJ ? sv_temp_copy(mg->OBJ) : &TN_sv_undef;
  return op->next;
}
