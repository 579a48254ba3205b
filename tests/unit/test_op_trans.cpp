// The translation table of tr///: which bytes are mapped, deleted or left.
#include <gtest/gtest.h>

#include <string>

#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/opcodes.h"
#include "core/memory.h"
#include "tests/unit/value_test_support.h"
#include "values/sv_set.h"

namespace {

// Builds translation tables through op_make_trans_table and reads single entries back. The build
// helper makes the op, puts the option bits on it and passes both strings as constant ops; at then
// reads the table that hangs on the op's pv. An entry of 0 or more is the byte to put out, -1
// leaves the byte alone and -2 deletes it. Two cases also look at TRANS_IDENTICAL, which building
// the table sets on the op itself.
class TransTable : public IsolatedValues {
 protected:
  // Builds the table for search s and replacement r with the given private
  // bits; returns the op (the caller reads its table and frees nothing:
  // the isolated arenas are dropped with the test).
  PVOP* build(const std::string& s, const std::string& r, uint8_t bits) {
    auto* t = static_cast<PVOP*>(op_alloc(OP_trans, sizeof(PVOP)));
    // The bits must be on the op before the table is built, since op_make_trans_table gets no
    // other argument that carries them.
    t->private_ = bits;
    SV* sv_s = sv_create(0);
    sv_set_bytes(sv_s, s.data(), s.size());
    SV* sv_r = sv_create(0);
    sv_set_bytes(sv_r, r.data(), r.size());
    op_make_trans_table(t, op_make_sv(OP_const, 0, sv_s), op_make_sv(OP_const, 0, sv_r));
    return t;
  }
  static int16_t at(PVOP* t, char c) {
    // Plain char may be signed, so without the cast a byte such as 0xE9 could index before the
    // table instead of at 233.
    return reinterpret_cast<int16_t*>(t->pv)[static_cast<unsigned char>(c)];
  }
};

TEST_F(TransTable, DeletingWithEmptyReplacementDeletesTheSearchBytes) {
  PVOP* t = build("abc", "", opp::TRANS_DELETE);
  EXPECT_EQ(at(t, 'a'), -2);
  EXPECT_EQ(at(t, 'c'), -2);
  EXPECT_EQ(at(t, 'd'), -1);
  EXPECT_FALSE(t->private_ & opp::TRANS_IDENTICAL);
}

TEST_F(TransTable, EmptyReplacementMapsBytesToThemselvesAndMarksTheOp) {
  PVOP* t = build("abc", "", 0);
  EXPECT_EQ(at(t, 'b'), 'b');
  EXPECT_EQ(at(t, 'z'), -1);
  EXPECT_TRUE(t->private_ & opp::TRANS_IDENTICAL);
  // Squashing can shorten a run of equal bytes, so the op may change its string although every
  // listed byte maps to itself.
  PVOP* squash = build("abc", "", opp::TRANS_SQUASH);
  EXPECT_FALSE(squash->private_ & opp::TRANS_IDENTICAL);
}

TEST_F(TransTable, ShortReplacementRepeatsItsLastByte) {
  // The search has 25 bytes and the replacement 3, so 'd' to 'y' all pair with 'C'.
  PVOP* t = build("abcdefghijklmnopqrstuvwxy", "ABC", 0);
  EXPECT_EQ(at(t, 'a'), 'A');
  EXPECT_EQ(at(t, 'c'), 'C');
  EXPECT_EQ(at(t, 'd'), 'C');
  EXPECT_EQ(at(t, 'y'), 'C');
  EXPECT_EQ(at(t, 'z'), -1);
}

TEST_F(TransTable, FirstMappingOfARepeatedByteWins) {
  // 'a' pairs with 'x' and then with 'y'; the second pair must not overwrite the entry.
  PVOP* t = build("aa", "xy", 0);
  EXPECT_EQ(at(t, 'a'), 'x');
}

TEST_F(TransTable, ShortReplacementWithDeleteDeletesTheRest) {
  PVOP* t = build("abcd", "AB", opp::TRANS_DELETE);
  EXPECT_EQ(at(t, 'b'), 'B');
  EXPECT_EQ(at(t, 'c'), -2);
  EXPECT_EQ(at(t, 'd'), -2);
}

TEST_F(TransTable, ComplementMapsEveryOtherByteInOrder) {
  // The complement of "a" is taken in rising byte order: 0 pairs with 'X', 1 with 'Y', and 2 finds
  // the replacement used up.
  PVOP* t = build("a", "XY", opp::TRANS_COMPLEMENT);
  EXPECT_EQ(at(t, 'a'), -1);
  EXPECT_EQ(reinterpret_cast<int16_t*>(t->pv)[0], 'X');
  EXPECT_EQ(reinterpret_cast<int16_t*>(t->pv)[1], 'Y');
  EXPECT_EQ(reinterpret_cast<int16_t*>(t->pv)[2], 'Y');  // last byte repeats
  PVOP* del = build("a", "", opp::TRANS_COMPLEMENT | opp::TRANS_DELETE);
  EXPECT_EQ(at(del, 'b'), -2);
  PVOP* self = build("a", "", opp::TRANS_COMPLEMENT);
  EXPECT_EQ(at(self, 'q'), 'q');
}

}  // namespace
