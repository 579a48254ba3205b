// Array growth: capacities, the shifted front, the spare chunk and the
// placeholders of REAL arrays; freeing the storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Odd and even indexes get different immortals, so an element that lands one slot off shows up,
// and neither marker equals the undef placeholder that marks an unused slot.
SV* marker(int i) { return (i % 2) ? &TN_sv_yes : &TN_sv_no; }

// Stores markers at 0..last as the element code would.
void fill_elements(AV* av, int32_t last) {
  // The writes go straight into ARRAY with no bounds check, so the array must already have been
  // grown to at least last.
  av_body* b = sv_av(av);
  for (int32_t i = 0; i <= last; ++i) b->ARRAY[i] = marker(i);
  b->FILL = last;
}

// Drops elements without releasing the immortal markers, then the array.
void discard(AV* av) {
  sv_av(av)->FILL = -1;
  sv_release(av);
}

// Covers every slot from `from` through MAX inclusive, because MAX is the last usable index and
// not a count. A failed ASSERT leaves only this helper; the calling test runs on.
void expect_placeholders(AV* av, int32_t from) {
  av_body* b = sv_av(av);
  for (int32_t i = from; i <= b->MAX; ++i) ASSERT_EQ(b->ARRAY[i], &TN_sv_undef) << "slot " << i;
}

// Holds the spare chunk aside so each test sees none waiting, and puts it
// back afterwards.
class AvGrowTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_chunk_ = TN_spare_chunk;
    saved_size_ = TN_spare_chunk_size;
    TN_spare_chunk = nullptr;
    TN_spare_chunk_size = 0;
  }
  void TearDown() override {
    // Frees the chunk the test left behind before the saved pointer overwrites it. Once the two
    // lines below have run, nothing would point to the test's chunk any more.
    guarded_free(TN_spare_chunk);
    TN_spare_chunk = saved_chunk_;
    TN_spare_chunk_size = saved_size_;
  }
  void* saved_chunk_ = nullptr;
  size_t saved_size_ = 0;
};

TEST_F(AvGrowTest, NewArrayIsEmptyRealAndUnallocated) {
  AV* av = av_create();
  av_body* b = sv_av(av);
  EXPECT_EQ(sv_kind(av), SVt_PVAV);
  EXPECT_EQ(av->REFCNT, 1u);
  EXPECT_EQ(b->FLAGS, AV_REAL);
  EXPECT_EQ(b->ARRAY, nullptr);
  EXPECT_EQ(b->ALLOC, nullptr);
  // FILL and MAX are both last indexes, so -1 stands for no elements and for no slots.
  EXPECT_EQ(b->FILL, -1);
  EXPECT_EQ(b->MAX, -1);
  discard(av);
}

// Each request is one past the last slot, which forces a new allocation on every pass. With MAX
// 11, for example, index 12 becomes 12 + 11/5 = 14 and ends in 28 slots. From the first step on,
// every capacity in the list is a power of two less four.
TEST_F(AvGrowTest, StoringJustPastTheEndRunsThroughTheCapacitySequence) {
  AV* av = av_create();
  std::vector<int32_t> slots;
  for (int step = 0; step < 8; ++step) {
    const int32_t k = sv_av(av)->MAX + 1;
    av_grow_to(av, k);
    slots.push_back(sv_av(av)->MAX + 1);
    fill_elements(av, k);
    SCOPED_TRACE(k);
    // Slots past k have not been written since the growth, so they must hold what av_grow_to put
    // there.
    expect_placeholders(av, k + 1);
    for (int32_t i = 0; i <= k; ++i) ASSERT_EQ(sv_av(av)->ARRAY[i], marker(i));
  }
  EXPECT_EQ(slots, (std::vector<int32_t>{4, 12, 28, 60, 124, 252, 508, 1020}));
  discard(av);
}

// A first allocation adds no headroom: index 4 gives exactly five slots, MAX 4, while index 0 is
// raised to the minimum of four slots, MAX 3. Other tests rely on this to set an exact MAX with
// one call.
TEST_F(AvGrowTest, FirstAllocationTakesTheIndexButAtLeastFourSlots) {
  // (index asked for, MAX after the first allocation)
  const std::pair<int32_t, int32_t> cases[] = {{0, 3}, {2, 3}, {3, 3}, {4, 4}, {100, 100}};
  for (auto [k, max] : cases) {
    SCOPED_TRACE(k);
    AV* av = av_create();
    av_grow_to(av, k);
    EXPECT_EQ(sv_av(av)->MAX, max);
    EXPECT_EQ(sv_av(av)->ARRAY, sv_av(av)->ALLOC);
    expect_placeholders(av, 0);
    discard(av);
  }
}

