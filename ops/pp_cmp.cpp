// Numeric comparisons. All are ordered: a NaN operand makes each of them
// false, != included, and <=> undefined.
#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "ops/pp_number_fast.h"

namespace {

// Compares the two top stack items as floating-point numbers and leaves one result in their place.
// The relational ops share one template, which tries the in-place path for plain numbers, then
// operator overloading, then converts both operands. The three-way op stands apart because it
// yields a number or undef instead of a truth value.
enum class num_rel { LT, GT, LE, GE, NE };

constexpr uint16_t rel_type(num_rel r) {
  switch (r) {
    case num_rel::LT: return OP_lt;
    case num_rel::GT: return OP_gt;
    case num_rel::LE: return OP_le;
    case num_rel::GE: return OP_ge;
    default: return OP_ne;
  }
}

template <num_rel R>
OP* compare_numbers(int32_t op_index) {
  // Equals the general path below for plain numbers.
  if (numeric_in_place<rel_type(R)>()) return TN_current_op->next;
  if (pp_overload_binary(op_index, false)) return TN_current_op->next;
  const NV r = sv_number_of(TN_argstack_top[0]);
  const NV l = sv_number_of(TN_argstack_top[-1]);
  bool yes;
  switch (R) {
    case num_rel::LT: yes = l < r; break;
    case num_rel::GT: yes = l > r; break;
    case num_rel::LE: yes = l <= r; break;
    case num_rel::GE: yes = l >= r; break;
    // C++ != would be true for a NaN operand; two ordered tests keep the result false.
    default: yes = l < r || l > r; break;
  }
  return pp_binary_truth(yes);
}

}  // namespace

OP* pp_lt(OP*) { return compare_numbers<num_rel::LT>(ovl_arith::NUM_LT); }
OP* pp_gt(OP*) { return compare_numbers<num_rel::GT>(ovl_arith::NUM_GT); }
OP* pp_le(OP*) { return compare_numbers<num_rel::LE>(ovl_arith::NUM_LE); }
OP* pp_ge(OP*) { return compare_numbers<num_rel::GE>(ovl_arith::NUM_GE); }
OP* pp_ne(OP*) { return compare_numbers<num_rel::NE>(ovl_arith::NUM_NE); }

OP* pp_ncmp(OP* op) {
  if (pp_overload_binary(ovl_arith::NUM_CMP, false)) return op->next;
  const NV r = sv_number_of(TN_argstack_top[0]);
  const NV l = sv_number_of(TN_argstack_top[-1]);
  // Only NaN fails all three tests and falls through to undef. For 5 and 7, l < r holds and the
  // result is -1.
  if (l < r || l > r || l == r) {
    SV* targ = pp_target();
    sv_set_integer(targ, l < r ? -1 : (l > r ? 1 : 0));
    return pp_binary_result(targ);
  }
  *--TN_argstack_top = &TN_sv_undef;
  return op->next;
}
