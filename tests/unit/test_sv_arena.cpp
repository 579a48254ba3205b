// Value-head arenas, the free list, the spare chunk and the small-body
// lists.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include "tests/unit/value_test_support.h"
#include "values/sv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

using ArenaTest = IsolatedValues;

// The walk callback has no captures and reports through this vector, so a test must clear it
// before a walk or it will also see earlier visits.
std::vector<SV*> visited;
void record_visit(SV* sv) { visited.push_back(sv); }

// Slot 0 of an arena is its own record: REFCNT holds the slot count, body links to the older arena
// and FLAGS stays zero. An ordinary arena of 84 slots therefore yields 83 heads.
TEST_F(ArenaTest, FirstArenaHandsOutHeadsOneToEightyThreeInAddressOrder) {
  SV* first = sv_head_take();
  SV* arena = TN_sv_arenas;
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(first, arena + 1);
  EXPECT_EQ(arena->REFCNT, 84u);
  EXPECT_EQ(arena->FLAGS, 0u);
  EXPECT_EQ(arena->body, nullptr);  // no older arena
  EXPECT_EQ(TN_live_sv_count, 1);

  for (int i = 2; i <= 83; ++i) {
    SV* sv = sv_head_take();
    ASSERT_EQ(sv, arena + i) << "head " << i;
  }
  EXPECT_EQ(TN_sv_arenas, arena);
  // Taking the last head empties the list without making a new arena; that happens on the next
  // take.
  EXPECT_EQ(TN_sv_free_heads, nullptr);
  EXPECT_EQ(TN_live_sv_count, 83);

  // The 84th head needs a second arena, linked in front of the first.
  SV* next = sv_head_take();
  ASSERT_NE(TN_sv_arenas, arena);
  EXPECT_EQ(TN_sv_arenas->body, arena);
  EXPECT_EQ(TN_sv_arenas->REFCNT, 84u);
  EXPECT_EQ(next, TN_sv_arenas + 1);
  EXPECT_EQ(TN_live_sv_count, 84);
}

TEST_F(ArenaTest, NewArenaFreeListIsLinkedThroughBodyAndMarkedFree) {
  sv_head_take();
  SV* arena = TN_sv_arenas;
  // Head 1 is already handed out, so the list starts at 2. Head 83 ends it, since 83 + 1 is no
  // longer below 84.
  for (int i = 2; i < 84; ++i) {
    SV* h = arena + i;
    EXPECT_EQ(h->FLAGS, SV_FREE_KIND) << i;
    EXPECT_EQ(h->body, i + 1 < 84 ? static_cast<void*>(h + 1) : nullptr) << i;
  }
  EXPECT_EQ(TN_sv_free_heads, arena + 2);
}

TEST_F(ArenaTest, FreedHeadsComeBackLastInFirstOut) {
  SV* a = sv_head_take();
  SV* b = sv_head_take();
  SV* c = sv_head_take();
  // Three takes leave the list at c + 1. Freeing b and then a pushes each in front, giving a, b, c
  // + 1, which is the order the takes below must follow.
  sv_head_free(b);
  EXPECT_EQ(b->FLAGS, SV_FREE_KIND);
  EXPECT_EQ(b->body, c + 1);  // the old list head
  sv_head_free(a);
  EXPECT_EQ(a->body, b);
  EXPECT_EQ(TN_sv_free_heads, a);
  EXPECT_EQ(TN_live_sv_count, 1);

  EXPECT_EQ(sv_head_take(), a);
  EXPECT_EQ(sv_head_take(), b);
  EXPECT_EQ(sv_head_take(), c + 1);
  EXPECT_EQ(TN_live_sv_count, 4);
}

TEST_F(ArenaTest, SpareChunkIsCarvedIntoTheNextArena) {
  // A 65-slot pointer array, as the array code hands over; it holds as
  // many heads as its 4-byte-slot size over 12-byte heads: 260 / 12 = 21.
  const size_t bytes = 65 * sizeof(void*);
  // The chunk passes to the arena code here, so the test does not free it.
  void* chunk = guarded_malloc(static_cast<ptrdiff_t>(bytes));
  TN_spare_chunk = chunk;
  TN_spare_chunk_size = bytes;

  SV* sv = sv_head_take();
  EXPECT_EQ(TN_sv_arenas, static_cast<SV*>(chunk));
  EXPECT_EQ(sv, static_cast<SV*>(chunk) + 1);
  EXPECT_EQ(TN_sv_arenas->REFCNT, 21u);
  // The count of 21 comes from 4-byte slots whatever the real pointer size, so this checks that 21
  // heads of the real size still fit in the chunk.
  EXPECT_LE(21 * sizeof(SV), bytes);
  EXPECT_EQ(TN_spare_chunk, nullptr);
  EXPECT_EQ(TN_spare_chunk_size, 0u);

  // Of the 21 slots one is the record and one is already taken, which leaves heads 2 to 20.
  for (int i = 2; i <= 20; ++i) ASSERT_EQ(sv_head_take(), static_cast<SV*>(chunk) + i);
  // Used up: the next arena is an ordinary block again.
  sv_head_take();
  EXPECT_NE(TN_sv_arenas, static_cast<SV*>(chunk));
  EXPECT_EQ(TN_sv_arenas->REFCNT, 84u);
  EXPECT_EQ(TN_sv_arenas->body, chunk);
}

