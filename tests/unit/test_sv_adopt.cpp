// Taking over lone temporaries: which values qualify (those whose copy
// would be their exact twin), and the counts once one is taken.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/debug.h"
#include "core/stacks.h"
#include "values/sv_adopt.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

// Runs on the interpreter's own arenas (whose blocks stay reachable), with
// a temporaries floor of its own.
class AdoptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_watermark_ = TN_temps_watermark;
    saved_flags_ = TN_debug_flags;
    // Raising the floor to the current top keeps temporaries made before the test out of its
    // release_temps calls.
    TN_temps_watermark = TN_temps_top;
    // Cleared because sv_adoptable refuses while a debug flag is set.
    TN_debug_flags = 0;
  }
  void TearDown() override {
    // Must run before the old floor returns, or earlier temporaries would be released too.
    release_temps();
    TN_temps_watermark = saved_watermark_;
    TN_debug_flags = saved_flags_;
  }
  int32_t saved_watermark_ = -1;
  uint32_t saved_flags_ = 0;
};

TEST_F(AdoptTest, OnlyLoneTemporariesWhoseCopyIsATwin) {
  struct Case {
    const char* name;
    std::function<SV*()> make;  // a new value, made temporary by the test
    bool adoptable;
  };
  // Static, so the capture-free lambdas below can name it. The test holds its own count on the
  // value until the end.
  static SV* referent = nullptr;
  referent = sv_new_integer(1);
  const Case cases[] = {
      {"undefined", [] { return sv_create(0); }, true},
      {"integer", [] { return sv_new_integer(5); }, true},
      {"number", [] { return sv_new_number(2.5); }, true},
      {"string", [] { return sv_new_bytes("abc", 3); }, true},
      {"reference", [] { return sv_reference_to(referent); }, true},
      {"number read as an integer",
       [] {
         // Merely reading the number as an integer is enough to disqualify it, though its value is
         // still 2.5.
         SV* sv = sv_new_number(2.5);
         (void)sv_integer_of(sv);
         return sv;
       },
       false},
      {"integer read as a string",
       [] {
         SV* sv = sv_new_integer(7);
         int32_t len = 0;
         (void)sv_string_of(sv, &len);
         return sv;
       },
       false},
      {"integer with a stale string buffer",
       [] {
         // The value is now the integer 3, but the buffer that held "12" remains, so a fresh copy
         // would differ.
         SV* sv = sv_new_bytes("12", 2);
         sv_set_integer(sv, 3);
         return sv;
       },
       false},
      {"read-only",
       [] {
         SV* sv = sv_new_integer(5);
         sv->FLAGS |= READONLY;
         return sv;
       },
       false},
  };
  for (const Case& c : cases) {
    SV* sv = sv_make_temp(c.make());
    EXPECT_EQ(sv_adoptable(sv), c.adoptable) << c.name;
    // Raises the count from 1 to 2, which must rule out even the kinds that were adoptable a
    // moment ago.
    ++sv->REFCNT;  // a second holder
    EXPECT_FALSE(sv_adoptable(sv)) << c.name;
    // Put back by hand, so that the temporaries stack again holds the last count and release_temps
    // frees the value.
    --sv->REFCNT;
  }
  SV* plain = sv_new_integer(4);  // not a temporary
  EXPECT_FALSE(sv_adoptable(plain));
  // Released directly, since the temporaries stack has no entry for it.
  sv_release(plain);
  // Drops the temporary reference to referent first, then the test gives up its own count.
  release_temps();
  sv_release(referent);
}

TEST_F(AdoptTest, NotUnderADebugFlagOrTaintMode) {
  SV* sv = sv_make_temp(sv_new_integer(5));
  EXPECT_TRUE(sv_adoptable(sv));
  TN_debug_flags = dbg::r;
  EXPECT_FALSE(sv_adoptable(sv));
  TN_debug_flags = 0;
  // The fixture does not save the taint mode, so the test restores it itself.
  const bool taint = TN_taint_mode;
  TN_taint_mode = true;
  EXPECT_FALSE(sv_adoptable(sv));
  TN_taint_mode = taint;
  release_temps();
}

TEST_F(AdoptTest, TheTemporariesStackDropsTheExtraCount) {
  SV* sv = sv_make_temp(sv_new_bytes("text", 4));
  SV* owned = sv_copy_or_adopt(sv);
  EXPECT_EQ(owned, sv);
  // One count belongs to the temporaries stack and one to the new owner. The TEMP flag is cleared
  // as well, so a second call cannot adopt the value again.
  EXPECT_EQ(owned->REFCNT, 2u);
  EXPECT_FALSE(owned->FLAGS & TEMP);
  // Seen again, it is copied.
  SV* copy = sv_copy_or_adopt(sv);
  EXPECT_NE(copy, sv);
  EXPECT_EQ(std::string(sv_PV(copy), static_cast<size_t>(sv_CUR(copy))), "text");
  release_temps();
  // The stack gave up its count, 2 to 1, and the adopted value survives with its text intact.
  EXPECT_EQ(owned->REFCNT, 1u);
  EXPECT_EQ(std::string(sv_PV(owned), static_cast<size_t>(sv_CUR(owned))), "text");
  // The adopted value and the copy are separate values, so each needs its own release.
  sv_release(owned);
  sv_release(copy);
}

}  // namespace
