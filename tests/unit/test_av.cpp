// Arrays: stores and fetches with growth and negative indexes, the two
// ends, truncation and extension, clearing, REIFY arrays, copies from a
// list, the read-only guard, tied and set-magical arrays, the argument
// stack, and pseudo-hashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/jump.h"
#include "core/memory.h"
#include "core/stacks.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/av_slots.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Checks array behaviour largely by looking straight at the body: ARRAY, ALLOC, FILL, MAX, FLAGS
// and the counts of the elements. A typical test builds an array, changes it through the av
// functions, compares elements and spare slots through the helpers here, and releases what it
// still owns so that the counts balance. The derived fixtures add a tie, a hook log, an argument
// stack or a key map. Those with a TearDown of their own undo their part first and then call the
// one of this class.
class ArrayTest : public IsolatedValues {
 protected:
  // The pointer is nulled after the free so that a later test cannot be handed a block that is
  // gone.
  void TearDown() override {
    guarded_free(TN_spare_chunk);  // a replaced storage block nobody took
    TN_spare_chunk = nullptr;
    IsolatedValues::TearDown();
  }

  // An array of new integers 0..n-1 times ten, stored one by one.
  static AV* numbers(int32_t n) {
    // The store takes over the count of each new integer, so the array is the sole owner and
    // releasing it frees them. With n = 3 the elements are 0, 10 and 20, in four slots.
    AV* av = av_create();
    for (int32_t i = 0; i < n; ++i) av_store_index(av, i, sv_new_integer(i * 10));
    return av;
  }

  // The integers of elements 0..FILL; -1 for a hole.
  static std::vector<int> contents(AV* av) {
    // FILL is read from the body, not through av_last_index, so a size hook has no say here. The
    // fetch is a plain one, so holes stay holes. An element worth -1 would look like a hole, so
    // tests that compare contents must store other numbers.
    std::vector<int> out;
    for (int32_t i = 0; i <= sv_av(av)->FILL; ++i) {
      SV** slot = av_fetch_index(av, i, false);
      out.push_back(slot ? sv_integer_of(*slot) : -1);
    }
    return out;
  }

  // Slots from the current front (ARRAY) to the end of the storage.
  static int32_t slots(AV* av) { return sv_av(av)->MAX + 1; }

  // Every slot from ALLOC to the end of the storage that holds no element
  // holds the placeholder.
  static void expect_placeholders_outside_elements(AV* av) {
    // After a shift ARRAY lies above ALLOC, while FILL and MAX count from ARRAY, so the front is
    // walked from ALLOC and the tail from ARRAY. A failing ASSERT_EQ leaves this helper only; the
    // calling test goes on.
    av_body* b = sv_av(av);
    const int64_t front = b->ARRAY - b->ALLOC;
    for (int64_t i = 0; i < front; ++i) ASSERT_EQ(b->ALLOC[i], &TN_sv_undef) << "front " << i;
    for (int32_t i = b->FILL + 1; i <= b->MAX; ++i)
      ASSERT_EQ(b->ARRAY[i], &TN_sv_undef) << "slot " << i;
  }

  // A value the test keeps a count on while the array holds another.
  static SV* shared_value(int i) {
    // The value starts with two counts, one for the array it goes into and one for the test. A
    // later count of 1 shows that the array let go of it, and the value is still there to be
    // looked at.
    SV* sv = sv_new_integer(i);
    ++sv->REFCNT;
    return sv;
  }
};

// ---- Growth through stores ----

TEST_F(ArrayTest, StoresPastTheEndRunThroughTheCapacitySequence) {
  // (index stored, slots afterwards)
  const std::pair<int32_t, int32_t> steps[] = {{0, 4}, {3, 4}, {4, 12}, {11, 12},
                                               {12, 28}, {28, 60}, {60, 124}};
  // Each size is twice the one before plus 4. A store that grows asks for its index plus a fifth
  // of the old MAX: at 12 that is 12 + 11/5 = 14, so 15 slots, and 28 is the first size to cover
  // them. At 60 it is 60 + 59/5 = 71, so 72 slots, and 124 covers them.
  AV* av = av_create();
  for (auto [k, expected] : steps) {
    SCOPED_TRACE(k);
    // The address holds only until the storage moves, so each round checks the slot it was just
    // given.
    SV** slot = av_store_index(av, k, sv_new_integer(k));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot, &sv_av(av)->ARRAY[k]);
    EXPECT_EQ(slots(av), expected);
    EXPECT_EQ(sv_av(av)->FILL, k);
    expect_placeholders_outside_elements(av);
  }
  // Everything stored survived each move of the storage; the rest are holes.
  const std::vector<int> got = contents(av);
  for (int32_t i = 0; i <= 60; ++i) {
    const bool stored = i == 0 || i == 3 || i == 4 || i == 11 || i == 12 || i == 28 || i == 60;
    ASSERT_EQ(got[i], stored ? i : -1) << i;
  }
  sv_release(av);
}

TEST_F(ArrayTest, StoreIntoAFilledSlotReleasesTheOldElement) {
  AV* av = av_create();
  SV* old = shared_value(1);
  av_store_index(av, 0, old);
  SV* fresh = sv_new_integer(2);
  av_store_index(av, 0, fresh);
  // The old element had two counts and the store gave up the array's. The new one came with a
  // single count, which the array now owns: a store adds none.
  EXPECT_EQ(old->REFCNT, 1u);
  EXPECT_EQ(*av_fetch_index(av, 0, false), fresh);
  EXPECT_EQ(fresh->REFCNT, 1u);
  sv_release(old);
  sv_release(av);
}

// ---- Negative indexes ----

TEST_F(ArrayTest, NegativeFetchCountsFromTheEnd) {
  // A negative index has FILL + 1 added. With FILL 2, -1 becomes 2 and -3 becomes 0, while -4
  // becomes -1 and gives null. INT32_MIN plus 3 is still negative, so the sum does not wrap round.
  AV* av = numbers(3);
  // (index, integer fetched or -1 for null)
  const std::pair<int32_t, int> cases[] = {{-1, 20}, {-2, 10}, {-3, 0}, {-4, -1}, {INT32_MIN, -1}};
  for (auto [k, expected] : cases) {
    SCOPED_TRACE(k);
    SV** slot = av_fetch_index(av, k, false);
    EXPECT_EQ(slot ? sv_integer_of(*slot) : -1, expected);
    // A lvalue fetch does not create anything before the start either.
    if (expected < 0) {
      EXPECT_EQ(av_fetch_index(av, k, true), nullptr);
    }
  }
  EXPECT_EQ(sv_av(av)->FILL, 2);
  sv_release(av);
}

