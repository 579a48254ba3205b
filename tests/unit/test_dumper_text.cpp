// The value dumper's text helpers: which names need quotes, escaping and
// repetition.
#include <gtest/gtest.h>

#include <string>

#include "ext/Dumper/dumper_text.h"

namespace {

// Feeds literal names and texts to the dumper's helpers and compares results and returned counts.
// The needs helper passes the full size, so an embedded NUL reaches the function as data.
bool needs(const std::string& s) { return dumper_name_needs_quotes(s.data(), s.size()); }

TEST(DumperText, IdentifiersJoinedByDoubleColonsNeedNoQuotes) {
  for (const char* name : {"abc", "_x", "Foo::Bar", "::main", "a1::b_2::C", "A"})
    EXPECT_FALSE(needs(name)) << name;
}

TEST(DumperText, EverythingElseNeedsQuotes) {
  for (const char* name : {"", ":", "::", "a::", "1abc", "a-b", "a b", "a:b", "a:::b", "::1",
                           "caf\xe9", "x::y::"})
    EXPECT_TRUE(needs(name)) << name;
}

TEST(DumperText, TheTestStopsAtTheFirstNul) {
  // Only the part before the NUL is judged: abc passes although a hyphen follows, and a leading
  // NUL leaves an empty name.
  EXPECT_FALSE(needs(std::string("abc\0-x", 6)));
  EXPECT_TRUE(needs(std::string("\0abc", 4)));
}

TEST(DumperText, EscapingDoublesBackslashesAndGuardsQuotesOverTheWholeLength) {
  // The nine bytes hold three quotables, two apostrophes and a backslash, so the escaped copy adds
  // 9 + 3 = 12 bytes.
  const std::string in("it's \\ \0'", 9);
  EXPECT_EQ(dumper_count_quotables(in.data(), in.size()), 3u);
  std::string out = "<";
  EXPECT_EQ(dumper_copy_escaped(out, in.data(), in.size()), 12u);
  EXPECT_EQ(out, std::string("<it\\'s \\\\ \0\\'", 13));
}

TEST(DumperText, RepetitionAppendsNTimesAndNothingForNoneOrLess) {
  std::string out = "x";
  dumper_repeat_append(out, "ab", 3);
  EXPECT_EQ(out, "xababab");
  dumper_repeat_append(out, "ab", 0);
  dumper_repeat_append(out, "ab", -2);
  EXPECT_EQ(out, "xababab");
}

}  // namespace
