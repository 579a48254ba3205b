// The string built-ins and study on hand-built ops: the parts scripts
// cannot see (the study tables, the flags a result keeps, the buffer
// quotemeta reserves).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/memory.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "core/strsearch.h"
#include "ops/pp.h"
#include "pad_ops_fixture.h"
#include "values/av.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Runs string ops through op_dispatch_loop and then inspects the values and globals they leave.
// The study tables are process globals that last from one op to the next, so each test starts with
// none and frees its own at the end. Values that a test checks after the op, or whose counts it
// reads, are made with sv_new_bytes or sv_new_integer and released by hand; the helpers text and
// integer make temporaries for operands that are used once.
class PpStringTest : public PadOpsFixture {
 protected:
  PpStringTest() : PadOpsFixture({.last_slot = 4}) {}

  void SetUp() override {
    PadOpsFixture::SetUp();
    saved_first_ = TN_study_first;
    saved_next_ = TN_study_next;
    saved_last_ = TN_study_last_sv;
    saved_capacity_ = TN_study_capacity;
    TN_study_first = nullptr;
    TN_study_next = nullptr;
    TN_study_last_sv = nullptr;
    // With null tables and a capacity of -1 the first study in a test has to allocate, whatever
    // ran before.
    TN_study_capacity = -1;
  }

  void TearDown() override {
    // The study op keeps a count on the value it last studied, so that count is given back here,
    // before the saved pointer overwrites the only reference to it.
    sv_release(TN_study_last_sv);
    guarded_free(TN_study_first);
    guarded_free(TN_study_next);
    TN_study_first = saved_first_;
    TN_study_next = saved_next_;
    TN_study_last_sv = saved_last_;
    TN_study_capacity = saved_capacity_;
    PadOpsFixture::TearDown();
  }

  // Runs the op on the operands pushed in order; returns the one result.
  SV* apply(uint16_t type, std::initializer_list<SV*> operands, uint8_t flags = 0) {
    SV** top = argstack_room(TN_argstack_top, static_cast<int32_t>(operands.size()));
    for (SV* sv : operands) *++top = sv;
    TN_argstack_top = top;
    TN_current_op = make<LISTOP>(type);
    // The op learns from private_ how many operands it has, which is how substr tells a call with
    // a length from one without.
    TN_current_op->private_ = static_cast<uint8_t>(operands.size());
    TN_current_op->flags = flags;
    op_dispatch_loop();
    EXPECT_EQ(TN_argstack_top - TN_argstack_base, 1);
    SV* result = *TN_argstack_top;
    TN_argstack_top = TN_argstack_base;
    return result;
  }

  // A length of 0 has the bytes measured up to the NUL.
  static SV* text(const char* s) { return sv_make_temp(sv_new_bytes(s, 0)); }
  static SV* integer(IV iv) { return sv_make_temp(sv_new_integer(iv)); }

  int32_t* saved_first_ = nullptr;
  int32_t* saved_next_ = nullptr;
  SV* saved_last_ = nullptr;
  int32_t saved_capacity_ = -1;
};

TEST_F(PpStringTest, StudyBuildsFirstAndNextTables) {
  SV* s = sv_new_bytes("abcab", 0);
  EXPECT_EQ(apply(OP_study, {s}), &TN_sv_yes);
  EXPECT_EQ(TN_study_last_sv, s);
  EXPECT_TRUE(s->FLAGS & SCREAM);
  // The first allocation takes the length plus 80.
  EXPECT_EQ(TN_study_capacity, 5 + 80);
  EXPECT_EQ(TN_study_first['a'], 0);
  EXPECT_EQ(TN_study_first['b'], 1);
  EXPECT_EQ(TN_study_first['c'], 2);
  EXPECT_EQ(TN_study_first['z'], -1);
  // Each entry is the distance to the next equal byte, or minus its own position if there is none.
  // The a at 0 has its next at 3, giving 3; the c at 2 has no other, giving -2.
  const int32_t next[] = {3, 3, -2, -3, -4};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(TN_study_next[i], next[i]) << i;
  // The g record holds no match position.
  magic_record* g = mg_lookup(s, 'g');
  ASSERT_NE(g, nullptr);
  EXPECT_LT(g->LEN, 0);
  sv_release(s);
}

TEST_F(PpStringTest, StudyOfTheSameValueKeepsItsTablesUntilAssigned) {
  SV* s = sv_new_bytes("hello", 0);
  apply(OP_study, {s});
  TN_study_first['h'] = 99;  // a rebuild would put 0 back
  EXPECT_EQ(apply(OP_study, {s}), &TN_sv_yes);
  EXPECT_EQ(TN_study_first['h'], 99);
  sv_set_text(s, "world");
  // The set magic has to run after the assignment; once both are done the SCREAM mark is gone and
  // the next study builds its tables again.
  mg_run_set(s);
  EXPECT_FALSE(s->FLAGS & SCREAM);
  EXPECT_EQ(apply(OP_study, {s}), &TN_sv_yes);
  EXPECT_EQ(TN_study_first['w'], 0);
  EXPECT_EQ(TN_study_first['h'], -1);
  sv_release(s);
}

