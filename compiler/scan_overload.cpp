// Overloaded constants: a string, pattern or number constant passed
// through the handler that the program installed in %^H.
#include <cstring>
#include <string>

#include "compiler/lexer.h"
#include "compiler/parser.h"
#include "core/callsub.h"
#include "core/context.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"

SV* lex_overload_constant(const char* text, int32_t len, const char* key, SV* value, SV* source,
                          const char* kind) {
  HV* hints = TN_hint_glob && sv_gv(TN_hint_glob)->GP ? sv_gv(TN_hint_glob)->GP->HV : nullptr;
  if (!hints) {
    parse_error_report("%^H is not defined");
    return value;
  }
  SV** entry = hv_fetch_bytes(hints, key, static_cast<int32_t>(std::strlen(key)), false);
  if (!entry || !*entry || !sv_defined_bits(*entry)) {
    const std::string message = std::string("$^H{") + key + "} is not defined";
    parse_error_report(message.c_str());
    return value;
  }
  SV* handler = *entry;

  value = sv_make_temp(value);
  if (!source) source = sv_make_temp(sv_new_bytes(text ? text : "", static_cast<size_t>(len)));
  SV* kind_sv = kind ? sv_make_temp(sv_new_bytes(kind, std::strlen(kind))) : &TN_sv_undef;

  // call_sub runs the handler from a zeroed call op (STACKED, scalar) with
  // must_catch set on the innermost jump record, and pushes the handler
  // after the arguments.
  stack_level_push(SR_OVERLOAD);
  scope_enter();
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, 3);
  argstack_push(source);
  argstack_push(value);
  argstack_push(kind_sv);
  const int32_t count = call_sub(handler, callf::SCALAR);
  SV* result = count > 0 ? *TN_argstack_top : &TN_sv_undef;
  TN_argstack_top -= count;
  scope_exit();
  stack_level_pop();

  if (!sv_defined_bits(result)) {
    const std::string message =
        std::string("Call to &{$^H{") + key + "}} did not return a defined value";
    parse_error_report(message.c_str());
  }
  ++result->REFCNT;
  return result;
}
