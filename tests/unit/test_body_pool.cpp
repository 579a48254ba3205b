// Size-class pools: classes, reuse, the per-class limit, statistics, the
// bypass under -Dm and in sanitizer builds, and the bodies and blocks that
// values take from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/interp.h"
#include "values/av.h"
#include "values/body_pool.h"
#include "values/hv.h"
#include "values/sv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolsOn = false;  // freed memory goes straight back to malloc
#else
constexpr bool kPoolsOn = true;
#endif

TEST(SizePool, ServesMultiplesOfTheGrainUpToTheLimit) {
  struct Case {
    size_t bytes;
    bool served;
  };
  const Case cases[] = {{0, false},   {1, false},    {7, false},   {8, true},
                        {24, true},   {36, false},   {72, true},   {144, true},
                        {256, true},  {264, false},  {4096, false}};
  for (const Case& c : cases) EXPECT_EQ(pool_serves(c.bytes), c.served) << c.bytes;
  EXPECT_EQ(pool_class_of(8), 1u);
  EXPECT_EQ(pool_class_of(POOL_MAX_BYTES), POOL_CLASSES - 1);
}

TEST(SizePool, AFreedBlockIsTheNextOfItsClassOnly) {
  size_pool pool;
  void* a = pool_take(pool, 32);
  void* b = pool_take(pool, 48);
  EXPECT_EQ(pool.stats.fresh, 2u);
  pool_give(pool, a, 32);
  pool_give(pool, b, 48);
  EXPECT_EQ(pool.held[pool_class_of(32)], 1u);
  EXPECT_EQ(pool.held[pool_class_of(48)], 1u);
  void* c = pool_take(pool, 40);  // a class of its own: fresh
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool_take(pool, 48), b);
  EXPECT_EQ(pool_take(pool, 32), a);
  EXPECT_EQ(pool.stats.reused, 2u);
  EXPECT_EQ(pool.stats.fresh, 3u);
  EXPECT_EQ(pool.stats.kept, 2u);
  std::memset(a, 1, 32);  // whole blocks, usable to the end
  std::memset(b, 2, 48);
  for (void* p : {a, b, c}) guarded_free(p);  // real malloc blocks
}

TEST(SizePool, ReuseIsLastInFirstOut) {
  size_pool pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) blocks.push_back(pool_take(pool, 64));
  for (void* p : blocks) pool_give(pool, p, 64);
  EXPECT_EQ(pool.held[pool_class_of(64)], 5u);
  for (int i = 4; i >= 0; --i) EXPECT_EQ(pool_take(pool, 64), blocks[static_cast<size_t>(i)]);
  EXPECT_EQ(pool.held[pool_class_of(64)], 0u);
  EXPECT_EQ(pool.lists[pool_class_of(64)], nullptr);
  for (void* p : blocks) pool_give(pool, p, 64);
  pool_drain(pool);
}

TEST(SizePool, AFullClassHandsBlocksBackToMalloc) {
  size_pool pool;
  std::vector<void*> blocks;
  for (uint32_t i = 0; i <= POOL_MAX_HELD; ++i) blocks.push_back(pool_take(pool, 8));
  for (void* p : blocks) pool_give(pool, p, 8);
  EXPECT_EQ(pool.held[1], POOL_MAX_HELD);
  EXPECT_EQ(pool.stats.kept, uint64_t{POOL_MAX_HELD});
  EXPECT_EQ(pool.stats.returned, 1u);
  pool_drain(pool);
  EXPECT_EQ(pool.held[1], 0u);
  EXPECT_EQ(pool.lists[1], nullptr);
}

TEST(SizePool, ABiggerBlockMayGoToASmallerClass) {
  size_pool pool;
  void* big = pool_take(pool, 96);
  pool_give(pool, big, 64);  // told fewer bytes than it has
  EXPECT_EQ(pool_take(pool, 64), big);
  guarded_free(big);
}

// The interpreter's pool, saved and restored around each case.
class BodyPool : public testing::Test {
 protected:
  void SetUp() override {
    saved_flags_ = TN_debug_flags;
    saved_active_ = TN_active_interp;
    TN_active_interp = {};  // no trace lines from this test
    TN_debug_flags = 0;
  }
  void TearDown() override {
    TN_debug_flags = saved_flags_;
    TN_active_interp = saved_active_;
  }
  uint32_t saved_flags_ = 0;
  decltype(TN_active_interp) saved_active_{};
};