TEST_F(ArenaTest, ChunkTooSmallForAnArenaStaysHeld) {
  // Sixteen bytes have room for one head at most, and the arena's record would use it up, leaving
  // nothing to hand out.
  void* chunk = guarded_malloc(16);
  TN_spare_chunk = chunk;
  TN_spare_chunk_size = 16;
  sv_head_take();
  EXPECT_EQ(TN_sv_arenas->REFCNT, 84u);
  EXPECT_EQ(TN_spare_chunk, chunk);  // freed with the arenas
}

TEST_F(ArenaTest, WalkVisitsLiveHeadsNewestArenaFirstInAddressOrder) {
  std::vector<SV*> heads;
  // The first 83 takes fill one arena and the last three open a second, so heads[83] to heads[85]
  // lie in the newer one. Each gets a live kind, leaving the two heads freed below as the ones
  // marked free.
  for (int i = 0; i < 83 + 3; ++i) {
    SV* sv = sv_head_take();
    sv->FLAGS = SVt_NULL;
    heads.push_back(sv);
  }
  SV* old_arena = TN_sv_arenas->body ? static_cast<SV*>(TN_sv_arenas->body) : nullptr;
  ASSERT_NE(old_arena, nullptr);
  sv_head_free(heads[1]);   // skipped: free
  sv_head_free(heads[84]);  // in the new arena

  visited.clear();
  sv_arena_walk(record_visit);

  // The newer arena comes first with its two remaining heads, then the older one with 82, so 84
  // visits in all.
  std::vector<SV*> expected = {heads[83], heads[85]};
  for (int i = 0; i < 83; ++i)
    if (i != 1) expected.push_back(heads[i]);
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(heads[83], TN_sv_arenas + 1);
  EXPECT_EQ(heads[0], old_arena + 1);
}

TEST_F(ArenaTest, ReleasingTheArenasEmptiesEverythingAndTheNextValueMakesAFreshArena) {
  // A hundred integers span two arenas (83 + 17). The spare chunk is set afterwards so that it is
  // still unused when the arenas are released.
  for (int i = 0; i < 100; ++i) sv_new_integer(i);
  TN_spare_chunk = guarded_malloc(4096);
  TN_spare_chunk_size = 4096;
  sv_clean_everything();
  EXPECT_EQ(TN_live_sv_count, 0);
  // The values must be gone before this call, because their heads live in the memory it gives up.
  sv_arenas_release();
  EXPECT_EQ(TN_sv_arenas, nullptr);
  EXPECT_EQ(TN_sv_free_heads, nullptr);
  EXPECT_EQ(TN_spare_chunk, nullptr);
  EXPECT_EQ(TN_spare_chunk_size, 0u);

  SV* sv = sv_new_integer(1);
  ASSERT_NE(TN_sv_arenas, nullptr);
  EXPECT_EQ(TN_sv_arenas->body, nullptr);
  EXPECT_EQ(sv, TN_sv_arenas + 1);
  EXPECT_EQ(TN_live_sv_count, 1);
}

