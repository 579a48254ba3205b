// The integer family (use integer) and the integer hint of the shift, bit
// and complement ops, run on hand-built op chains: scripts reach them only
// through the integer module.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_math.h"
#include "pad_ops_fixture.h"
#include "values/av.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// Runs one op at a time through the real dispatch loop, with the operands placed on the argument
// stack by hand and an optional private flag carrying the integer hint. The stack is empty between
// runs, which is how apply can insist on exactly one result.
class PpArithTest : public PadOpsFixture {
 protected:
  PpArithTest() : PadOpsFixture({.last_slot = 4}) {}

  void SetUp() override {
    PadOpsFixture::SetUp();
    open_block();
  }

  // Runs the op on the operands pushed in order; returns the one result.
  SV* apply(uint16_t type, std::initializer_list<SV*> operands, uint8_t priv = 0) {
    // The operands are written through the pointer argstack_room returns, and the global top is
    // set once they are all in place.
    SV** top = argstack_room(TN_argstack_top, static_cast<int32_t>(operands.size()));
    for (SV* sv : operands) *++top = sv;
    TN_argstack_top = top;
    // A BINOP record serves the one-operand ops here as well, such as negate and complement.
    TN_current_op = make<BINOP>(type, 0, priv);
    op_dispatch_loop();
    EXPECT_EQ(TN_argstack_top - TN_argstack_base, 1);
    SV* result = *TN_argstack_top;
    // Without this reset the next apply would find the old result under its own and fail the count
    // check. An op that dies skips this line.
    TN_argstack_top = TN_argstack_base;
    return result;
  }

  // The operands are temporaries, so the tests don't release them.
  static SV* integer(IV iv) { return sv_make_temp(sv_new_integer(iv)); }
  static SV* number(NV nv) { return sv_make_temp(sv_new_number(nv)); }
};

struct int_case {
  uint16_t type;
  IV left, right, expected;
};

TEST_F(PpArithTest, IntegerFamilyWrapsModulo2To32) {
  // The products are 2^32, which wraps to 0, and 2^31, which wraps to INT32_MIN. Division
  // truncates toward zero, so -7 / 2 is -3, and the remainder takes the sign of the left operand.
  // INT32_MIN / -1 overflows in plain C++, yet the op must give INT32_MIN, with remainder 0.
  const int_case cases[] = {
      {OP_i_add, INT32_MAX, 1, INT32_MIN},       {OP_i_subtract, INT32_MIN, 1, INT32_MAX},
      {OP_i_multiply, 65536, 65536, 0},          {OP_i_multiply, 65536, 32768, INT32_MIN},
      {OP_i_multiply, -3, 7, -21},               {OP_i_divide, 7, 2, 3},
      {OP_i_divide, -7, 2, -3},                  {OP_i_divide, INT32_MIN, -1, INT32_MIN},
      {OP_i_modulo, -7, 3, -1},                  {OP_i_modulo, 7, -3, 1},
      {OP_i_modulo, INT32_MIN, -1, 0},           {OP_i_ncmp, 3, 5, -1},
      {OP_i_ncmp, 5, 3, 1},                      {OP_i_ncmp, INT32_MIN, INT32_MIN, 0},
  };
  for (const int_case& c : cases) {
    SV* r = apply(c.type, {integer(c.left), integer(c.right)});
    // The flag check makes sure the result is stored as an integer, not as a number that merely
    // converts to one.
    ASSERT_TRUE(r->FLAGS & IOK) << c.type;
    EXPECT_EQ(sv_IV(r), c.expected) << c.type << " " << c.left << " " << c.right;
  }
}

