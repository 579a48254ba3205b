// Shifts and the bitwise and, xor and or: unsigned 32-bit arithmetic, or
// signed under the integer hint; two strings combine byte by byte.
#include <cstdint>

#include "compiler/opcodes.h"
#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "ops/pp_bits.h"

namespace {

template <bool LEFT>
OP* shift(int32_t op_index) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(op_index)) return TN_current_op->next;
  // Only the low five bits of the count count.
  const unsigned count = static_cast<UV>(sv_integer_of(right)) & 31u;
  if (pp_integer_hint()) {
    const IV l = sv_integer_of(left);
    sv_set_integer(targ, LEFT ? static_cast<IV>(static_cast<UV>(l) << count) : l >> count);
  } else {
    const UV l = sv_unsigned_of(left);
    sv_set_unsigned(targ, LEFT ? l << count : l >> count);
  }
  return pp_binary_result(targ);
}

enum class bit_rel { AND, XOR, OR };

template <bit_rel K>
inline UV combine(UV l, UV r) {
  switch (K) {
    case bit_rel::AND: return l & r;
    case bit_rel::XOR: return l ^ r;
    default: return l | r;
  }
}

template <bit_rel K>
OP* bitop(int32_t op_index, int32_t op_type) {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(op_index)) return TN_current_op->next;
  if (!((left->FLAGS | right->FLAGS) & (pIOK | pNOK))) {
    do_string_bitop(op_type, targ, left, right);
    return pp_binary_result(targ);
  }
  const bool hint = pp_integer_hint();
  UV l, r;
  if (K == bit_rel::AND) {
    r = hint ? static_cast<UV>(sv_integer_of(right)) : sv_unsigned_of(right);
    l = hint ? static_cast<UV>(sv_integer_of(left)) : sv_unsigned_of(left);
  } else {
    // x ^= y and x |= y on an undefined x count x as 0 without a warning.
    l = 0;
    if (!pp_left_skips_conversion(left))
      l = hint ? static_cast<UV>(sv_integer_of(left)) : sv_unsigned_of(left);
    r = hint ? static_cast<UV>(sv_integer_of(right)) : sv_unsigned_of(right);
  }
  const UV result = combine<K>(l, r);
  if (hint)
    sv_set_integer(targ, static_cast<IV>(result));
  else
    sv_set_unsigned(targ, result);
  return pp_binary_result(targ);
}

}  // namespace

OP* pp_left_shift(OP*) { return shift<true>(ovl_arith::LEFT_SHIFT); }
OP* pp_right_shift(OP*) { return shift<false>(ovl_arith::RIGHT_SHIFT); }

OP* pp_bit_and(OP*) { return bitop<bit_rel::AND>(ovl_arith::BIT_AND, OP_bit_and); }
OP* pp_bit_xor(OP*) { return bitop<bit_rel::XOR>(ovl_arith::BIT_XOR, OP_bit_xor); }
OP* pp_bit_or(OP*) { return bitop<bit_rel::OR>(ovl_arith::BIT_OR, OP_bit_or); }
