// Op sets: the name table, bit-string operands and merging into the op mask,
// including the dies no script argument reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op_tables.h"
#include "ext/Opcode/opset.h"
#include "tests/unit/op_build_fixture.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

// Checks op sets, which are strings with one bit per op number, against the op table they are
// built from. Every test gets a fresh name table and full set, which are released again in
// TearDown. The name table leads from an op name to its number, set_opset_bits puts that number
// into a set, and opcode_mask_merge carries the set over into TN_op_mask, which has one byte per
// op.
class OpsetTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    opcode_init_name_table();
  }
  void TearDown() override {
    sv_release(opcode_tag_table);
    sv_release(opcode_full_set);
    // The pointers are cleared so that no later test sees the released values.
    opcode_tag_table = nullptr;
    opcode_full_set = nullptr;
    OpBuildFixture::TearDown();
  }
  // Op 11 is found in byte 1 (11 >> 3) at bit 3 (11 & 7).
  static bool bit(const char* bits, int32_t op) { return (bits[op >> 3] >> (op & 7)) & 1; }
};

TEST_F(OpsetTest, SizesFollowTheOpTable) {
  // With 348 ops this gives (348 + 7) / 8 = 44 bytes, or 352 bits, so bits 348 to 351 are spare
  // and must stay clear even in the full set.
  EXPECT_EQ(OPSET_LEN, (TN_op_count + 7) / 8);
  ASSERT_TRUE(opcode_check_opset(opcode_full_set, false));
  const char* full = sv_PV(opcode_full_set);
  for (int32_t op = 0; op < TN_op_count; ++op) EXPECT_TRUE(bit(full, op)) << op;
  for (int32_t spare = TN_op_count; spare < OPSET_LEN * 8; ++spare) EXPECT_FALSE(bit(full, spare));
}

TEST_F(OpsetTest, EveryOpNameMapsToItsNumber) {
  for (int32_t op = 0; op < TN_op_count; ++op) {
    const char* name = TN_op_name_strings[op];
    SV* spec = opcode_lookup_bitspec(name, static_cast<int32_t>(std::strlen(name)), false);
    ASSERT_NE(spec, nullptr) << name;
    EXPECT_TRUE(spec->FLAGS & READONLY);
    EXPECT_EQ(sv_IV(spec), op);
  }
  EXPECT_EQ(opcode_lookup_bitspec("nosuch", 6, false), nullptr);
}

TEST_F(OpsetTest, BitspecsThatAreNeitherNumberNorSetDie) {
  std::vector<char> bits(OPSET_LEN, 0);
  // Op numbers run from 0 to TN_op_count - 1, so the count itself is the first invalid one.
  SV* out_of_range = sv_make_temp(sv_new_integer(TN_op_count));
  EXPECT_EQ(death_of([&] { set_opset_bits(bits.data(), out_of_range, true, "big"); }),
            "panic: opcode \"big\" value 348 is invalid");
  SV* negative = sv_make_temp(sv_new_integer(-1));
  EXPECT_EQ(death_of([&] { set_opset_bits(bits.data(), negative, true, "neg"); }),
            "panic: opcode \"neg\" value -1 is invalid");
  SV* text = sv_make_temp(sv_new_bytes("abc", 0));
  EXPECT_EQ(death_of([&] { set_opset_bits(bits.data(), text, true, "abc"); }),
            "panic: invalid bitspec for \"abc\" (type 4)");
}

TEST_F(OpsetTest, MergingNeedsAMask) {
  SV* set = sv_make_temp(opcode_make_opset(nullptr));
  EXPECT_EQ(death_of([&] { opcode_mask_merge(set); }),
            "Can't add to uninitialised TN_op_mask");
  std::vector<char> mask(TN_OP_COUNT, 0);
  // This op is masked beforehand and is also in the set, which shows that merging leaves a masked
  // op masked.
  mask[OP_print] = 0x40;
  TN_op_mask = mask.data();
  set_opset_bits(sv_PV(set), sv_make_temp(sv_new_integer(OP_open)), true, "open");
  set_opset_bits(sv_PV(set), sv_make_temp(sv_new_integer(OP_print)), true, "print");
  opcode_mask_merge(set);
  EXPECT_NE(mask[OP_open], 0);
  EXPECT_NE(mask[OP_print], 0);
  EXPECT_EQ(mask[OP_system], 0);
  // The mask is a local vector, so the global must let go of it before the test returns.
  TN_op_mask = nullptr;
}

}  // namespace
