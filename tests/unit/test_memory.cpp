// Guarded allocation wrappers: sizes, failures, the -Dm trace, duplication.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug.h"
#include "core/interp.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"

namespace {

// A request every allocator refuses (larger than the address space).
constexpr ptrdiff_t kRefusedSize = PTRDIFF_MAX / 2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAsan = true;  // the sanitizer's allocator aborts instead of failing
#else
constexpr bool kUnderAsan = false;
#endif

// Matches the trace's own address format, in which a null pointer reads "0x0"; the output of %p
// differs between platforms.
std::string addr(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// Runs fn and returns the text it died with. A plain function pointer is taken, so lambdas passed
// here can't capture. A normal return gives "(no die)", which makes a missing panic show up as a
// text mismatch.
std::string die_text_of(void (*fn)()) {
  try {
    fn();
  } catch (const tarn_jump& j) {
    // ASSERT_EQ can't be used here because it needs a function that returns void.
    EXPECT_EQ(j.code, JUMP_RESUME);
    return last_die_message();
  }
  return "(no die)";
}

TEST(GuardedMalloc, ZeroSizeGivesUsableBlock) {
  char* p = static_cast<char*>(guarded_malloc(0));
  ASSERT_NE(p, nullptr);
  p[0] = 'x';
  EXPECT_EQ(p[0], 'x');
  guarded_free(p);
}

TEST(GuardedRealloc, KeepsContentsAndHandlesNullAndZero) {
  char* p = static_cast<char*>(guarded_realloc(nullptr, 4));
  ASSERT_NE(p, nullptr);
  // Four bytes are "abc" and its terminator, which fill the block exactly, so the string check
  // after the growth to 1048576 bytes also covers the last old byte.
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(guarded_realloc(p, 1 << 20));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  EXPECT_EQ(guarded_realloc(p, 0), nullptr);  // frees the block
  guarded_free(nullptr);
}

TEST(GuardedAlloc, NegativeSizesDie) {
  struct Case {
    void (*fn)();
    const char* text;
  };
  // Static, so that the lambdas below can use it without a capture and still convert to function
  // pointers. It is assigned separately because a static initialiser would run just once, even if
  // the test is repeated in one process.
  static char* block = nullptr;
  block = static_cast<char*>(guarded_malloc(8));
  const Case cases[] = {
      {[] { guarded_malloc(-1); }, "panic: malloc"},
      {[] { guarded_malloc(PTRDIFF_MIN); }, "panic: malloc"},
      {[] { guarded_realloc(block, -5); }, "panic: realloc"},
      {[] { guarded_realloc(nullptr, -5); }, "panic: malloc"},  // a null pointer allocates
      {[] { dup_string_len("abc", -1); }, "panic: malloc"},
  };
  for (const Case& c : cases) EXPECT_EQ(die_text_of(c.fn), c.text);
  guarded_free(block);  // a refused realloc leaves the block alone
}

TEST(GuardedAlloc, ToleratedFailureReturnsNullSilently) {
  if (kUnderAsan) GTEST_SKIP() << "allocation failure aborts under the address sanitizer";
  char* block = static_cast<char*>(guarded_malloc(16));
  std::strcpy(block, "kept");
  // With this flag a refused request returns null instead of ending the script. It is cleared
  // again before the checks, so that it doesn't leak into later tests.
  TN_alloc_failure_ok = true;
  testing::internal::CaptureStderr();
  void* a = guarded_malloc(kRefusedSize);
  void* b = guarded_realloc(block, kRefusedSize);
  std::string err = testing::internal::GetCapturedStderr();
  TN_alloc_failure_ok = false;
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(err, "");
  EXPECT_STREQ(block, "kept");  // a failed realloc leaves the old block valid
  guarded_free(block);
}

TEST(GuardedAllocDeathTest, FailureEndsTheScriptWithStatusOne) {
  if (kUnderAsan) GTEST_SKIP() << "allocation failure aborts under the address sanitizer";
  // The statement runs in a child process, so the exit doesn't end the test program. The text is a
  // pattern searched for in the child's standard error.
  EXPECT_EXIT(guarded_malloc(kRefusedSize), testing::ExitedWithCode(1), "Out of memory!\n");
  EXPECT_EXIT(
      {
        void* p = guarded_malloc(8);
        guarded_realloc(p, kRefusedSize);
      },
      testing::ExitedWithCode(1), "Out of memory!\n");
}

// The -Dm trace: one numbered line per event, on standard error.
class AllocTrace : public testing::Test {
 protected:
  // Tests in this fixture write these globals directly, so the old values are kept here and put
  // back in TearDown, even after a failed check.
  void SetUp() override {
    saved_active_ = TN_active_interp;
    saved_flags_ = TN_debug_flags;
    saved_seq_ = TN_alloc_trace_seq;
  }
  void TearDown() override {
    TN_active_interp = saved_active_;
    TN_debug_flags = saved_flags_;
    TN_alloc_trace_seq = saved_seq_;
  }
  bool saved_active_ = false;
  uint32_t saved_flags_ = 0;
  int32_t saved_seq_ = 0;
};

TEST_F(AllocTrace, WritesOneLinePerEvent) {
  TN_active_interp = true;
  TN_debug_flags = dbg::m | dbg::ANY;
  // Starting from 7 shows that numbering continues from the global: the seven lines below use 7 to
  // 13 and leave 14.
  TN_alloc_trace_seq = 7;
  testing::internal::CaptureStderr();
  void* p = guarded_malloc(10);
  // A realloc that moves to a new size takes two numbers: 8 for releasing the old address and 9
  // for the new one.
  void* q = guarded_realloc(p, 100000);
  void* z = guarded_malloc(0);
  guarded_free(q);
  guarded_free(nullptr);
  // A realloc to size 0 is traced as a plain free with one number, just as freeing null also gets
  // a line and a number.
  guarded_realloc(z, 0);
  std::string err = testing::internal::GetCapturedStderr();
  std::string want = addr(p) + ": (00007) malloc 10 bytes\n" +
                     addr(p) + ": (00008) rfree\n" +
                     addr(q) + ": (00009) realloc 100000 bytes\n" +
                     addr(z) + ": (00010) malloc 0 bytes\n" +
                     addr(q) + ": (00011) free\n" +
                     "0x0: (00012) free\n" +
                     addr(z) + ": (00013) free\n";
  EXPECT_EQ(err, want);
  EXPECT_EQ(TN_alloc_trace_seq, 14);
}

TEST_F(AllocTrace, SilentWithoutInterpreterOrLetter) {
  // The cases are no active interpreter, a different letter, and no flags at all. The counter must
  // stay at 0 too, so untraced events use up no numbers.
  const struct {
    bool active;
    uint32_t flags;
  } cases[] = {{false, dbg::m | dbg::ANY}, {true, dbg::ANY | dbg::r}, {true, 0}};
  for (const auto& c : cases) {
    TN_active_interp = c.active;
    TN_debug_flags = c.flags;
    TN_alloc_trace_seq = 0;
    testing::internal::CaptureStderr();
    // One nested line passes a block through malloc, realloc and free.
    guarded_free(guarded_realloc(guarded_malloc(3), 30));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(TN_alloc_trace_seq, 0);
  }
}

TEST(DupString, CopiesWithTerminator) {
  char* a = dup_string("hello");
  EXPECT_STREQ(a, "hello");
  char* b = dup_string_len("ab\0cd", 5);
  EXPECT_EQ(std::memcmp(b, "ab\0cd", 6), 0);  // embedded NUL kept, NUL appended
  // A null source with length 0 still gives an allocated empty string, which the caller must free
  // like the other copies.
  char* c = dup_string_len(nullptr, 0);
  EXPECT_STREQ(c, "");
  char* d = dup_string("");
  EXPECT_STREQ(d, "");
  guarded_free(a);
  guarded_free(b);
  guarded_free(c);
  guarded_free(d);
}

}  // namespace