TEST_F(BodyPool, BodiesAndSlotBlocksAreReused) {
  void* body = body_alloc(sizeof(pvnv_body));
  const uint64_t reused = TN_body_pool.stats.reused;
  body_free(body, sizeof(pvnv_body));
  void* again = body_alloc(sizeof(pvnv_body));
  EXPECT_EQ(again == body, kPoolsOn);
  EXPECT_EQ(TN_body_pool.stats.reused - reused, kPoolsOn ? 1u : 0u);
  body_free(again, sizeof(pvnv_body));

  void* slots = slots_alloc(4);
  slots_free(slots, 4);
  void* slots_again = slots_alloc(4);  // 32 bytes: the class of a PVNV body
  EXPECT_EQ(slots_again == slots, kPoolsOn);
  slots_free(slots_again, 4);
  body_free(nullptr, 24);
  slots_free(nullptr, 3);
}

TEST_F(BodyPool, BypassedUnderTheAllocationTrace) {
  TN_debug_flags = dbg::m;
  const size_pool before = TN_body_pool;
  void* body = body_alloc(sizeof(av_body));
  body_free(body, sizeof(av_body));
  void* slots = slots_alloc(2);
  slots_free(slots, 2);
  EXPECT_EQ(TN_body_pool.stats.reused, before.stats.reused);
  EXPECT_EQ(TN_body_pool.stats.kept, before.stats.kept);
  EXPECT_EQ(TN_body_pool.held[pool_class_of(sizeof(av_body))], before.held[pool_class_of(sizeof(av_body))]);
}

TEST_F(BodyPool, BigBlocksGoStraightToMalloc) {
  const size_pool before = TN_body_pool;
  void* big = slots_alloc(33);  // 264 bytes: no class
  slots_free(big, 33);
  EXPECT_EQ(TN_body_pool.stats.kept, before.stats.kept);
  EXPECT_EQ(TN_body_pool.stats.fresh, before.stats.fresh);
}

TEST_F(BodyPool, SmallStringBuffersComeInGrainsAndAreReused) {
  // Whole grains while the pools run and no -D flag is set; exact sizes
  // otherwise, and past the small-string limit.
  EXPECT_EQ(string_buffer_bytes(1), kPoolsOn ? 8u : 1u);
  EXPECT_EQ(string_buffer_bytes(9), kPoolsOn ? 16u : 9u);
  EXPECT_EQ(string_buffer_bytes(64), 64u);
  EXPECT_EQ(string_buffer_bytes(65), 65u);
  TN_debug_flags = dbg::c;
  EXPECT_EQ(string_buffer_bytes(9), 9u);
  TN_debug_flags = 0;

  SV* a = sv_new_bytes("seventeen bytes!!", 17);
  ASSERT_EQ(sv_LEN(a), static_cast<int32_t>(string_buffer_bytes(18)));
  char* buffer = sv_PV(a);
  sv_release(a);
  SV* b = sv_new_bytes("another 17 bytes.", 17);
  EXPECT_EQ(sv_PV(b) == buffer, kPoolsOn);
  EXPECT_STREQ(sv_PV(b), "another 17 bytes.");
  sv_release(b);

  // A buffer of a length that is no grain multiple (made under a -D flag)
  // goes back to malloc, not to a class it may be too small for.
  TN_debug_flags = dbg::c;
  SV* exact = sv_new_bytes("twelve bytes", 12);
  TN_debug_flags = 0;
  ASSERT_EQ(sv_LEN(exact), 13);
  const uint32_t held = TN_body_pool.held[pool_class_of(16)];
  sv_release(exact);
  EXPECT_EQ(TN_body_pool.held[pool_class_of(16)], held);
}

TEST_F(BodyPool, AnOffsetBufferGoesBackByItsWholeBlock) {
  SV* sv = sv_new_bytes("abcdefghijk", 11);
  ASSERT_EQ(sv_LEN(sv), static_cast<int32_t>(string_buffer_bytes(12)));
  sv_drop_front(sv, sv_PV(sv) + 3);
  ASSERT_TRUE(sv->FLAGS & OOK);
  const uint32_t held = TN_body_pool.held[pool_class_of(16)];
  sv_free_string_buffer(sv);
  EXPECT_EQ(sv_PV(sv), nullptr);
  EXPECT_FALSE(sv->FLAGS & OOK);
  EXPECT_EQ(TN_body_pool.held[pool_class_of(16)], held + (kPoolsOn ? 1u : 0u));
  sv_release(sv);
}

TEST_F(BodyPool, KindSizes) {
  EXPECT_EQ(sv_body_bytes(SVt_PVNV), sizeof(pvnv_body));
  EXPECT_EQ(sv_body_bytes(SVt_PVAV), sizeof(av_body));
  EXPECT_EQ(sv_body_bytes(SVt_PVIO), sizeof(io_body));
  EXPECT_EQ(sv_body_bytes(SVt_PV), 0u);
  EXPECT_EQ(sv_body_bytes(SVt_NULL), 0u);
  for (uint32_t k = SVt_PVIV; k <= SVt_PVIO; ++k) EXPECT_TRUE(pool_serves(sv_body_bytes(k))) << k;
}

}  // namespace
