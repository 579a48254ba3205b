// Logical not.
#include "ops/pp.h"
#include "ops/pp_conventions.h"

OP* pp_not(OP* op) {
  SV* sv = *TN_argstack_top;
  if (TN_overload_generation != 0 && sv && (sv->FLAGS & OVERLOAD)) {
    if (SV* r = overload_call(sv, &TN_sv_undef, ovl_index::NOT, ovl::UNARY | ovl::NO_RIGHT)) {
      *TN_argstack_top = r;
      return op->next;
    }
  }
  // As the truth test, except that an unordered number (NaN) is false.
  *TN_argstack_top = pp_truth<true>(sv) ? &TN_sv_no : &TN_sv_yes;
  return op->next;
}
