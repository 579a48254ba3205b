// Exponentiation, multiplication, division and subtraction: each computes
// in double precision and stores a number.
#include <cmath>

#include "ops/pp.h"
#include "ops/pp_arith.h"

OP* pp_pow() {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::POW)) return TN_current_op->next;
  const NV r = sv_number_of(right);
  const NV l = sv_number_of(left);
  sv_set_number(targ, std::pow(l, r));
  return pp_binary_result(targ);
}

OP* pp_multiply() {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::MULTIPLY)) return TN_current_op->next;
  const NV r = sv_number_of(right);
  const NV l = sv_number_of(left);
  sv_set_number(targ, l * r);
  return pp_binary_result(targ);
}

OP* pp_divide() {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::DIVIDE)) return TN_current_op->next;
  const NV r = sv_number_of(right);
  if (r == 0.0) return die_unwind("Illegal division by zero");
  const NV l = sv_number_of(left);
  sv_set_number(targ, l / r);
  return pp_binary_result(targ);
}

OP* pp_subtract() {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::SUBTRACT)) return TN_current_op->next;
  const NV r = sv_number_of(right);
  const NV l = pp_left_skips_conversion(left) ? 0.0 : sv_number_of(left);
  sv_set_number(targ, l - r);
  return pp_binary_result(targ);
}
