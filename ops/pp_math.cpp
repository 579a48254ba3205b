// The floating-point built-ins: atan2, sin, cos, exp, log and sqrt.
#include <cmath>

#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "values/locale_hooks.h"

namespace {

// The number of the top item through fn, in the op's target.
template <double (*FN)(double)>
OP* unary_math(int32_t op_index) {
  // An overload that handled the operand has already left its result, so neither the number nor
  // the target is touched.
  if (pp_overload_unary(op_index)) return TN_current_op->next;
  const NV x = sv_number_of(*TN_argstack_top);
  SV* targ = pp_target();
  sv_set_number(targ, FN(x));
  return pp_unary_result(targ);
}

// Plain functions to serve as template arguments, because std::sin and its like are overloaded
// sets.
double math_sin(double x) { return std::sin(x); }
double math_cos(double x) { return std::cos(x); }
double math_exp(double x) { return std::exp(x); }

}  // namespace

OP* pp_atan2(OP* op) {
  if (pp_overload_binary(ovl_arith::ATAN2, false)) return op->next;
  // The second argument is on top: for atan2(1, -1), x is -1 and y is 1, giving about 2.356.
  const NV x = sv_number_of(TN_argstack_top[0]);
  const NV y = sv_number_of(TN_argstack_top[-1]);
  SV* targ = pp_target();
  sv_set_number(targ, std::atan2(y, x));
  return pp_binary_result(targ);
}

OP* pp_sin(OP*) { return unary_math<math_sin>(ovl_arith::SIN); }
OP* pp_cos(OP*) { return unary_math<math_cos>(ovl_arith::COS); }
OP* pp_exp(OP*) { return unary_math<math_exp>(ovl_arith::EXP); }

OP* pp_log(OP* op) {
  if (pp_overload_unary(ovl_arith::LOG)) return op->next;
  const NV x = sv_number_of(*TN_argstack_top);
  // Zero is refused too, as its logarithm is not finite. A NaN fails the comparison and passes
  // through to std::log.
  if (x <= 0.0) {
    // The message shows the number with a decimal point.
    numeric_locale_ensure_standard();
    return die_unwind("Can't take log of %g", x);
  }
  SV* targ = pp_target();
  sv_set_number(targ, std::log(x));
  return pp_unary_result(targ);
}

OP* pp_sqrt(OP* op) {
  if (pp_overload_unary(ovl_arith::SQRT)) return op->next;
  const NV x = sv_number_of(*TN_argstack_top);
  // Unlike log, zero is accepted and gives zero; negative zero also passes, since it does not
  // compare below 0.0.
  if (x < 0.0) {
    numeric_locale_ensure_standard();
    return die_unwind("Can't take sqrt of %g", x);
  }
  SV* targ = pp_target();
  sv_set_number(targ, std::sqrt(x));
  return pp_unary_result(targ);
}
