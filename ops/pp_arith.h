// Shared steps of the arithmetic, comparison, bit and math handlers: the
// overload indexes they use, the unary overload step, and the left operand
// of the assignment forms that may skip its conversion.
#pragma once

#include <cstdint>

#include "ops/pp_conventions.h"

// Indexes of the overloadable operations in the overload name table.
namespace ovl_arith {
constexpr int32_t ABS = 1;
constexpr int32_t ADD = 6;
constexpr int32_t SUBTRACT = 8;
constexpr int32_t MULTIPLY = 10;
constexpr int32_t DIVIDE = 12;
constexpr int32_t MODULO = 14;
constexpr int32_t POW = 16;
constexpr int32_t LEFT_SHIFT = 18;
constexpr int32_t RIGHT_SHIFT = 20;
constexpr int32_t BIT_AND = 22;
constexpr int32_t BIT_OR = 24;
constexpr int32_t BIT_XOR = 26;
constexpr int32_t NUM_LT = 28;
constexpr int32_t NUM_LE = 29;
constexpr int32_t NUM_GT = 30;
constexpr int32_t NUM_GE = 31;
constexpr int32_t NUM_EQ = 32;
constexpr int32_t NUM_NE = 33;
constexpr int32_t NUM_CMP = 34;
constexpr int32_t STR_CMP = 35;
constexpr int32_t STR_LT = 36;
constexpr int32_t STR_LE = 37;
constexpr int32_t STR_GT = 38;
constexpr int32_t STR_GE = 39;
constexpr int32_t STR_EQ = 40;
constexpr int32_t STR_NE = 41;
constexpr int32_t COMPLEMENT = 43;
constexpr int32_t ATAN2 = 46;
constexpr int32_t COS = 47;
constexpr int32_t SIN = 48;
constexpr int32_t EXP = 49;
constexpr int32_t LOG = 50;
constexpr int32_t SQRT = 51;
constexpr int32_t REPEAT = 52;
constexpr int32_t NEGATE = 57;
}  // namespace ovl_arith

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