TEST_F(ArrayTest, NegativeStoreReplacesFromTheEndOrGivesNull) {
  AV* av = numbers(3);
  SV* old = *av_fetch_index(av, 1, false);
  // The extra count keeps the old element alive past the store, so that its count can still be
  // read.
  ++old->REFCNT;
  SV** slot = av_store_index(av, -2, sv_new_integer(99));
  ASSERT_EQ(slot, &sv_av(av)->ARRAY[1]);
  EXPECT_EQ(old->REFCNT, 1u);
  EXPECT_EQ(contents(av), (std::vector<int>{0, 99, 20}));

  // A refused store does not take the value over. Its count stays with the caller, who has to
  // release it.
  SV* refused = sv_new_integer(5);
  EXPECT_EQ(av_store_index(av, -4, refused), nullptr);
  EXPECT_EQ(contents(av), (std::vector<int>{0, 99, 20}));
  EXPECT_EQ(refused->REFCNT, 1u);
  sv_release(refused);
  sv_release(old);
  sv_release(av);
}

TEST_F(ArrayTest, IndexMinusOneOfAnEmptyArrayIsNullAndChangesNothing) {
  AV* av = av_create();
  // With FILL -1 the sum is -1 + 0, still before the start. The refusal comes before any growth,
  // so even the lvalue fetch and the store leave the array without storage.
  EXPECT_EQ(av_fetch_index(av, -1, false), nullptr);
  EXPECT_EQ(av_fetch_index(av, -1, true), nullptr);
  SV* v = sv_new_integer(1);
  EXPECT_EQ(av_store_index(av, -1, v), nullptr);
  EXPECT_EQ(sv_av(av)->ALLOC, nullptr);
  EXPECT_EQ(sv_av(av)->FILL, -1);
  EXPECT_EQ(sv_av(av)->MAX, -1);
  sv_release(v);
  sv_release(av);
}

TEST_F(ArrayTest, NullArrayGivesNullEverywhere) {
  // The store and the append have nowhere to put this value; its count of 1 afterwards shows that
  // they neither kept nor released it.
  SV* v = sv_new_integer(1);
  EXPECT_EQ(av_fetch_index(nullptr, 0, true), nullptr);
  EXPECT_EQ(av_store_index(nullptr, 0, v), nullptr);
  av_append(nullptr, v);
  av_prepend_slots(nullptr, 3);
  av_empty(nullptr);
  av_destroy_body(nullptr);
  EXPECT_EQ(av_remove_last(nullptr), &TN_sv_undef);
  EXPECT_EQ(av_remove_first(nullptr), &TN_sv_undef);
  EXPECT_EQ(v->REFCNT, 1u);
  // Of the calls tried here, setting the last index is the one that dies on a null array.
  EXPECT_EQ(die_text([] { av_set_last_index(nullptr, 3); }), "panic: null array");
  sv_release(v);
}

// ---- Fetching missing elements ----

TEST_F(ArrayTest, LvalueFetchStoresANewUndefinedElement) {
  AV* av = av_create();
  EXPECT_EQ(av_fetch_index(av, 5, false), nullptr);
  EXPECT_EQ(sv_av(av)->ALLOC, nullptr);  // a plain fetch allocates nothing

  SV** slot = av_fetch_index(av, 5, true);
  ASSERT_NE(slot, nullptr);
  SV* elem = *slot;
  // The element has to be a value of its own, since the shared placeholder marks a hole. One count
  // and no TEMP flag mean that the array owns it and frees it.
  EXPECT_NE(elem, &TN_sv_undef);
  EXPECT_FALSE(sv_defined_bits(elem));
  EXPECT_EQ(elem->REFCNT, 1u);
  EXPECT_FALSE(elem->FLAGS & TEMP);
  EXPECT_EQ(sv_av(av)->FILL, 5);
  EXPECT_EQ(av_fetch_index(av, 5, true), slot);  // now present: the same slot

  // The slots below are holes: null without lvalue, created with it.
  EXPECT_EQ(av_fetch_index(av, 2, false), nullptr);
  // Index 2 lies below FILL, so filling the hole leaves FILL at 5, and its neighbour at 1 stays a
  // hole.
  SV** hole = av_fetch_index(av, 2, true);
  ASSERT_NE(hole, nullptr);
  EXPECT_NE(*hole, &TN_sv_undef);
  EXPECT_EQ(sv_av(av)->FILL, 5);
  EXPECT_EQ(av_fetch_index(av, 1, false), nullptr);
  sv_release(av);
}

TEST_F(ArrayTest, LvalueFetchInAnUncountedArrayStoresATemporary) {
  AV* av = av_create();
  // With neither AV_REAL nor AV_REIFY the array holds no counts, so it could not free an element
  // made for it. The fetch therefore leaves that to the temporaries.
  sv_av(av)->FLAGS = 0;
  SV** slot = av_fetch_index(av, 2, true);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE((*slot)->FLAGS & TEMP);
  EXPECT_EQ(sv_av(av)->ARRAY[0], &TN_sv_undef);
  EXPECT_EQ(sv_av(av)->ARRAY[1], &TN_sv_undef);
  EXPECT_EQ(av_fetch_index(av, 1, false), nullptr);
  sv_release(av);  // holds no counts: the temporary goes with the stack
}

// ---- REIFY arrays ----

// A REIFY array over values the test owns, as @_ is over the caller's.
AV* borrowed(const std::vector<SV*>& items) {
  // Growing to the item count, one more than the last index needs, leaves a slot above FILL where
  // a test can plant a stale pointer. AV_REIFY without AV_REAL means that the items keep the
  // counts they came with, so they have to outlive the array or be reified first.
  AV* av = av_create();
  av_grow_to(av, static_cast<int32_t>(items.size()));
  av_body* b = sv_av(av);
  b->FLAGS = AV_REIFY;
  for (size_t i = 0; i < items.size(); ++i) b->ARRAY[i] = items[i];
  b->FILL = static_cast<int32_t>(items.size()) - 1;
  return av;
}

