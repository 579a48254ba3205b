// The out-of-line steps shared by the op handlers: the binary overload
// dispatch and autovivification.
#include "ops/pp_conventions.h"

#include "core/messages.h"
#include "values/av.h"
#include "values/hv.h"
#include "values/sv_set.h"

bool pp_overload_binary_call(int32_t op_index, bool assign_form) {
  SV** top = TN_argstack_top;
  SV* left = top[-1];
  SV* right = top[0];
  SV* result = overload_call(left, right, op_index, assign_form ? ovl::ASSIGN_VARIANT : 0);
  if (!result) return false;
  // The dispatcher may have run script code: the stack can have moved.
  top = TN_argstack_top;
  if (assign_form) {
    sv_assign(left, result);
    pp_set_magic(left);
    result = left;
  }
  *--top = result;
  TN_argstack_top = top;
  return true;
}

void sv_autovivify_deref(SV* sv, uint8_t kind) {
  if (sv->FLAGS & GMG) mg_run_get(sv);
  if (sv_defined_bits(sv)) return;
  if (sv->FLAGS & READONLY) fatal_error(PP_READONLY_MESSAGE);

  if (sv_kind(sv) < SVt_RV) sv_raise_type(sv, SVt_RV);
  // The referent takes the place of the string pointer, so the buffer goes
  // (with an offset start undone first).
  if (sv_kind(sv) >= SVt_PV) {
    if (sv->FLAGS & OOK) sv_undo_offset(sv);
    sv_free_string_buffer(sv);
  }

  SV* referent;
  switch (kind & opp::DEREF_MASK) {
    case opp::DEREF_AV: referent = av_create(); break;
    case opp::DEREF_HV: referent = hv_create(); break;
    default: referent = sv_create(0); break;
  }
  sv_RV(sv) = referent;  // the new value's one count is the reference's
  sv->FLAGS |= ROK;
  pp_set_magic(sv);
}
