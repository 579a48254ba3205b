// Bare blocks, foreach steps and grep steps on hand-built context entries
// and stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/opcodes.h"
#include "ops/pp.h"
#include "tests/unit/op_build_fixture.h"
#include "values/av.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// Entry 0 of the stack record is a sub that wants a list, so an op whose flags name no want falls
// back on that. op_ has different ops as next and other, so the pointer a handler returns tells
// which way it went.
class PpBlockTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    stack_record* rec = TN_current_stack_record;
    rec->context_index = 0;
    rec->contexts[0] = context_entry{};
    rec->contexts[0].type = CXT_SUB;
    rec->contexts[0].want = CXW_LIST;
    context_innermost_sync();
    op_ = LOGOP{};
    op_.next = &after_;
    op_.other = &other_;
    // SpecialBlockKeepsTheMatchOfItsBody points TN_current_match at local PMOPs, so the value is
    // kept here and put back in TearDown; otherwise it would dangle after the test.
    saved_match_ = TN_current_match;
  }
  void TearDown() override {
    TN_current_match = saved_match_;
    OpBuildFixture::TearDown();
  }

  OP* run(op_handler h, uint8_t flags) {
    op_.flags = flags;
    TN_current_op = &op_;
    return h(&op_);
  }
  std::vector<SV*> items_from(int32_t base) {
    // base is the last slot to leave out, and TN_argstack_top points at the last item, not past
    // it. With the top at index 3, items_from(1) gives slots 2 and 3; with the top at 1 it gives
    // nothing.
    return std::vector<SV*>(TN_argstack_base + base + 1, TN_argstack_top + 1);
  }
  static void push(SV* sv) {
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    argstack_push(sv);
  }

  LOGOP op_{};
  OP after_{};
  OP other_{};
  PMOP* saved_match_ = nullptr;
};

TEST_F(PpBlockTest, LeaveShapesTheResultsByTheWant) {
  SV* plain = sv_new_integer(5);
  SV* temp = sv_make_temp(sv_new_integer(6));
  SV* padtmp = sv_new_integer(7);
  // In list want, items flagged PADTMP or TEMP pass through pp_leave as they are, while plain,
  // which has neither flag, is copied. The checks on the three-item row rely on this.
  padtmp->FLAGS |= PADTMP;
  struct row {
    uint8_t flags;
    std::vector<SV*> pushed;
    size_t count;
  } rows[] = {
      {opf::WANT_SCALAR, {temp, plain}, 1}, {opf::WANT_SCALAR, {}, 1},
      {opf::WANT_VOID, {plain, temp}, 0},   {opf::WANT_LIST, {plain, temp, padtmp}, 3},
      {0, {plain, temp}, 2},  // the innermost entry (the sub's) wants a list
  };
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    push(&TN_sv_no);  // below the block: must survive
    run(pp_enter, r.flags);
    EXPECT_EQ(TN_current_stack_record->context_index, 1);
    for (SV* sv : r.pushed) push(sv);
    EXPECT_EQ(run(pp_leave, r.flags), &after_);
    EXPECT_EQ(TN_current_stack_record->context_index, 0);
    EXPECT_EQ(TN_scope_depth, 0);
    const std::vector<SV*> out = items_from(1);
    ASSERT_EQ(out.size(), r.count);
    EXPECT_EQ(TN_argstack_base[1], &TN_sv_no);
    // With {temp, plain} the scalar result is the last item, 5, and not the first, 6; with nothing
    // pushed it is the shared undef.
    if (r.flags == opf::WANT_SCALAR) {
      if (r.pushed.empty()) {
        EXPECT_EQ(out[0], &TN_sv_undef);
      } else {
        EXPECT_NE(out[0], plain);  // copied
        EXPECT_TRUE(out[0]->FLAGS & TEMP);
        EXPECT_EQ(sv_integer_of(out[0]), 5);
      }
    }
    if (r.count == 3) {
      EXPECT_NE(out[0], plain);
      EXPECT_EQ(out[1], temp);
      EXPECT_EQ(out[2], padtmp);
    }
  }
  sv_release(plain);
  sv_release(padtmp);
}

TEST_F(PpBlockTest, SpecialBlockKeepsTheMatchOfItsBody) {
  PMOP outer{}, inner{};
  // Both passes enter with the same flags; SPECIAL reaches pp_leave alone. Without it the match
  // saved at entry comes back (outer), with it the body's match stays (inner).
  for (uint8_t special : {uint8_t{0}, opf::SPECIAL}) {
    TN_current_match = &outer;
    run(pp_enter, opf::WANT_VOID);
    TN_current_match = &inner;
    run(pp_leave, static_cast<uint8_t>(opf::WANT_VOID | special));
    EXPECT_EQ(TN_current_match, special ? &inner : &outer);
  }
}

// ---- foreach ----