TEST_F(ArrayTest, ReifyArrayTreatsFreedAndNullSlotsAsMissing) {
  SV* kept = sv_new_integer(7);
  SV* gone = sv_new_integer(8);
  AV* av = borrowed({kept, gone, nullptr});
  sv_release(gone);  // freed while the array held no count on it
  // The fetch also writes the placeholder over the freed or null slot, so a later reify does not
  // meet the dangling pointer and count it.
  EXPECT_EQ(av_fetch_index(av, 1, false), nullptr);
  EXPECT_EQ(sv_av(av)->ARRAY[1], &TN_sv_undef);
  EXPECT_EQ(av_fetch_index(av, 2, false), nullptr);
  EXPECT_EQ(sv_av(av)->ARRAY[2], &TN_sv_undef);
  EXPECT_EQ(*av_fetch_index(av, 0, false), kept);
  EXPECT_EQ(kept->REFCNT, 1u);
  EXPECT_EQ(sv_av(av)->FLAGS, AV_REIFY);  // a fetch does not reify

  // A lvalue fetch stores, which reifies first.
  SV** made = av_fetch_index(av, 1, true);
  ASSERT_NE(made, nullptr);
  // Reifying raised kept from 1 to 2 and left AV_REIFY set beside AV_REAL. From now on the array
  // gives its counts back when it is freed.
  EXPECT_EQ(sv_av(av)->FLAGS, AV_REAL | AV_REIFY);
  EXPECT_EQ(kept->REFCNT, 2u);
  sv_release(av);
  EXPECT_EQ(kept->REFCNT, 1u);
  sv_release(kept);
}

