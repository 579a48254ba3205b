// The locale state: collation transforms and their generation stamp, the
// transform size estimate, the numeric switch and the fold table.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "core/locale.h"
#include "core/memory.h"
#include "core/strsearch.h"

namespace {

// The first call has size 0, so it writes nothing and just returns the length needed. The buffer
// gets one byte more for the terminator, which the last resize drops again. strxfrm stops at a
// NUL, so text with embedded NULs must be passed piece by piece.
std::string platform_transform(const char* text) {
  const size_t n = std::strxfrm(nullptr, text, 0);
  std::string out(n + 1, '\0');
  std::strxfrm(out.data(), text, out.size());
  out.resize(n);
  return out;
}

// A transform begins with its four stamp bytes. They are copied out with memcpy because a char
// pointer need not be aligned for a uint32_t.
uint32_t stamp_of(const char* transform) {
  uint32_t stamp;
  std::memcpy(&stamp, transform, sizeof stamp);
  return stamp;
}

class Locale : public ::testing::Test {
 protected:
  // The platform locale and the TN_ flags are process-wide, so both are put back. The two numeric
  // flags are set last and override whatever the name setter left in them.
  void TearDown() override {
    set_collation_locale(nullptr);
    std::setlocale(LC_NUMERIC, "C");
    set_numeric_locale_name(nullptr);
    TN_numeric_is_c = true;
    TN_numeric_is_user = false;
  }
};

}  // namespace

TEST_F(Locale, ATransformIsStampedAndJoinsThePiecesTransforms) {
  int32_t len = -1;
  char* t = collation_transform("ab\0cd", 5, &len);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(stamp_of(t), TN_collation_generation);
  // The five bytes split at the NUL into "ab" and "cd", whose transforms are joined with nothing
  // between them. The length leaves out the stamp, so the text starts at offset 4 and its
  // terminator is at 4 + len.
  const std::string expected = platform_transform("ab") + platform_transform("cd");
  EXPECT_EQ(std::string(t + 4, static_cast<size_t>(len)), expected);
  EXPECT_EQ(t[4 + len], '\0');
  guarded_free(t);
}

TEST_F(Locale, AChangeOfCollationLocaleMovesTheStamp) {
  int32_t len = 0;
  char* before = collation_transform("key", 3, &len);
  set_collation_locale("C.UTF-8");
  EXPECT_FALSE(TN_collation_is_c);
  EXPECT_GE(TN_collation_factor, 1);
  char* after = collation_transform("key", 3, &len);
  // The key is the same, so the differing stamps are what tells an old transform from a current
  // one.
  EXPECT_NE(stamp_of(before), stamp_of(after));
  const uint32_t generation = TN_collation_generation;
  set_collation_locale("C.UTF-8");  // the same name changes nothing
  EXPECT_EQ(TN_collation_generation, generation);
  set_collation_locale("POSIX");
  EXPECT_TRUE(TN_collation_is_c);
  guarded_free(before);
  guarded_free(after);
}

TEST_F(Locale, ALongKeyGrowsTheTransformBuffer) {
  const std::string key(1000, 'x');
  int32_t len = 0;
  char* t = collation_transform(key.data(), static_cast<int32_t>(key.size()), &len);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(t + 4, static_cast<size_t>(len)), platform_transform(key.c_str()));
  EXPECT_GE(len, 1000);
  guarded_free(t);
}

TEST_F(Locale, TheNumericSwitchCallsThePlatformOnlyOnChange) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
  set_numeric_locale_name("C.UTF-8");
  EXPECT_FALSE(TN_numeric_is_c);
  EXPECT_TRUE(TN_numeric_is_user);
  numeric_locale_standard();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_TRUE(TN_numeric_is_c);
  EXPECT_FALSE(TN_numeric_is_user);
  // A second call sees the flag and leaves the platform alone.
  std::setlocale(LC_NUMERIC, "C.UTF-8");
  // The platform was changed directly, so TN_numeric_is_c is still true and the call returns
  // without resetting it.
  numeric_locale_standard();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
  // This goes back to the name given to set_numeric_locale_name above. The platform was put to "C"
  // first so that the switch can be seen.
  numeric_locale_local();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C.UTF-8");
  EXPECT_TRUE(TN_numeric_is_user);
  EXPECT_FALSE(TN_numeric_is_c);
}

TEST_F(Locale, TheFoldTableOfTheCLocaleSwapsAsciiCase) {
  build_locale_fold_table("C");
  for (int c = 0; c < 256; ++c) EXPECT_EQ(TN_locale_fold_table[c], TN_fold_table[c]) << c;
}
