// The integer forms of the arithmetic ops that use integer selects: signed
// 32-bit arithmetic on the operands' integers, wrapping modulo 2^32 (done
// in unsigned arithmetic).
#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_arith.h"

namespace {

inline IV wrap(UV u) { return static_cast<IV>(u); }

enum class int_op { ADD, SUBTRACT, MULTIPLY };

template <int_op K>
OP* integer_binary(int32_t op_index) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(op_index)) return TN_current_op->next;
  const UV r = static_cast<UV>(sv_integer_of(right));
  const UV l = static_cast<UV>(sv_integer_of(left));
  UV result;
  switch (K) {
    case int_op::ADD: result = l + r; break;
    case int_op::SUBTRACT: result = l - r; break;
    default: result = l * r; break;
  }
  sv_set_integer(targ, wrap(result));
  return pp_binary_result(targ);
}

}  // namespace

OP* pp_i_add(OP*) { return integer_binary<int_op::ADD>(ovl_arith::ADD); }
OP* pp_i_subtract(OP*) { return integer_binary<int_op::SUBTRACT>(ovl_arith::SUBTRACT); }
OP* pp_i_multiply(OP*) { return integer_binary<int_op::MULTIPLY>(ovl_arith::MULTIPLY); }

// Truncates toward 0; -2147483648 / -1 wraps to -2147483648.
OP* pp_i_divide(OP* op) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::DIVIDE)) return op->next;
  const IV r = sv_integer_of(right);
  if (r == 0) return die_unwind("Illegal division by zero");
  const IV l = sv_integer_of(left);
  sv_set_integer(targ, r == -1 ? wrap(0u - static_cast<UV>(l)) : l / r);
  return pp_binary_result(targ);
}

// The remainder of the truncating division, with the left operand's sign;
// anything modulo -1 is 0.
OP* pp_i_modulo(OP* op) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_arith::MODULO)) return op->next;
  const IV r = sv_integer_of(right);
  const IV l = sv_integer_of(left);
  if (r == 0) return die_unwind("Illegal modulus zero");
  sv_set_integer(targ, r == -1 ? 0 : l % r);
  return pp_binary_result(targ);
}

// The negation of -2147483648 is itself.
OP* pp_i_negate(OP* op) {
  if (pp_overload_unary(ovl_arith::NEGATE)) return op->next;
  SV* targ = pp_target();
  sv_set_integer(targ, wrap(0u - static_cast<UV>(sv_integer_of(*TN_argstack_top))));
  return pp_unary_result(targ);
}
