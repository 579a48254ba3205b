// String comparisons: bytewise, or by the locale's collation when the op
// was compiled under the locale hint; eq and ne ignore the locale.
#include "ops/pp.h"
#include "ops/pp_arith.h"
#include "values/sv_compare.h"

namespace {

// -1, 0 or 1 for the two top items.
int compare_strings() {
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  if (TN_current_op->private_ & opp::LOCALE) return sv_compare_collated(left, right);
  return sv_compare_bytes(left, right);
}

}  // namespace

OP* pp_slt(OP* op) {
  if (pp_overload_binary(ovl_arith::STR_LT, false)) return op->next;
  return pp_binary_truth(compare_strings() < 0);
}

OP* pp_sgt(OP* op) {
  if (pp_overload_binary(ovl_arith::STR_GT, false)) return op->next;
  return pp_binary_truth(compare_strings() > 0);
}

OP* pp_sle(OP* op) {
  if (pp_overload_binary(ovl_arith::STR_LE, false)) return op->next;
  return pp_binary_truth(compare_strings() <= 0);
}

OP* pp_sge(OP* op) {
  if (pp_overload_binary(ovl_arith::STR_GE, false)) return op->next;
  return pp_binary_truth(compare_strings() >= 0);
}

OP* pp_seq(OP* op) {
  if (pp_overload_binary(ovl_arith::STR_EQ, false)) return op->next;
  return pp_binary_truth(sv_strings_equal(TN_argstack_top[-1], TN_argstack_top[0]));
}

OP* pp_sne(OP* op) {
  if (pp_overload_binary(ovl_arith::STR_NE, false)) return op->next;
  return pp_binary_truth(!sv_strings_equal(TN_argstack_top[-1], TN_argstack_top[0]));
}

OP* pp_scmp(OP* op) {
  if (pp_overload_binary(ovl_arith::STR_CMP, false)) return op->next;
  SV* targ = pp_target();
  sv_set_integer(targ, compare_strings());
  return pp_binary_result(targ);
}