// The first growth gives MAX 10 exactly, so asking for 10 again tests the boundary and -1 tests a
// request below every slot. An unchanged ARRAY pointer shows that neither call moved the storage.
TEST_F(AvGrowTest, GrowingWithinMaxChangesNothing) {
  AV* av = av_create();
  av_grow_to(av, 10);
  SV** storage = sv_av(av)->ARRAY;
  av_grow_to(av, 10);
  av_grow_to(av, -1);
  EXPECT_EQ(sv_av(av)->ARRAY, storage);
  EXPECT_EQ(sv_av(av)->MAX, 10);
  discard(av);
}

// With AV_REAL off, only slot 0 is checked after growth. The test therefore writes slots 1 to 7
// itself before reading them or growing again.
TEST_F(AvGrowTest, ArrayNotRealKeepsSlotZeroPlaceholderOnly) {
  AV* av = av_create();
  av_body* b = sv_av(av);
  b->FLAGS = 0;
  av_grow_to(av, 7);
  EXPECT_EQ(b->MAX, 7);
  EXPECT_EQ(b->ARRAY[0], &TN_sv_undef);
  for (int32_t i = 1; i <= 7; ++i) b->ARRAY[i] = marker(i);
  b->FILL = 7;
  av_grow_to(av, 8);  // 8 + 7/5 = 9 -> 12 slots
  EXPECT_EQ(b->MAX, 11);
  for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(b->ARRAY[i], marker(i));
  discard(av);
}

// A 20-element array in 28 slots with some elements shifted off the front,
// the way the shift operation leaves it.
AV* shifted_array(int shifts) {
  AV* av = av_create();
  // Two calls are needed: the first allocates exactly 13 slots, and only the second, growing
  // existing storage, adds the headroom that leads to 28.
  av_grow_to(av, 12);
  av_grow_to(av, 13);  // 13 + 12/5 = 15 -> 28 slots
  av_body* b = sv_av(av);
  EXPECT_EQ(b->MAX, 27);
  fill_elements(av, 19);
  // Each pass moves ARRAY one slot on while ALLOC stays at the start of the block. MAX and FILL
  // count from ARRAY, so both drop with it: after 15 shifts ARRAY is ALLOC + 15, MAX is 12 and
  // FILL is 4.
  for (int s = 0; s < shifts; ++s) {
    b->ARRAY[0] = &TN_sv_undef;
    ++b->ARRAY;
    --b->MAX;
    --b->FILL;
  }
  return av;
}

// Each index asked for lies just past the reduced MAX, for example 17 against 27 - 11 = 16.
// Sliding the elements back to ALLOC restores MAX 27, and that is enough only if the index leaves
// ten slots spare. Indexes 17 and 18 test the two sides of that limit.
TEST_F(AvGrowTest, ShiftedFrontSlidesBackAndGrowsOnlyWithoutTenSpare) {
  struct Case {
    int shifts;
    int32_t k;
    bool reallocated;
    int32_t max_after;
  };
  const Case cases[] = {
      {15, 13, false, 27},  // 5 elements back at the start, no growth
      {11, 17, false, 27},  // 17 <= 27 - 10
      {11, 18, true, 59},   // 18 + 27 = 45 -> 60 slots
      {10, 18, true, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shifts << " shifts, index " << c.k);
    AV* av = shifted_array(c.shifts);
    av_body* b = sv_av(av);
    SV** storage = b->ALLOC;
    av_grow_to(av, c.k);
    EXPECT_EQ(b->ARRAY, b->ALLOC);
    EXPECT_EQ(b->ALLOC != storage, c.reallocated);
    EXPECT_EQ(b->MAX, c.max_after);
    const int32_t left = 20 - c.shifts;
    EXPECT_EQ(b->FILL, left - 1);
    // Element i stood at i + shifts before the front was shifted off, so after 11 shifts slot 0
    // must hold marker(11).
    for (int32_t i = 0; i < left; ++i) ASSERT_EQ(b->ARRAY[i], marker(i + c.shifts)) << i;
    // The slide leaves old copies behind, which have to be overwritten: with 15 shifts, slots 15
    // to 19 still held elements before the call.
    expect_placeholders(av, left);
    discard(av);
  }
}

