// Addition, numeric equality and preincrement.
#include <cstdint>

#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_number_fast.h"
#include "values/sv_incdec.h"

namespace {
[[gnu::noinline]] OP* add_general() {
  if (numeric_in_place<OP_add, true>()) return TN_current_op->next;
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  const bool assign_form = (TN_current_op->flags & opf::STACKED) != 0;
  SV* targ = pp_target_or_left(left);
  if (pp_overload_binary(ovl_op::ADD, assign_form)) return TN_current_op->next;

  const NV r = sv_number_of(right);
  // x += y on an undefined x counts x as 0 without a conversion, so
  // without an uninitialized-value warning.
  NV l = 0.0;
  if (!assign_form || sv_defined_bits(left) || (left->FLAGS & GMG)) l = sv_number_of(left);
  sv_set_number(targ, l + r);
  pp_set_magic(targ);
  *--TN_argstack_top = targ;
  return TN_current_op->next;
}
}  // namespace

OP* pp_add(OP* op) {
  // Equals add_general for plain numbers and a plain target; integers
  // that cache their number are taken there first.
  if (numeric_in_place<OP_add>(op)) return op->next;
  return add_general();
}

OP* pp_eq(OP* op) {
  // Equals the general path below for plain numbers and a plain target.
  if (numeric_in_place<OP_eq>()) return op->next;
  if (pp_overload_binary(ovl_op::NUM_EQ, false)) return op->next;
  SV* left = TN_argstack_top[-1];
  SV* right = TN_argstack_top[0];
  const NV r = sv_number_of(right);
  const NV l = sv_number_of(left);
  *--TN_argstack_top = l == r ? &TN_sv_yes : &TN_sv_no;
  return op->next;
}

namespace {
[[gnu::cold, gnu::noinline]] OP* preinc_general() {
  SV* sv = *TN_argstack_top;
  pp_require_modifiable(sv);
  if (!sv_step_in_place(sv, true)) sv_auto_increment(sv);
  pp_set_magic(sv);
  return TN_current_op->next;
}
}  // namespace

OP* pp_preinc(OP* op) {
  // Equals preinc_general for a modifiable value without set magic whose
  // integer or number steps in place; the rest goes out of line, so that
  // this path needs no frame.
  SV* sv = *TN_argstack_top;
  const uint32_t f = sv->FLAGS;
  if (!(f & (READONLY | SMG)) && sv_kind(sv) <= SVt_PVLV && sv_step_in_place(sv, true)) return op->next;
  return preinc_general();
}

// The integer form has the same result: 2147483647 leaves the fast path
// and becomes a number, never a wrapped integer.
OP* pp_i_preinc(OP*) { return pp_preinc(); }