TEST_F(PpArithTest, IntegerFamilyTruncatesEachOperandFirst) {
  // Truncating after the sum would give 11 from 11.3; truncating first gives 10 + 0. Likewise -2 *
  // 3 is -6, where the full product, -11.31, would give -11.
  EXPECT_EQ(sv_IV(apply(OP_i_add, {number(10.7), number(0.6)})), 10);
  EXPECT_EQ(sv_IV(apply(OP_i_multiply, {number(-2.9), number(3.9)})), -6);
  // Comparisons return the shared yes and no values themselves, so addresses are compared. Both
  // 1.9 and 1.2 become 1, hence equal and not less.
  EXPECT_EQ(apply(OP_i_eq, {number(1.9), number(1.2)}), &TN_sv_yes);
  EXPECT_EQ(apply(OP_i_lt, {number(1.2), number(1.9)}), &TN_sv_no);
  EXPECT_EQ(apply(OP_i_ge, {integer(-1), integer(-1)}), &TN_sv_yes);
  EXPECT_EQ(apply(OP_i_ne, {integer(4), integer(5)}), &TN_sv_yes);
}

TEST_F(PpArithTest, IntegerNegateWrapsTheSmallest) {
  // 2^31 doesn't fit in 32 signed bits, so the negation comes back to where it started.
  EXPECT_EQ(sv_IV(apply(OP_i_negate, {integer(INT32_MIN)})), INT32_MIN);
  EXPECT_EQ(sv_IV(apply(OP_i_negate, {number(7.8)})), -7);
}

TEST_F(PpArithTest, IntegerDivisionByZeroDiesBeforeReadingTheLeft) {
  // With warnings on, reading the undefined left operand would print one. The empty stderr
  // therefore shows that the zero check comes first.
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(die_text([&] { apply(OP_i_divide, {&TN_sv_undef, integer(0)}); }), "Illegal division by zero");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The death left apply before its own reset, so the stack is emptied here.
  TN_argstack_top = TN_argstack_base;
  EXPECT_EQ(die_text([&] { apply(OP_i_modulo, {integer(5), integer(0)}); }), "Illegal modulus zero");
  TN_argstack_top = TN_argstack_base;
}

TEST_F(PpArithTest, IntegerHintMakesShiftsBitsAndComplementSigned) {
  const uint8_t hint = opp::HINT_INTEGER;
  // A signed shift copies the sign bit down: -1 stays -1 and -16 >> 2 is -4.
  EXPECT_EQ(sv_IV(apply(OP_right_shift, {integer(-1), integer(28)}, hint)), -1);
  EXPECT_EQ(sv_IV(apply(OP_right_shift, {integer(-16), integer(2)}, hint)), -4);
  EXPECT_EQ(sv_IV(apply(OP_left_shift, {integer(1), integer(31)}, hint)), INT32_MIN);
  EXPECT_EQ(sv_IV(apply(OP_complement, {integer(0)}, hint)), -1);
  EXPECT_EQ(sv_IV(apply(OP_bit_or, {integer(-2), integer(1)}, hint)), -1);
  // Without the hint the same operands are unsigned: 2^31 and above are numbers.
  SV* u = apply(OP_right_shift, {integer(-1), integer(28)});
  // Unsigned, -1 is 4294967295, and shifting it right by 28 leaves its top four bits, 15.
  EXPECT_EQ(sv_IV(u), 15);
  SV* c = apply(OP_complement, {integer(0)});
  ASSERT_TRUE(c->FLAGS & NOK);
  EXPECT_EQ(sv_NV(c), 4294967295.0);
}

TEST_F(PpArithTest, RandomSequenceRepeatsForTheSameSeedAndStaysIn15Bits) {
  rand_set_seed(5);
  std::vector<int32_t> first;
  for (int i = 0; i < 64; ++i) first.push_back(rand_next());
  rand_set_seed(5);
  // 16384 is the top bit of the 15-bit range. A generator that stuck to the lower half would pass
  // both range checks, so at least one draw must reach the upper half.
  bool high_seen = false;
  for (int i = 0; i < 64; ++i) {
    const int32_t v = rand_next();
    EXPECT_EQ(v, first[static_cast<size_t>(i)]);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32767);
    high_seen |= v >= 16384;
  }
  EXPECT_TRUE(high_seen);
}

}  // namespace
