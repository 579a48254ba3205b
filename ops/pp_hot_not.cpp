// Logical not.
#include <cmath>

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
  bool truth;
  if (sv && !(sv->FLAGS & POK) && !(sv->FLAGS & IOK) && (sv->FLAGS & NOK))
    truth = sv_NV(sv) != 0.0 && !std::isnan(sv_NV(sv));
  else
    truth = pp_truth(sv);
  *TN_argstack_top = truth ? &TN_sv_no : &TN_sv_yes;
  return op->next;
}
