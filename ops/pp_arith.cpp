// Exponentiation, multiplication, division and subtraction: each computes
// in double precision and stores a number.
#include <cmath>

#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "ops/pp_number_fast.h"

OP* pp_pow(OP* op) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::POW)) return op->next;
  const NV r = sv_number_of(right);
  const NV l = sv_number_of(left);
  sv_set_number(targ, std::pow(l, r));
  return pp_binary_result(targ);
}

namespace {
[[gnu::noinline]] OP* multiply_general() {
  if (numeric_in_place<OP_multiply, true>()) return TN_current_op->next;
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::MULTIPLY)) return TN_current_op->next;
  const NV r = sv_number_of(right);
  const NV l = sv_number_of(left);
  sv_set_number(targ, l * r);
  return pp_binary_result(targ);
}
}  // namespace

OP* pp_multiply(OP* op) {
  // Equals multiply_general for plain numbers and a plain target; integers
  // that cache their number are taken there first.
  if (numeric_in_place<OP_multiply>(op)) return op->next;
  return multiply_general();
}

namespace {
[[gnu::noinline]] OP* divide_general() {
  if (numeric_in_place<OP_divide, true>()) return TN_current_op->next;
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
}  // namespace

OP* pp_divide(OP* op) {
  // Equals divide_general for plain numbers and a plain target; integers
  // that cache their number are taken there first.
  if (numeric_in_place<OP_divide>(op)) return op->next;
  return divide_general();
}

namespace {
[[gnu::noinline]] OP* subtract_general() {
  if (numeric_in_place<OP_subtract, true>()) return TN_current_op->next;
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::SUBTRACT)) return TN_current_op->next;
  const NV r = sv_number_of(right);
  const NV l = pp_left_skips_conversion(left) ? 0.0 : sv_number_of(left);
  sv_set_number(targ, l - r);
  return pp_binary_result(targ);
}
}  // namespace

OP* pp_subtract(OP* op) {
  // Equals subtract_general for plain numbers and a plain target; integers
  // that cache their number are taken there first.
  if (numeric_in_place<OP_subtract>(op)) return op->next;
  return subtract_general();
}
