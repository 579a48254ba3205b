// Shared steps of the arithmetic, comparison, bit and math handlers: the
// overload indexes they use, the unary overload step, and the left operand
// of the assignment forms that may skip its conversion.
#pragma once

#include <cstdint>

#include "ops/pp_conventions.h"

// Indexes of the overloadable operations in the overload name table.
namespace ovl_arith = ovl_index;

// The overload step of a unary op on the top item: when overloading
// answers, the result replaces the item unchanged and the result is true.
inline bool pp_overload_unary(int32_t op_index) {
  if (TN_overload_generation == 0) return false;
  SV* sv = *TN_argstack_top;
  if (!sv || !(sv->FLAGS & OVERLOAD)) return false;
  SV* result = overload_call(sv, &TN_sv_undef, op_index, ovl::UNARY | ovl::NO_RIGHT);
  if (!result) return false;
  *TN_argstack_top = result;
  return true;
}

// True when the current op is the assignment form (x op= y).
inline bool pp_assign_form() { return (TN_current_op->flags & opf::STACKED) != 0; }

// In the assignment form an undefined left operand without get magic
// counts as 0 without a conversion (so without an uninitialized warning).
inline bool pp_left_skips_conversion(SV* left) {
  return pp_assign_form() && !sv_defined_bits(left) && !(left->FLAGS & GMG);
}

// The integer hint of use integer, kept in the private byte of the shift,
// bit and complement ops.
inline bool pp_integer_hint() { return (TN_current_op->private_ & opp::HINT_INTEGER) != 0; }

// Leaves targ in place of the two top items after a binary op stored into
// it, running its set magic first.
inline OP* pp_binary_result(SV* targ) {
  pp_set_magic(targ);
  *--TN_argstack_top = targ;
  return TN_current_op->next;
}

// Leaves a truth value in place of the two top items.
inline OP* pp_binary_truth(bool yes) {
  *--TN_argstack_top = yes ? &TN_sv_yes : &TN_sv_no;
  return TN_current_op->next;
}

// Leaves targ in place of the top item, running its set magic first.
inline OP* pp_unary_result(SV* targ) {
  pp_set_magic(targ);
  *TN_argstack_top = targ;
  return TN_current_op->next;
}