// The first growth sets MAX exactly, so the block holds first_max + 1 slots. MAX 64 means 65 slots
// and leaves no spare chunk; MAX 65 means 66 slots, and the old block is kept as the spare with
// its size recorded in bytes.
TEST_F(AvGrowTest, StorageAboveSixtyFiveSlotsBecomesTheSpareChunk) {
  // (first MAX, spare chunk taken when growing past it)
  const std::pair<int32_t, bool> cases[] = {{59, false}, {64, false}, {65, true}, {123, true}};
  for (auto [first_max, handed] : cases) {
    SCOPED_TRACE(first_max);
    AV* av = av_create();
    av_grow_to(av, first_max);
    SV** old = sv_av(av)->ALLOC;
    av_grow_to(av, first_max + 1);
    if (handed) {
      EXPECT_EQ(TN_spare_chunk, static_cast<void*>(old));
      EXPECT_EQ(TN_spare_chunk_size, static_cast<size_t>(first_max + 1) * sizeof(SV*));
    } else {
      EXPECT_EQ(TN_spare_chunk, nullptr);
    }
    expect_placeholders(av, 0);
    discard(av);
    // The spare has to be cleared between cases, since a chunk already held is not replaced by the
    // next one.
    guarded_free(TN_spare_chunk);
    TN_spare_chunk = nullptr;
    TN_spare_chunk_size = 0;
  }
}

TEST_F(AvGrowTest, HeldSpareChunkIsNotReplaced) {
  AV* av = av_create();  // before the chunk is set: a new head may take it
  void* held = guarded_malloc(64);
  TN_spare_chunk = held;
  TN_spare_chunk_size = 64;
  // This makes 124 slots, large enough to become the spare when index 124 outgrows them, so only
  // the chunk already held can prevent it.
  av_grow_to(av, 123);
  av_grow_to(av, 124);
  EXPECT_EQ(TN_spare_chunk, held);
  EXPECT_EQ(TN_spare_chunk_size, 64u);
  discard(av);
}

TEST_F(AvGrowTest, DestroyReleasesElementsAndLengthValueAndFreesStorage) {
  AV* av = av_create();
  av_grow_to(av, 5);
  av_body* b = sv_av(av);
  SV* kept[3];
  for (int i = 0; i < 3; ++i) {
    kept[i] = sv_create(0);
    // The extra count lets the test look at the value after the array has dropped its own: 2
    // before the destroy, 1 after.
    ++kept[i]->REFCNT;
    b->ARRAY[i] = kept[i];
  }
  b->ARRAY[3] = &TN_sv_undef;  // a hole: the placeholder is never released
  SV* arylen = sv_create(0);
  ++arylen->REFCNT;
  b->ARYLEN = arylen;
  b->FILL = 3;
  const uint32_t undef_count = TN_sv_undef.REFCNT;

  // Called directly and not through sv_release, so the body itself remains and its cleared fields
  // can be read through b.
  av_destroy_body(av);
  EXPECT_EQ(b->ALLOC, nullptr);
  EXPECT_EQ(b->ARRAY, nullptr);
  EXPECT_EQ(b->FILL, -1);
  EXPECT_EQ(b->MAX, -1);
  EXPECT_EQ(b->ARYLEN, nullptr);
  EXPECT_EQ(arylen->REFCNT, 1u);
  for (SV* sv : kept) EXPECT_EQ(sv->REFCNT, 1u);
  EXPECT_EQ(TN_sv_undef.REFCNT, undef_count);

  for (SV* sv : kept) sv_release(sv);
  sv_release(arylen);
  // The array head goes last, with its storage already gone, so this also runs the release on a
  // body whose pointers are null.
  sv_release(av);
}

// An array without AV_REAL does not own its elements. FILL covers slot 1, yet the item must keep
// its count of 1, and the test releases it itself.
TEST_F(AvGrowTest, DestroyOfAnArrayNotRealReleasesNothing) {
  AV* av = av_create();
  av_body* b = sv_av(av);
  b->FLAGS = 0;
  av_grow_to(av, 3);
  SV* item = sv_create(0);
  b->ARRAY[1] = item;
  b->FILL = 1;
  av_destroy_body(av);
  EXPECT_EQ(item->REFCNT, 1u);
  EXPECT_EQ(b->ALLOC, nullptr);
  sv_release(item);
  sv_release(av);
}

}  // namespace