TEST_F(ArrayTest, ChangesReifyFirst) {
  struct Case {
    const char* what;
    void (*change)(AV*);
  };
  const Case cases[] = {
      {"store", [](AV* av) { av_store_index(av, 1, sv_new_integer(1)); }},
      {"push", [](AV* av) { av_append(av, sv_new_integer(1)); }},
      {"unshift", [](AV* av) { av_prepend_slots(av, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SV* a = sv_new_integer(1);
    SV* b = sv_new_integer(2);
    AV* av = borrowed({a, b});
    // An array without counts has none to hand over, so the test still holds the only count on
    // this value and releases it once below.
    av_remove_first(av);  // a shifted off: the front slot keeps a stale pointer
    c.change(av);
    EXPECT_EQ(sv_av(av)->FLAGS, AV_REAL | AV_REIFY);
    // The one borrowed element left goes from 1 to 2 under each change. Without that step the
    // array would hold counted and uncounted elements side by side, and freeing it would take a
    // count it had not added.
    EXPECT_EQ(b->REFCNT, 2u);
    expect_placeholders_outside_elements(av);
    sv_release(av);
    EXPECT_EQ(b->REFCNT, 1u);
    sv_release(a);
    sv_release(b);
  }
}

TEST_F(ArrayTest, ReifyCountsElementsAndFillsTheRest) {
  SV* a = sv_new_integer(1);
  AV* av = borrowed({a, &TN_sv_undef, a});
  av_body* b = sv_av(av);
  b->ARRAY[3] = a;  // a stale pointer above FILL
  const uint32_t undef_count = TN_sv_undef.REFCNT;
  av_reify(av);
  EXPECT_EQ(b->FLAGS, AV_REAL | AV_REIFY);
  // The value fills elements 0 and 2, so its count is 1 + 2 = 3. The stale pointer above FILL is
  // replaced, not counted, and the placeholder gains no count either.
  EXPECT_EQ(a->REFCNT, 3u);
  EXPECT_EQ(TN_sv_undef.REFCNT, undef_count);
  expect_placeholders_outside_elements(av);
  av_reify(av);  // already REAL: nothing
  EXPECT_EQ(a->REFCNT, 3u);
  sv_release(av);
  EXPECT_EQ(a->REFCNT, 1u);
  sv_release(a);
}

TEST_F(ArrayTest, ReifyOfANullSlotIsAnAssertion) {
  SV* a = sv_new_integer(1);
  AV* av = borrowed({a, nullptr});
  EXPECT_EQ(die_text([av] { av_reify(av); }), "Assertion failed: file \"av\", line 35");
  // With no flags the array gives back no counts when freed, so after the failed reify the value
  // is released just once, by the test.
  sv_av(av)->FLAGS = 0;
  sv_release(av);
  sv_release(a);
}

// ---- The two ends ----

TEST_F(ArrayTest, PopAndShiftHandOverTheArraysCount) {
  AV* av = numbers(3);
  av_body* b = sv_av(av);
  SV** storage = b->ALLOC;

  // The array's count passes to the caller, who has to release the value. The placeholder goes
  // into the slot so that the array keeps no pointer to something it no longer owns.
  SV* last = av_remove_last(av);
  EXPECT_EQ(sv_integer_of(last), 20);
  EXPECT_EQ(last->REFCNT, 1u);
  EXPECT_EQ(b->ARRAY[2], &TN_sv_undef);
  EXPECT_EQ(b->FILL, 1);

  SV* first = av_remove_first(av);
  EXPECT_EQ(sv_integer_of(first), 0);
  EXPECT_EQ(first->REFCNT, 1u);
  // The front moved; nothing was copied.
  EXPECT_EQ(b->ALLOC, storage);
  EXPECT_EQ(b->ARRAY, storage + 1);
  EXPECT_EQ(b->ALLOC[0], &TN_sv_undef);
  // MAX counts from ARRAY, so moving the front by one slot takes it from 3 to 2 although the block
  // is the same size.
  EXPECT_EQ(b->MAX, 2);
  EXPECT_EQ(b->FILL, 0);
  EXPECT_EQ(contents(av), (std::vector<int>{10}));
  sv_release(last);
  sv_release(first);
  sv_release(av);
}

TEST_F(ArrayTest, PopAndShiftOfAnEmptyArrayGiveUndefined) {
  AV* av = av_create();
  EXPECT_EQ(av_remove_last(av), &TN_sv_undef);
  EXPECT_EQ(av_remove_first(av), &TN_sv_undef);
  EXPECT_EQ(sv_av(av)->FILL, -1);
  EXPECT_EQ(sv_av(av)->ALLOC, nullptr);
  av_append(av, sv_new_integer(1));
  // The array now has storage, but FILL is back at -1. Emptiness is told by FILL, not by a missing
  // block.
  sv_release(av_remove_first(av));
  EXPECT_EQ(av_remove_first(av), &TN_sv_undef);
  EXPECT_EQ(av_remove_last(av), &TN_sv_undef);
  EXPECT_EQ(sv_av(av)->FILL, -1);
  sv_release(av);
}

TEST_F(ArrayTest, PushAppendsAtTheEnd) {
  AV* av = av_create();
  // Thirteen elements end at index 12, the first that 12 slots cannot hold, which brings the 28.
  for (int i = 0; i < 13; ++i) av_append(av, sv_new_integer(i));
  EXPECT_EQ(sv_av(av)->FILL, 12);
  EXPECT_EQ(slots(av), 28);
  EXPECT_EQ(sv_integer_of(*av_fetch_index(av, 12, false)), 12);
  sv_release(av);
}

TEST_F(ArrayTest, UnshiftReusesTheShiftedFrontBeforeMoving) {
  struct Case {
    int shifts;
    int32_t opened;
    std::vector<int> after;  // -1: an opened slot (a hole)
    int32_t slots_after;
    bool same_storage;
  };
  // Slots freed by shifts are taken first and the rest has to come from behind. After 2 shifts
  // ARRAY is at slot 2 with 2 slots left; opening 1 moves it back to slot 1 and gives 3. After 1
  // shift, opening 3 takes one slot from the front, and the result needs 5 slots in a block of 4,
  // so the storage grows to 12. A count of zero or less changes nothing.
  const Case cases[] = {
      {0, 0, {0, 10, 20}, 4, true},
      {0, -2, {0, 10, 20}, 4, true},
      {1, 1, {-1, 10, 20}, 4, true},                // all from the front
      {2, 1, {-1, 20}, 3, true},                    // part of the front
      {1, 3, {-1, -1, -1, 10, 20}, 12, false},      // front, then grow and move
      {0, 1, {-1, 0, 10, 20}, 4, true},             // move within the storage
      {3, 2, {-1, -1}, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shifts << " shifts, " << c.opened << " opened");
    AV* av = numbers(3);
    // A shift moves ARRAY and leaves ALLOC alone, so comparing ALLOC afterwards tells whether the
    // unshift kept the block.
    SV** storage = sv_av(av)->ALLOC;
    for (int s = 0; s < c.shifts; ++s) sv_release(av_remove_first(av));
    av_prepend_slots(av, c.opened);
    EXPECT_EQ(contents(av), c.after);
    EXPECT_EQ(slots(av), c.slots_after);
    EXPECT_EQ(sv_av(av)->ALLOC == storage, c.same_storage);
    expect_placeholders_outside_elements(av);
    sv_release(av);
  }
}

TEST_F(ArrayTest, UnshiftIntoAnEmptyArrayAllocates) {
  AV* av = av_create();
  av_prepend_slots(av, 2);
  EXPECT_EQ(sv_av(av)->FILL, 1);
  EXPECT_EQ(slots(av), 4);
  EXPECT_EQ(contents(av), (std::vector<int>{-1, -1}));
  // Opened slots count in FILL but hold placeholders until the caller stores real elements into
  // them.
  av_store_index(av, 0, sv_new_integer(5));
  av_store_index(av, 1, sv_new_integer(6));
  // Two elements and six opened slots make eight, too many for four slots, so this unshift has to
  // move the elements into larger storage.
  av_prepend_slots(av, 6);
  EXPECT_EQ(contents(av), (std::vector<int>{-1, -1, -1, -1, -1, -1, 5, 6}));
  sv_release(av);
}

// A 20-element array in 28 slots with some shifted off, then a store just
// past MAX: the front slides back, growing only without 10 spare slots.
TEST_F(ArrayTest, StoreAfterShiftsSlidesTheFrontBack) {
  struct Case {
    int shifts;
    bool grows;
    int32_t slots_after;
  };
  const Case cases[] = {{15, false, 28}, {11, false, 28}, {10, true, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shifts);
    AV* av = numbers(20);
    ASSERT_EQ(slots(av), 28);
    for (int s = 0; s < c.shifts; ++s) sv_release(av_remove_first(av));
    SV** storage = sv_av(av)->ALLOC;
    // This is one past MAX as counted from the moved front, so 28 minus the shifts. After the
    // slide MAX is 27 again: index 17 (11 shifts) leaves 10 slots above it and fits, while 18 (10
    // shifts) leaves 9 and makes the storage grow.
    const int32_t k = sv_av(av)->MAX + 1;
    av_store_index(av, k, sv_new_integer(-7));
    EXPECT_EQ(sv_av(av)->ARRAY, sv_av(av)->ALLOC);
    EXPECT_EQ(sv_av(av)->ALLOC != storage, c.grows);
    EXPECT_EQ(slots(av), c.slots_after);
    std::vector<int> expected;
    // With 15 shifts the five left are 150 to 190, then come eight holes up to index 12, and -7
    // lands at 13.
    for (int i = c.shifts; i < 20; ++i) expected.push_back(i * 10);
    while (static_cast<int32_t>(expected.size()) < k) expected.push_back(-1);
    expected.push_back(-7);
    EXPECT_EQ(contents(av), expected);
    expect_placeholders_outside_elements(av);
    sv_release(av);
  }
}

// ---- $#array ----

TEST_F(ArrayTest, SetLastIndexShrinksReleasingAndExtendsWithHoles) {
  struct Case {
    int32_t last;
    int32_t fill_after;
    int32_t slots_after;
  };
  // Six elements sit in 12 slots. Shrinking keeps the storage, and -9 ends as -1. Index 11 is the
  // last that fits; 12 asks for 12 + 11/5 = 14 and gets 28 slots, and 40 asks for 42 and gets 60.
  const Case cases[] = {{2, 2, 12}, {-1, -1, 12}, {-9, -1, 12}, {5, 5, 12},
                        {9, 9, 12}, {11, 11, 12}, {12, 12, 28}, {40, 40, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    AV* av = av_create();
    std::vector<SV*> held;
    for (int i = 0; i < 6; ++i) {
      held.push_back(shared_value(i));
      av_store_index(av, i, held.back());
    }
    av_set_last_index(av, c.last);
    EXPECT_EQ(sv_av(av)->FILL, c.fill_after);
    EXPECT_EQ(av_last_index(av), c.fill_after);
    EXPECT_EQ(slots(av), c.slots_after);
    // An element that stays has the array's count beside the test's; one that was cut off has the
    // test's alone.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(held[i]->REFCNT, i <= c.fill_after ? 2u : 1u) << "element " << i;
    for (int32_t i = 6; i <= c.fill_after; ++i)
      ASSERT_EQ(av_fetch_index(av, i, false), nullptr) << "slot " << i;
    expect_placeholders_outside_elements(av);
    sv_release(av);
    for (SV* sv : held) sv_release(sv);
  }
}

TEST_F(ArrayTest, SetLastIndexOfAnUncountedArrayReleasesNothing) {
  AV* av = av_create();
  av_grow_to(av, 11);
  av_body* b = sv_av(av);
  b->FLAGS = 0;
  SV* item = sv_new_integer(1);
  for (int i = 0; i < 12; ++i) b->ARRAY[i] = item;  // stale pointers
  b->FILL = 5;
  av_set_last_index(av, 1);
  EXPECT_EQ(b->FILL, 1);
  EXPECT_EQ(item->REFCNT, 1u);
  EXPECT_EQ(b->ARRAY[2], item);  // left as it was
  // Extending has to overwrite the stale pointers in slots 2 to 7, or they would turn up as
  // elements. Slot 8 lies above the new FILL and is left alone.
  av_set_last_index(av, 7);
  EXPECT_EQ(b->FILL, 7);
  for (int i = 2; i <= 7; ++i) EXPECT_EQ(b->ARRAY[i], &TN_sv_undef) << i;
  EXPECT_EQ(b->ARRAY[8], item);
  sv_release(av);
  sv_release(item);
}

// ---- Clearing and freeing ----

TEST_F(ArrayTest, EmptyReleasesElementsKeepsStorageAndTakesBackTheFront) {
  AV* av = av_create();
  std::vector<SV*> held;
  for (int i = 0; i < 5; ++i) {
    held.push_back(shared_value(i));
    av_append(av, held.back());
  }
  // Two elements leave by shift and three by the clear, so each held value ends with just the
  // test's count.
  sv_release(av_remove_first(av));
  sv_release(av_remove_first(av));
  SV** storage = sv_av(av)->ALLOC;
  av_empty(av);
  av_body* b = sv_av(av);
  EXPECT_EQ(b->FILL, -1);
  EXPECT_EQ(b->ALLOC, storage);
  EXPECT_EQ(b->ARRAY, storage);
  // MAX was 9 as seen from the moved front. Setting ARRAY back to ALLOC regains the two shifted
  // slots: 9 + 2 = 11.
  EXPECT_EQ(b->MAX, 11);
  for (SV* sv : held) EXPECT_EQ(sv->REFCNT, 1u);
  expect_placeholders_outside_elements(av);
  av_empty(av);  // again: nothing left to do
  EXPECT_EQ(b->FILL, -1);
  sv_release(av);
  for (SV* sv : held) sv_release(sv);
}

TEST_F(ArrayTest, EmptyOfAnUncountedArrayReleasesNothing) {
  AV* av = av_create();
  av_grow_to(av, 3);
  av_body* b = sv_av(av);
  b->FLAGS = 0;
  SV* item = sv_new_integer(1);
  // Two slots point at one value that has a single count, so a clear that released elements would
  // free it under the test.
  b->ARRAY[0] = b->ARRAY[1] = item;
  b->FILL = 1;
  av_empty(av);
  EXPECT_EQ(b->FILL, -1);
  EXPECT_EQ(item->REFCNT, 1u);
  sv_release(av);
  sv_release(item);
}

TEST_F(ArrayTest, ClearingADeletedArrayWarnsAndGoesOn) {
  AV* av = numbers(2);
  // A count of 0 on an array that is still whole makes it look deleted. The count is back at 1
  // before the checks, so that the release at the end frees the array in the normal way.
  av->REFCNT = 0;
  const std::string err = stderr_of([av] { av_empty(av); });
  av->REFCNT = 1;
  EXPECT_NE(err.find("Attempt to clear deleted array"), std::string::npos) << err;
  EXPECT_EQ(sv_av(av)->FILL, -1);
  sv_release(av);
}

// ---- The read-only guard ----

TEST_F(ArrayTest, ReadOnlyArrayRefusesChangesAtItsEnds) {
  struct Case {
    const char* what;
    void (*change)(AV*);
  };
  // Stores are refused from the last index on: 2, 3, and -1, which becomes 2. The value passed is
  // the shared placeholder, so a call that dies leaves no new value behind to release.
  const Case refused[] = {
      {"push", [](AV* av) { av_append(av, &TN_sv_undef); }},
      {"pop", [](AV* av) { av_remove_last(av); }},
      {"shift", [](AV* av) { av_remove_first(av); }},
      {"unshift", [](AV* av) { av_prepend_slots(av, 1); }},
      {"clear", [](AV* av) { av_empty(av); }},
      {"store at the last index", [](AV* av) { av_store_index(av, 2, &TN_sv_undef); }},
      {"store past the end", [](AV* av) { av_store_index(av, 3, &TN_sv_undef); }},
      {"store at -1", [](AV* av) { av_store_index(av, -1, &TN_sv_undef); }},
  };
  AV* av = numbers(3);
  av->FLAGS |= READONLY;
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(die_text([&] { c.change(av); }), "Modification of a read-only value attempted");
    EXPECT_EQ(contents(av), (std::vector<int>{0, 10, 20}));
  }
  // Below the last index a store passes.
  ASSERT_NE(av_store_index(av, 1, sv_new_integer(11)), nullptr);
  EXPECT_EQ(contents(av), (std::vector<int>{0, 11, 20}));
  // Unshifting nothing changes nothing and is not refused.
  av_prepend_slots(av, 0);
  av->FLAGS &= ~READONLY;
  sv_release(av);
}

TEST_F(ArrayTest, EmptyReadOnlyArrayPopsAndShiftsUndefined) {
  AV* av = av_create();
  av->FLAGS |= READONLY;
  // There is nothing to take from an empty array, so both calls answer with undefined instead of
  // dying on the flag.
  EXPECT_EQ(av_remove_last(av), &TN_sv_undef);
  EXPECT_EQ(av_remove_first(av), &TN_sv_undef);
  av->FLAGS &= ~READONLY;
  sv_release(av);
}

// ---- Small arrays: elements in the body ----

// Up to AV_INLINE_SLOTS elements live in the body (unless -Dm traces each
// block); growing moves them to a block of their own, which the array
// frees as usual; a resize keeps the first elements, as realloc does.
TEST_F(ArrayTest, SmallArraysKeepTheirElementsInTheBodyUntilTheyGrow) {
  SV* items[] = {sv_new_integer(1), sv_new_integer(2), sv_new_integer(3)};
  // Two elements fit in the body and three do not. The later store at index 2 needs a third slot,
  // so it moves the first two out before adding its own.
  AV* two = av_create_from(2, items);
  EXPECT_TRUE(av_slots_inline(sv_av(two)));
  AV* three = av_create_from(3, items);
  EXPECT_FALSE(av_slots_inline(sv_av(three)));
  av_store_index(two, 2, sv_new_integer(30));
  EXPECT_FALSE(av_slots_inline(sv_av(two)));
  EXPECT_EQ(contents(two), (std::vector<int>{1, 2, 30}));
  expect_placeholders_outside_elements(two);

  // FILL already covers both slots, but their contents are left to the caller, who has to set them
  // before the array is read or freed.
  AV* args = av_create_unfilled(2);
  av_body* b = sv_av(args);
  ASSERT_TRUE(av_slots_inline(b));
  b->ARRAY[0] = sv_new_integer(4);
  b->ARRAY[1] = sv_new_integer(5);
  // The resize brings the two elements along. MAX, which becomes 5 - 1, and the placeholders in
  // the three new slots are then set by hand.
  av_slots_resize(b, 5);
  EXPECT_FALSE(av_slots_inline(b));
  b->MAX = 4;
  b->ARRAY[2] = b->ARRAY[3] = b->ARRAY[4] = &TN_sv_undef;
  EXPECT_EQ(contents(args), (std::vector<int>{4, 5}));

  // The flag is on for this one creation. The choice is made there: the array has a block of its
  // own even after the flag is put back.
  const uint32_t saved = TN_debug_flags;
  TN_debug_flags |= dbg::m;
  AV* traced = av_create_unfilled(1);
  TN_debug_flags = saved;
  EXPECT_FALSE(av_slots_inline(sv_av(traced)));
  sv_av(traced)->ARRAY[0] = sv_new_integer(6);

  for (AV* av : {two, three, args, traced}) sv_release(av);
  for (SV* sv : items) sv_release(sv);
}

// ---- Copies from a list ----

TEST_F(ArrayTest, CreateFromCopiesEachValueIntoExactStorage) {
  SV* items[] = {sv_new_integer(7), sv_new_bytes("text", 0), sv_create(0)};
  AV* av = av_create_from(3, items);
  av_body* b = sv_av(av);
  EXPECT_EQ(b->FLAGS, AV_REAL);
  EXPECT_EQ(b->FILL, 2);
  // MAX equals FILL, so there is no spare slot and the next append has to grow the storage.
  EXPECT_EQ(b->MAX, 2);
  for (int i = 0; i < 3; ++i) {
    // Different addresses and a count of 1 on both sides show real copies: the caller still owns
    // its values and releases them itself.
    EXPECT_NE(b->ARRAY[i], items[i]);
    EXPECT_EQ(b->ARRAY[i]->REFCNT, 1u);
    EXPECT_EQ(items[i]->REFCNT, 1u);
  }
  EXPECT_EQ(sv_integer_of(b->ARRAY[0]), 7);
  int32_t len = 0;
  EXPECT_EQ(std::string(sv_string_of(b->ARRAY[1], &len)), "text");
  EXPECT_FALSE(sv_defined_bits(b->ARRAY[2]));
  sv_release(av);
  for (SV* sv : items) sv_release(sv);

  AV* none = av_create_from(0, nullptr);
  EXPECT_EQ(sv_av(none)->ALLOC, nullptr);
  EXPECT_EQ(sv_av(none)->FILL, -1);
  EXPECT_EQ(sv_av(none)->FLAGS, AV_REAL);
  sv_release(none);
}

TEST_F(ArrayTest, CreateFromANullValueIsAnAssertion) {
  // A null in the list breaks a precondition and is not taken for a hole: the call dies instead of
  // storing the placeholder.
  SV* items[] = {sv_new_integer(1), nullptr};
  EXPECT_EQ(die_text([&] { av_create_from(2, items); }), "Assertion failed: file \"av\", line 290");
  sv_release(items[0]);
}

// ---- Tied arrays (the element paths that call no method) ----

class TiedArrayTest : public ArrayTest {
 protected:
  void SetUp() override {
    ArrayTest::SetUp();
    tie_object_ = sv_create(0);
    av_ = av_create();
    sv_attach_magic(av_, tie_object_, 'P', nullptr, 0);
  }
  void TearDown() override {
    sv_detach_magic(av_, 'P');  // untie, so freeing calls no method
    sv_release(av_);
    sv_release(tie_object_);
    ArrayTest::TearDown();
  }
  // The index sits in LEN while PTR stays null, so an element of a tied array is named by a number
  // and not by a key string.
  static void expect_element_magic(SV* elem, SV* object, int32_t index) {
    magic_record* mg = mg_lookup(elem, 'p');
    ASSERT_NE(mg, nullptr);
    EXPECT_EQ(mg->OBJ, object);
    EXPECT_EQ(mg->PTR, nullptr);
    EXPECT_EQ(mg->LEN, index);
  }
  SV* tie_object_ = nullptr;
  AV* av_ = nullptr;
};

TEST_F(TiedArrayTest, FetchGivesOneStaticSlotHoldingAnElementOfTheTie) {
  // Nothing is stored, yet even a plain fetch gives a value, one that stands for index 3 of the
  // tie. Tied fetches share the slot, so the element has to be copied out of it before the next
  // fetch.
  SV** first = av_fetch_index(av_, 3, false);
  ASSERT_NE(first, nullptr);
  SV* elem3 = *first;
  EXPECT_TRUE(elem3->FLAGS & TEMP);
  expect_element_magic(elem3, tie_object_, 3);

  SV** second = av_fetch_index(av_, 0, true);
  EXPECT_EQ(second, first);  // overwritten by the next tied fetch
  EXPECT_NE(*second, elem3);
  expect_element_magic(*second, tie_object_, 0);
  EXPECT_EQ(sv_av(av_)->FILL, -1);
  EXPECT_EQ(sv_av(av_)->ALLOC, nullptr);
}

TEST_F(TiedArrayTest, StoreGivesTheValueElementMagicAndKeepsNothing) {
  SV* v = sv_new_integer(4);
  // Null does not mean a bad index here. The value was marked as element 7 of the tie but not
  // kept, so its count stays with the caller, who has to release it.
  EXPECT_EQ(av_store_index(av_, 7, v), nullptr);
  expect_element_magic(v, tie_object_, 7);
  EXPECT_EQ(v->REFCNT, 1u);
  EXPECT_EQ(sv_av(av_)->FILL, -1);
  EXPECT_EQ(av_store_index(av_, 2, nullptr), nullptr);  // the placeholder gets no magic
  EXPECT_EQ(sv_av(av_)->ALLOC, nullptr);
  sv_release(v);
}

// ---- Hooks: set magic (as on @ISA), clear hooks and size hooks ----
// These need the runners' scopes; until the save stack is linked the
// probe below skips them.

std::string g_hook_log;
// The size hook answers with a last index, not a count: 4 means indexes 0 to 4, and -1 means
// empty.
int32_t g_size_answer = 0;
// Adds the kind of hook and the magic type to the log, as in "setI ". Tests compare the whole
// string, so a hook that runs too often, too rarely or out of order shows up.
int32_t log_set(SV*, magic_record* mg) {
  g_hook_log += std::string("set") + mg->TYPE + " ";
  return 0;
}
int32_t log_clear(SV*, magic_record* mg) {
  g_hook_log += std::string("clear") + mg->TYPE + " ";
  return 0;
}
int32_t answer_size(SV*, magic_record* mg) {
  g_hook_log += std::string("len") + mg->TYPE + " ";
  return g_size_answer;
}
// The entries go by position: set is second, size third and clear fourth. A null entry means no
// hook of that kind.
const magic_hook_table kSetAndClear = {nullptr, log_set, nullptr, log_clear, nullptr};
const magic_hook_table kSizeOnly = {nullptr, nullptr, answer_size, nullptr, nullptr};

class HookedArrayTest : public ArrayTest {
 protected:
  void SetUp() override {
    ArrayTest::SetUp();
    // The log is a global and outlives a test, so text left by an earlier one has to go.
    g_hook_log.clear();
  }
};

TEST_F(HookedArrayTest, StoreIntoASetMagicalArrayMarksTheElementAndRunsSet) {
  AV* av = av_create();
  magic_record* mg = sv_attach_magic(av, nullptr, 'I', nullptr, 0);
  // From here on the record runs the logging hooks in place of whatever the attach gave it.
  mg->HOOKS = &kSetAndClear;
  ASSERT_TRUE(av->FLAGS & SMG);

  SV* v = sv_new_integer(1);
  ASSERT_NE(av_store_index(av, 2, v), nullptr);
  magic_record* elem_mg = mg_lookup(v, 'i');
  ASSERT_NE(elem_mg, nullptr);
  // The mark on the element points back to the array and holds a count on it, which takes the
  // array from 1 to 2.
  EXPECT_EQ(elem_mg->OBJ, av);
  EXPECT_EQ(elem_mg->LEN, 2);
  EXPECT_EQ(av->REFCNT, 2u);
  EXPECT_EQ(g_hook_log, "setI ");

  // The placeholder stored by an extension gets no magic; set still runs.
  g_hook_log.clear();
  av_set_last_index(av, 30);
  EXPECT_EQ(g_hook_log, "setI ");
  g_hook_log.clear();
  av_set_last_index(av, 2);
  EXPECT_EQ(g_hook_log, "setI ");

  g_hook_log.clear();
  // Three changes give three runs of set. The pop takes the value off index 2, the append puts it
  // back there, and the shift removes the hole at 0, which leaves the value in the array at index
  // 1.
  SV* popped = av_remove_last(av);
  EXPECT_EQ(popped, v);
  av_append(av, popped);
  sv_release(av_remove_first(av));
  EXPECT_EQ(g_hook_log, "setI setI setI ");

  g_hook_log.clear();
  // Clearing runs the clear hook alone, not set. It also gives up the last count on the value,
  // which frees it and its mark.
  av_empty(av);
  EXPECT_EQ(g_hook_log, "clearI ");

  EXPECT_EQ(av->REFCNT, 1u);  // the freed element dropped its count on the array
  sv_release(av);
}

TEST_F(HookedArrayTest, SizeHookDecidesNegativeIndexesAndTheLastIndex) {
  AV* av = numbers(2);
  magic_record* mg = sv_attach_magic(av, nullptr, 'P', nullptr, 0);
  mg->HOOKS = &kSizeOnly;
  // FILL is 1, but the hook's answer decides: -1 + 4 + 1 gives index 4, and -6 + 5 gives -1, which
  // lies before the start.
  g_size_answer = 4;
  EXPECT_EQ(av_last_index(av), 4);
  SV** slot = av_fetch_index(av, -1, false);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(mg_lookup(*slot, 'p')->LEN, 4);
  EXPECT_EQ(av_fetch_index(av, -6, false), nullptr);
  g_size_answer = -1;  // an empty tie
  // The body still holds two elements, but the hook says that the array is empty, so neither call
  // takes one.
  EXPECT_EQ(av_remove_last(av), &TN_sv_undef);
  EXPECT_EQ(av_remove_first(av), &TN_sv_undef);
  sv_detach_magic(av, 'P');
  sv_release(av);
}

// ---- The argument stack ----

class ArgstackArrayTest : public ArrayTest {
 protected:
  void SetUp() override {
    ArrayTest::SetUp();
    // Filled by position, in the order of the fields: array, base, top, limit.
    saved_ = {TN_current_argstack, TN_argstack_base, TN_argstack_top, TN_argstack_limit};
    stack_ = av_create();
    av_grow_to(stack_, 3);
    av_body* b = sv_av(stack_);
    // The stack holds no counts on its items, so no flag is set. FILL 0 agrees with a top that
    // points at slot 0.
    b->FLAGS = 0;
    b->FILL = 0;
    TN_current_argstack = stack_;
    TN_argstack_base = b->ARRAY;
    TN_argstack_top = b->ARRAY;
    // MAX is an index, so the limit points at the last slot and not one past it.
    TN_argstack_limit = b->ARRAY + b->MAX;
  }
  void TearDown() override {
    sv_release(stack_);
    TN_current_argstack = saved_.av;
    TN_argstack_base = saved_.base;
    TN_argstack_top = saved_.top;
    TN_argstack_limit = saved_.limit;
    ArrayTest::TearDown();
  }
  struct {
    AV* av;
    SV** base;
    SV** top;
    SV** limit;
  } saved_{};
  AV* stack_ = nullptr;
};

TEST_F(ArgstackArrayTest, StorePastTheTopMovesTheTopAndGrowthMovesTheStack) {
  // Index 2 is past the top at 0, so the top moves up to it, and the skipped slot 1 gets the
  // placeholder.
  av_store_index(stack_, 2, &TN_sv_yes);
  EXPECT_EQ(TN_argstack_top, TN_argstack_base + 2);
  EXPECT_EQ(sv_av(stack_)->ARRAY[1], &TN_sv_undef);

  TN_argstack_top = TN_argstack_base + 3;  // items pushed past FILL
  // The top already stands at 3, so it stays: a store moves it only when the index lies beyond it.
  av_store_index(stack_, 3, &TN_sv_no);
  EXPECT_EQ(TN_argstack_top, TN_argstack_base + 3);

  av_store_index(stack_, 9, &TN_sv_yes);  // grows: 9 + 3/5 -> 12 slots
  av_body* b = sv_av(stack_);
  // Base, top and limit are plain pointers into the storage. When the block moves, all three have
  // to be set anew, or pushes would go to the old one; the items come along.
  EXPECT_EQ(TN_argstack_base, b->ARRAY);
  EXPECT_EQ(TN_argstack_top, b->ARRAY + 9);
  EXPECT_EQ(TN_argstack_limit, b->ARRAY + b->MAX);
  EXPECT_EQ(b->MAX, 11);
  EXPECT_EQ(b->ARRAY[2], &TN_sv_yes);
  EXPECT_EQ(b->ARRAY[3], &TN_sv_no);
}

// ---- Pseudo-hashes ----

class PseudoHashTest : public ArrayTest {
 protected:
  void SetUp() override {
    ArrayTest::SetUp();
    // The shared string table has to be there before the key map gets its keys, and TearDown drops
    // it only after the array that owns the map.
    shared_strings_create();
    keys_ = hv_create();
    map_field("name", 1);
    map_field("age", 2);
    // Element 0 is the place of the key map itself, so this field is declared but has an index
    // that cannot be used.
    map_field("zero", 0);
    av_ = av_create();
    // The reference takes over the one count on the key map. Releasing the array frees the map
    // with it, which is why keys_ has no release of its own.
    av_store_index(av_, 0, sv_reference_taking(keys_));
    av_store_index(av_, 1, sv_new_bytes("Ann", 0));
  }
  void TearDown() override {
    sv_release(av_);
    sv_release(TN_shared_strings);
    TN_shared_strings = nullptr;
    ArrayTest::TearDown();
  }
  void map_field(const char* name, IV index) {
    hv_store_bytes(keys_, name, static_cast<int32_t>(std::string(name).size()),
                   sv_new_integer(index), 0);
  }
  // A temporary needs no release by the caller, not even when the call it is passed to dies.
  static SV* key(const char* text) { return sv_make_temp(sv_new_bytes(text, 0)); }
  HV* keys_ = nullptr;
  AV* av_ = nullptr;
};

TEST_F(PseudoHashTest, KeyMapIsTheHashElementZeroRefersTo) {
  EXPECT_EQ(pseudo_hash_key_map(av_), keys_);
}

TEST_F(PseudoHashTest, ArraysWithoutAKeyMapCannotBeCoerced) {
  struct Case {
    const char* what;
    // A function, so that each value is made inside the loop, where the array takes it over and
    // frees it.
    SV* (*first)();  // element 0, or null for none
  };
  const Case cases[] = {
      {"no element 0", [] { return static_cast<SV*>(nullptr); }},
      {"an integer", [] { return sv_new_integer(3); }},
      {"a reference to an array", [] { return sv_reference_taking(av_create()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AV* av = av_create();
    if (SV* first = c.first()) av_store_index(av, 0, first);
    // In the case without an element 0 this store leaves slot 0 as a hole: the array is not empty
    // but still has no key map.
    av_store_index(av, 1, sv_new_integer(1));
    EXPECT_EQ(die_text([av] { pseudo_hash_key_map(av); }), "Can't coerce array into hash");
    EXPECT_EQ(die_text([&] { pseudo_hash_fetch(av, key("name"), false, 0); }),
              "Can't coerce array into hash");
    sv_release(av);
  }
}

TEST_F(PseudoHashTest, FetchByFieldName) {
  SV** name = pseudo_hash_fetch(av_, key("name"), false, 0);
  ASSERT_NE(name, nullptr);
  int32_t len = 0;
  EXPECT_EQ(std::string(sv_string_of(*name, &len)), "Ann");
  // A declared field whose element is missing: null, or created with lvalue.
  EXPECT_EQ(pseudo_hash_fetch(av_, key("age"), false, 0), nullptr);
  // The field is mapped to 2, one past the current FILL of 1, so creating its element extends the
  // array.
  ASSERT_NE(pseudo_hash_fetch(av_, key("age"), true, 0), nullptr);
  EXPECT_EQ(sv_av(av_)->FILL, 2);
}

TEST_F(PseudoHashTest, FetchOfAnUndeclaredOrBadFieldDies) {
  // An lvalue fetch creates elements, not fields, so an undeclared name dies even with it. FILL is
  // still 1 afterwards: the error comes before anything is added.
  EXPECT_EQ(die_text([&] { pseudo_hash_fetch(av_, key("height"), true, 0); }),
            "No such array field");
  EXPECT_EQ(die_text([&] { pseudo_hash_fetch(av_, key("zero"), false, 0); }),
            "Bad index while coercing array into hash");
  EXPECT_EQ(sv_av(av_)->FILL, 1);
}

TEST_F(PseudoHashTest, IndexOfTakesTheIntegerAndRefusesBelowOne) {
  // (value, index or 0 for the error)
  struct Case {
    SV* value;
    int32_t index;
  };
  // An index has to be at least 1, because element 0 holds the key map. The value is read as an
  // integer: the string "7" gives 7, 2.9 gives 2, and an undefined value counts as 0 and dies.
  const Case cases[] = {{sv_new_integer(3), 3},  {sv_new_bytes("7", 0), 7},
                        {sv_new_number(2.9), 2}, {sv_new_integer(0), 0},
                        {sv_new_bytes("-1", 0), 0}, {sv_create(0), 0}};
  for (const Case& c : cases) {
    if (c.index > 0) {
      EXPECT_EQ(pseudo_hash_index_of(c.value), c.index);
    } else {
      EXPECT_EQ(die_text([&] { pseudo_hash_index_of(c.value); }),
                "Bad index while coercing array into hash");
    }
    sv_release(c.value);
  }
}

TEST_F(PseudoHashTest, ExistsAsksWhetherTheFieldIsDeclared) {
  EXPECT_TRUE(pseudo_hash_exists(av_, key("name"), 0));
  EXPECT_TRUE(pseudo_hash_exists(av_, key("age"), 0));  // its element is not set
  EXPECT_FALSE(pseudo_hash_exists(av_, key("height"), 0));
}

TEST_F(PseudoHashTest, IterationWalksTheKeyMapAndCreatesElements) {
  // Without the field mapped to 0, which iteration would refuse.
  hv_delete_bytes(keys_, "zero", 4, HV_DELETE_DISCARD);
  // The position of the walk belongs to the key map, so it is started there even though the steps
  // are then asked of the array.
  hv_iter_start(keys_);
  std::vector<std::string> seen;
  while (hash_entry* entry = pseudo_hash_iter_advance(av_)) {
    int32_t len = 0;
    const char* text = hv_iter_key_text(entry, &len);
    const std::string field(text, static_cast<size_t>(len));
    seen.push_back(field);
    // The entry supplies the index and the array supplies the value, made on the spot if it is
    // missing, as element 2 is for "age".
    SV* value = pseudo_hash_iter_value(av_, entry);
    const int32_t index = field == "name" ? 1 : 2;
    SV** slot = av_fetch_index(av_, index, false);
    ASSERT_NE(slot, nullptr) << field;
    EXPECT_EQ(value, *slot) << field;
  }
  // A hash gives its keys in no fixed order, so the names are sorted before they are compared.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"age", "name"}));
  EXPECT_EQ(sv_av(av_)->FILL, 2);  // the element of "age" was made
}

}  // namespace