TEST_F(PpStringTest, StudyGrowsByAQuarterAndReleasesThePreviousValue) {
  SV* a = sv_new_bytes("ab", 0);
  apply(OP_study, {a});
  EXPECT_EQ(TN_study_capacity, 82);
  std::vector<char> long_text(200, 'x');
  // The value is made with length 0, so the vector needs a NUL of its own to end the text.
  long_text.push_back('\0');
  SV* b = sv_new_bytes(long_text.data(), 0);
  // Read after the first study, so it includes the count the study holds.
  const uint32_t a_count = a->REFCNT;
  apply(OP_study, {b});
  // Growing an existing table adds a quarter: 200 + 50.
  EXPECT_EQ(TN_study_capacity, 250);
  EXPECT_EQ(a->REFCNT, a_count - 1);
  EXPECT_FALSE(a->FLAGS & SCREAM);
  EXPECT_EQ(TN_study_last_sv, b);
  EXPECT_EQ(TN_study_next[0], 1);
  EXPECT_EQ(TN_study_next[199], -199);
  // An empty string is refused but still becomes the studied value.
  SV* e = sv_new_bytes("", 0);
  EXPECT_EQ(apply(OP_study, {e}), &TN_sv_no);
  EXPECT_EQ(TN_study_last_sv, e);
  EXPECT_EQ(TN_study_capacity, 250);
  sv_release(a);
  sv_release(b);
  sv_release(e);
}

TEST_F(PpStringTest, ChrAndQuotemetaResultsKeepOnlyTheirString) {
  SV* targ = TN_pad_slots[1];
  // Gives the target integer flags beforehand, so the check below proves that the op removed them.
  sv_set_integer(targ, 7);
  // Only the low byte counts: 321 - 256 = 65, the letter A.
  SV* r = apply(OP_chr, {integer(321)});
  ASSERT_EQ(r, targ);
  EXPECT_EQ(r->FLAGS & SV_DEFINED_BITS, SV_STR_PAIR);
  EXPECT_EQ(sv_CUR(r), 1);
  EXPECT_EQ(sv_PV(r)[0], 'A');
  EXPECT_EQ(sv_PV(r)[1], '\0');

  sv_set_integer(targ, 7);
  r = apply(OP_quotemeta, {text("a.\xff_")});
  EXPECT_EQ(r->FLAGS & SV_DEFINED_BITS, SV_STR_PAIR);
  // The dot and the byte 0xff each gain a backslash, the letter and the underscore do not: 4 + 2 =
  // 6. The room asked for below is the worst case of two bytes for each of the 4, plus the NUL.
  EXPECT_EQ(sv_CUR(r), 6);
  EXPECT_EQ(std::memcmp(sv_PV(r), "a\\.\\\xff_", 7), 0);
  EXPECT_GE(sv_LEN(r), 2 * 4 + 1);
}

TEST_F(PpStringTest, CaseChangesWorkOnAPadTemporaryInPlace) {
  SV* tmp = sv_new_bytes("abc", 0);
  tmp->FLAGS |= PADTMP;
  // The PADTMP mark lets the op reuse its operand as the result; the unmarked value further down
  // must stay as it was, so its result goes to the target in slot 1.
  SV* r = apply(OP_uc, {tmp});
  EXPECT_EQ(r, tmp);
  EXPECT_STREQ(sv_PV(tmp), "ABC");
  SV* plain = sv_new_bytes("abc", 0);
  r = apply(OP_ucfirst, {plain});
  EXPECT_EQ(r, TN_pad_slots[1]);
  EXPECT_STREQ(sv_PV(r), "Abc");
  EXPECT_STREQ(sv_PV(plain), "abc");
  sv_release(tmp);
  sv_release(plain);
}

TEST_F(PpStringTest, SubstrLvalueHoldsOneCountOfTheCurrentString) {
  SV* first = sv_new_bytes("abcdef", 0);
  SV* second = sv_new_bytes("xyz", 0);
  SV* lv = apply(OP_substr, {first, integer(1), integer(2)}, opf::MOD);
  ASSERT_EQ(sv_kind(lv), SVt_PVLV);
  EXPECT_EQ(sv_lv(lv)->TYPE, 'x');
  EXPECT_EQ(sv_lv(lv)->TARG, first);
  EXPECT_EQ(sv_lv(lv)->TARGOFF, 1);
  EXPECT_EQ(sv_lv(lv)->TARGLEN, 2);
  // One count is the test's own, the other belongs to the lvalue.
  EXPECT_EQ(first->REFCNT, 2u);
  EXPECT_NE(mg_lookup(lv, 'x'), nullptr);
  // The same op over another string moves its count there.
  apply(OP_substr, {second, integer(-2)}, opf::MOD);
  EXPECT_EQ(first->REFCNT, 1u);
  EXPECT_EQ(second->REFCNT, 2u);
  EXPECT_EQ(sv_lv(lv)->TARGOFF, 1);
  EXPECT_EQ(sv_lv(lv)->TARGLEN, 2);
  // Reading it outside the string gives the undefined value and no lvalue.
  testing::internal::CaptureStderr();
  EXPECT_EQ(apply(OP_substr, {first, integer(7)}, opf::MOD), &TN_sv_undef);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("substr outside of string"), std::string::npos);
  EXPECT_EQ(sv_lv(lv)->TARG, second);
  sv_release(first);
  sv_release(second);
}

TEST_F(PpStringTest, SubstrLvalueMakesANumberAPlainString) {
  SV* n = sv_new_integer(12345);
  apply(OP_substr, {n, integer(0), integer(1)}, opf::MOD);
  // The integer flag has to go: a later write through the lvalue changes the string only, and a
  // kept integer would then be out of date.
  EXPECT_EQ(n->FLAGS & SV_DEFINED_BITS, SV_STR_PAIR);
  EXPECT_STREQ(sv_PV(n), "12345");
  sv_release(n);
}

}  // namespace