TEST_F(ArenaTest, HeadFreeUnderTraceDRefusesHeadsOutsideEveryArena) {
  SV* inside = sv_head_take();
  // This head looks live, with a count of 1 and a valid kind, so its address is the one thing that
  // can give it away.
  SV outside = {nullptr, 1, SVt_NULL};
  TN_debug_flags = dbg::D | dbg::ANY;

  SV* list_before = TN_sv_free_heads;
  std::string err = stderr_of([&] { sv_head_free(&outside); });
  char expected[64];
  std::snprintf(expected, sizeof expected, "Attempt to free non-arena SV: 0x%lx.\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&outside)));
  EXPECT_EQ(err, expected);
  // A refused head must not be linked in, or a later take would hand out stack memory. The live
  // count stays at 1, for the head still held in inside.
  EXPECT_EQ(TN_sv_free_heads, list_before);
  EXPECT_EQ(outside.FLAGS, static_cast<uint32_t>(SVt_NULL));
  EXPECT_EQ(TN_live_sv_count, 1);

  // The arena's own record (head 0) is not a head of the arena either.
  err = stderr_of([&] { sv_head_free(TN_sv_arenas); });
  EXPECT_NE(err.find("Attempt to free non-arena SV"), std::string::npos);
  // The record keeps its zero FLAGS; a free mark here would make slot 0 look like a head.
  EXPECT_EQ(TN_sv_arenas->FLAGS, 0u);

  err = stderr_of([&] { sv_head_free(inside); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(TN_sv_free_heads, inside);
  EXPECT_EQ(TN_live_sv_count, 0);
}

// ---- Small-body lists ----

struct BodyListCase {
  const char* name;
  void* (*take)();
  void (*give)(void*);
  // A pointer to the global list head, so that a test reads its current value after each take or
  // give.
  void** free_list;
  void** blocks;        // null when blocks are not linked
  size_t first_offset;  // where the first slot sits in its block
  size_t slot_bytes;
  ptrdiff_t body_offset;  // body pointer minus slot
  // Slots cut from one block; the take after this many must open another block.
  int per_block;
};

class BodyListTest : public IsolatedValues, public ::testing::WithParamInterface<BodyListCase> {};

TEST_P(BodyListTest, BlockIsCutIntoSlotsInAddressOrderThenANewBlockFollows) {
  const BodyListCase& c = GetParam();
  void* first = c.take();
  // The iv and nv bodies point before their slot by the offset of the field in the big body, so
  // that the usual field access lands on the slot. Adding body_offset gets back to the real slot.
  char* first_slot = static_cast<char*>(first) + c.body_offset;
  if (c.blocks) {
    // The body pointer of the first slot is the block itself.
    EXPECT_EQ(first_slot - c.first_offset, static_cast<char*>(*c.blocks));
    EXPECT_EQ(first, *c.blocks) << "the offset body stays inside its block";
    // The first word of a linked block points to the older block, and the first block has none.
    EXPECT_EQ(*static_cast<void**>(*c.blocks), nullptr);
  }
  for (int i = 1; i < c.per_block; ++i) {
    char* slot = static_cast<char*>(c.take()) + c.body_offset;
    ASSERT_EQ(slot, first_slot + static_cast<size_t>(i) * c.slot_bytes) << i;
  }
  EXPECT_EQ(*c.free_list, nullptr);
  void* old_block = c.blocks ? *c.blocks : nullptr;
  char* next = static_cast<char*>(c.take()) + c.body_offset;
  // This range check is the only sign of a new block for the rv and pv kinds, whose blocks are not
  // linked.
  EXPECT_TRUE(next < first_slot || next >= first_slot + c.per_block * c.slot_bytes);
  if (c.blocks) {
    EXPECT_NE(*c.blocks, old_block);
    EXPECT_EQ(*static_cast<void**>(*c.blocks), old_block);
  }
}

TEST_P(BodyListTest, GivenBackBodiesAreReusedFirst) {
  const BodyListCase& c = GetParam();
  void* a = c.take();
  void* b = c.take();
  // The list head once a and b are out; after both are given back and taken again, the list must
  // stand here once more.
  void* fresh = *c.free_list;
  c.give(a);
  c.give(b);
  EXPECT_EQ(c.take(), b);
  EXPECT_EQ(c.take(), a);
  EXPECT_EQ(static_cast<char*>(*c.free_list), static_cast<char*>(fresh));
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, BodyListTest,
    ::testing::Values(
        BodyListCase{"iv", body_iv_take, body_iv_give, &TN_iv_body_free, &TN_iv_body_blocks,
                     offsetof(pviv_body, IV), sizeof(void*),
                     static_cast<ptrdiff_t>(offsetof(pviv_body, IV)), 249},
        BodyListCase{"nv", body_nv_take, body_nv_give, &TN_nv_body_free, &TN_nv_body_blocks,
                     offsetof(pvnv_body, NV), sizeof(double),
                     static_cast<ptrdiff_t>(offsetof(pvnv_body, NV)), 124},
        BodyListCase{"rv", body_rv_take, body_rv_give, &TN_rv_body_free, nullptr, 0,
                     sizeof(void*), 0, 252},
        BodyListCase{"pv", body_pv_take, body_pv_give, &TN_pv_body_free, nullptr, 0,
                     sizeof(pv_body), 0, 84}),
    [](const auto& info) { return std::string(info.param.name); });

// The body of a small integer or number is a single slot, yet sv_IV and sv_NV address it as a
// field of the larger body. That works because the body pointer is shifted back by the field's
// offset.
TEST_F(ArenaTest, IntegerAndNumberBodiesReachTheirSlotAsTheBigBodyField) {
  SV* i = sv_new_integer(-7);
  SV* n = sv_new_number(0.25);
  EXPECT_EQ(reinterpret_cast<char*>(&sv_IV(i)),
            static_cast<char*>(i->body) + offsetof(pviv_body, IV));
  EXPECT_EQ(reinterpret_cast<char*>(&sv_NV(n)),
            static_cast<char*>(n->body) + offsetof(pvnv_body, NV));
  EXPECT_EQ(sv_IV(i), -7);
  EXPECT_EQ(sv_NV(n), 0.25);
}

}  // namespace
