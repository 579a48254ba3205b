// The integer forms of the numeric comparisons under use integer: the
// operands' integers, the right one read first.
#include "ops/pp.h"
#include "ops/pp_arith.h"

namespace {

// Compares the two top stack items as integers, leaving one result in their place. Overloading is
// tried first, under the same operator indices as the floating-point comparisons, and a handled
// call returns at once. Otherwise both operands are converted to IV, and the shared template
// yields a truth value, or the three-way op a number.
enum class int_rel { LT, GT, LE, GE, EQ, NE };

template <int_rel R>
OP* compare_integers(int32_t op_index) {
  if (pp_overload_binary(op_index, false)) return TN_current_op->next;
  const IV r = sv_integer_of(TN_argstack_top[0]);
  const IV l = sv_integer_of(TN_argstack_top[-1]);
  bool yes;
  switch (R) {
    case int_rel::LT: yes = l < r; break;
    case int_rel::GT: yes = l > r; break;
    case int_rel::LE: yes = l <= r; break;
    case int_rel::GE: yes = l >= r; break;
    case int_rel::EQ: yes = l == r; break;
    default: yes = l != r; break;
  }
  return pp_binary_truth(yes);
}

}  // namespace

OP* pp_i_lt(OP*) { return compare_integers<int_rel::LT>(ovl_arith::NUM_LT); }
OP* pp_i_gt(OP*) { return compare_integers<int_rel::GT>(ovl_arith::NUM_GT); }
OP* pp_i_le(OP*) { return compare_integers<int_rel::LE>(ovl_arith::NUM_LE); }
OP* pp_i_ge(OP*) { return compare_integers<int_rel::GE>(ovl_arith::NUM_GE); }
OP* pp_i_eq(OP*) { return compare_integers<int_rel::EQ>(ovl_arith::NUM_EQ); }
OP* pp_i_ne(OP*) { return compare_integers<int_rel::NE>(ovl_arith::NUM_NE); }

OP* pp_i_ncmp(OP* op) {
  if (pp_overload_binary(ovl_arith::NUM_CMP, false)) return op->next;
  const IV r = sv_integer_of(TN_argstack_top[0]);
  const IV l = sv_integer_of(TN_argstack_top[-1]);
  SV* targ = pp_target();
  // Comparing instead of subtracting avoids overflow when l is the smallest IV and r is 1.
  // Integers have no unordered case, so the result is never undef: -2 against 3 gives -1.
  sv_set_integer(targ, l > r ? 1 : (l < r ? -1 : 0));
  return pp_binary_result(targ);
}