class PpIterTest : public PpBlockTest {
 protected:
  void SetUp() override {
    PpBlockTest::SetUp();
    var_ = sv_create(0);
    saved_ = var_;
    // A step may put another SV into var_ through iter_var. saved_ holds its own count on the
    // first SV, so TearDown can release both whether or not they still name the same one.
    ++saved_->REFCNT;
    stack_record* rec = TN_current_stack_record;
    rec->context_index = 1;
    context_entry& cx = rec->contexts[1];
    cx = context_entry{};
    cx.type = CXT_LOOP;
    cx.loop.iter_var = &var_;
    // A walk over an array moves the index on before it fetches, so -1 makes element 0 the first
    // item. The numeric tests overwrite this with the first number of the range.
    cx.loop.iter_index = -1;
    context_innermost_sync();
  }
  void TearDown() override {
    context_loop& loop = TN_current_stack_record->contexts[1].loop;
    sv_release(loop.iter_lvalue);
    // ListedItemsOnTheArgumentStack points iter_array at the argument stack without taking a
    // count, so that one is not the loop's to release.
    if (loop.iter_array != TN_current_argstack) sv_release(loop.iter_array);
    sv_release(var_);
    sv_release(saved_);
    PpBlockTest::TearDown();
  }
  context_loop& loop() { return TN_current_stack_record->contexts[1].loop; }
  // Steps the loop until it is done; the loop variable's value after each
  // step that gave an item, as text.
  std::vector<std::string> drain(int32_t limit = 100) {
    std::vector<std::string> seen;
    for (int32_t i = 0; i < limit; ++i) {
      TN_argstack_top = TN_argstack_base;
      EXPECT_EQ(run(pp_iter, 0), &after_);
      EXPECT_EQ(TN_argstack_top, TN_argstack_base + 1);
      if (*TN_argstack_top == &TN_sv_no) break;
      EXPECT_EQ(*TN_argstack_top, &TN_sv_yes);
      int32_t len = 0;
      const char* p = sv_string_of(var_, &len);
      seen.emplace_back(p, static_cast<size_t>(len));
    }
    return seen;
  }
  SV* var_ = nullptr;
  SV* saved_ = nullptr;
};

// {3, 1} is empty since the start is already above the end. The last row ends at 2147483646, so
// the index one past it, 2147483647, still fits in a signed 32-bit integer.
TEST_F(PpIterTest, NumericRanges) {
  struct row {
    IV from, to;
    std::vector<std::string> expect;
  } rows[] = {{1, 3, {"1", "2", "3"}}, {3, 1, {}}, {-1, 0, {"-1", "0"}}, {2147483645, 2147483646, {"2147483645", "2147483646"}}};
  for (const row& r : rows) {
    loop().iter_index = r.from;
    loop().iter_max = r.to;
    EXPECT_EQ(drain(), r.expect) << r.from;
  }
}

TEST_F(PpIterTest, ChangingTheVariableDoesNotChangeTheCount) {
  loop().iter_index = 1;
  loop().iter_max = 3;
  int32_t steps = 0;
  for (; steps < 10; ++steps) {
    TN_argstack_top = TN_argstack_base;
    run(pp_iter, 0);
    if (*TN_argstack_top == &TN_sv_no) break;
    // 100 is above iter_max, so a loop that counted in the variable would stop after one step; the
    // count lives in iter_index and all three steps run.
    sv_set_integer(var_, 100);
  }
  EXPECT_EQ(steps, 3);
}

TEST_F(PpIterTest, SharedVariableGetsANewValue) {
  loop().iter_index = 1;
  loop().iter_max = 1;
  SV* old = var_;
  ++old->REFCNT;  // someone else holds the current value
  drain();
  EXPECT_NE(var_, old);
  EXPECT_EQ(sv_integer_of(var_), 1);
  EXPECT_FALSE(old->FLAGS & IOK);  // left alone
  sv_release(old);
}

// A range goes on until the end text has been given or the next text is longer than it. From x to
// a gives x, y and z, then aa is too long; aaa to b is too long at the start.
TEST_F(PpIterTest, StringRanges) {
  struct row {
    const char* from;
    const char* to;
    size_t count;
    std::vector<std::string> head;
  } rows[] = {
      {"aa", "ad", 4, {"aa", "ab", "ac", "ad"}},
      {"aaa", "b", 0, {}},
      {"x", "a", 3, {"x", "y", "z"}},  // never equal: stops once longer
      {"01", "03", 3, {"01", "02", "03"}},
  };
  for (const row& r : rows) {
    sv_release(loop().iter_lvalue);
    sv_release(loop().iter_array);
    // iter_lvalue holds the current text, while iter_array, an array in other tests, holds the end
    // text. Passing length 0 lets sv_new_bytes measure the text.
    loop().iter_lvalue = sv_new_bytes(r.from, 0);
    loop().iter_array = sv_new_bytes(r.to, 0);
    const std::vector<std::string> seen = drain();
    EXPECT_EQ(seen.size(), r.count) << r.from;
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + static_cast<long>(std::min(seen.size(), r.head.size()))), r.head);
  }
}

TEST_F(PpIterTest, ArrayItemsAreAliasedAndHolesDeferred) {
  AV* av = av_create();
  SV* first = sv_new_integer(10);
  av_store_index(av, 0, first);
  av_store_index(av, 2, sv_new_integer(30));  // index 1 is a hole
  loop().iter_array = av;
  ++av->REFCNT;
  std::vector<SV*> given;
  for (int32_t i = 0; i < 5; ++i) {
    TN_argstack_top = TN_argstack_base;
    run(pp_iter, 0);
    if (*TN_argstack_top == &TN_sv_no) break;
    given.push_back(var_);
  }
  ASSERT_EQ(given.size(), 3u);
  EXPECT_EQ(given[0], first);
  EXPECT_EQ(sv_kind(given[1]), SVt_PVLV);
  EXPECT_EQ(sv_lv(given[1])->TYPE, 'y');
  EXPECT_EQ(sv_lv(given[1])->TARG, av);
  EXPECT_EQ(sv_lv(given[1])->TARGOFF, 1);
  EXPECT_EQ(sv_lv(given[1])->TARGLEN, -1);
  EXPECT_EQ(given[1], loop().iter_lvalue);
  EXPECT_EQ(sv_integer_of(given[2]), 30);
  EXPECT_EQ(first->REFCNT, 1u);  // the variable let go of it
  sv_release(av);
}

TEST_F(PpIterTest, ListedItemsOnTheArgumentStack) {
  SV* a = sv_make_temp(sv_new_integer(1));
  SV* b = sv_new_integer(2);
  TN_argstack_top = TN_argstack_base;
  push(a);
  push(b);
  TN_current_stack_record->contexts[1].argstack_offset = 2;
  loop().iter_array = TN_current_argstack;
  // The index is moved on before the fetch, so 0 starts at slot 1, and argstack_offset 2 is the
  // last slot of the list.
  loop().iter_index = 0;
  std::vector<SV*> given;
  for (int32_t i = 0; i < 4; ++i) {
    // The top stays above both items, so the yes or no lands in slot 3 and does not overwrite the
    // list.
    TN_argstack_top = TN_argstack_base + 2;
    run(pp_iter, 0);
    if (*TN_argstack_top == &TN_sv_no) break;
    given.push_back(var_);
  }
  ASSERT_EQ(given.size(), 2u);
  EXPECT_EQ(given[0], a);
  EXPECT_FALSE(a->FLAGS & TEMP);
  EXPECT_EQ(given[1], b);
  sv_release(b);
}

TEST_F(PpIterTest, DiesOutsideALoop) {
  TN_current_stack_record->contexts[1].type = CXT_BLOCK;
  TN_argstack_top = TN_argstack_base;
  const std::string msg = death_of([&] { run(pp_iter, 0); });
  EXPECT_EQ(msg.rfind("panic: pp_iter", 0), 0u) << msg;
  TN_current_stack_record->contexts[1].type = CXT_LOOP;
}

// ---- grep ----

TEST_F(PpBlockTest, GrepKeepsTrueItemsInPlace) {
  av_store_index(TN_current_pad, 1, sv_create(0));
  // Storing can make the array reallocate, so the slot pointer is read again afterwards. Slot 1
  // becomes the op's target, which receives the count in scalar want.
  TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
  op_.targ = 1;
  for (uint8_t want : {opf::WANT_LIST, opf::WANT_SCALAR, opf::WANT_VOID}) {
    std::vector<SV*> items = {sv_make_temp(sv_new_integer(1)), sv_make_temp(sv_new_integer(0)),
                              sv_make_temp(sv_new_integer(2)), sv_make_temp(sv_new_bytes("", 0))};
    TN_argstack_top = TN_argstack_base;
    push(&TN_sv_no);
    // As grepstart leaves it: three marks, two scopes, $_ on the first item.
    mark_push(TN_argstack_top);
    for (SV* sv : items) push(sv);
    mark_push(TN_argstack_base + 2);  // the destination: the first item
    mark_push(TN_argstack_base + 2);  // the source: the same
    const int32_t marks = static_cast<int32_t>(TN_mark_top - TN_mark_base);
    scope_enter();
    save_svptr_slot(&sv_gv(TN_underscore_glob)->GP->SV);
    scope_enter();
    SV** underscore = &sv_gv(TN_underscore_glob)->GP->SV;
    SV* saved_underscore = *underscore;
    *underscore = items[0];
    std::vector<SV*> seen;
    OP* next = nullptr;
    for (int32_t i = 0; i < 10; ++i) {
      seen.push_back(*underscore);
      push(*underscore);  // the block yields $_ itself
      next = run(pp_grepwhile, want);
      if (next != &other_) break;
    }
    EXPECT_EQ(next, &after_);
    EXPECT_EQ(seen, items);
    EXPECT_EQ(*underscore, saved_underscore);
    EXPECT_EQ(TN_scope_depth, 0);
    // The last step takes off all three marks and leaves both scopes, and leaving the outer one
    // puts the old $_ back.
    EXPECT_EQ(TN_mark_top - TN_mark_base, marks - 3);
    const std::vector<SV*> out = items_from(1);
    if (want == opf::WANT_LIST) {
      EXPECT_EQ(out, (std::vector<SV*>{items[0], items[2]}));
    } else if (want == opf::WANT_SCALAR) {
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0], TN_pad_slots[1]);
      EXPECT_EQ(sv_integer_of(out[0]), 2);
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
}

}  // namespace
