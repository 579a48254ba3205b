// The first-byte set and the plain-run mark the compiler leaves on a
// pattern for the start loop and the attempts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op.h"
#include "regex/regcomp.h"
#include "regex/regexec.h"
#include "regex/regexp.h"
#include "value_test_support.h"

namespace {

// Compiles small patterns and checks three things the compiler records on the regexp: the
// first-byte set, the start class and the plain-run mark. Tests go through compile(), directly or
// by way of first_bytes(), which turns the set into a string that can be compared. Every regexp
// that compiles is kept in compiled_ until TearDown() frees it, before the base fixture's own
// teardown.
class RegFirstTest : public IsolatedValues {
 protected:
  void TearDown() override {
    for (regexp* rx : compiled_) regfree(rx);
    IsolatedValues::TearDown();
  }

  regexp* compile(const std::string& pattern, uint16_t flags = 0) {
    // re_compile() takes non-const pointers, so it gets a local copy instead of the caller's const
    // string.
    std::string text = pattern;
    PMOP pm{};
    pm.pmflags = flags;
    regexp* rx = re_compile(text.data(), text.data() + text.size(), &pm);
    if (rx) compiled_.push_back(rx);
    return rx;
  }

  // The set as a string of its bytes in order, or "off".
  std::string first_bytes(const std::string& pattern, uint16_t flags = 0) {
    regexp* rx = compile(pattern, flags);
    // A pattern that fails to compile also reads as "off".
    if (!rx || !rx->has_first_bytes) return "off";
    std::string out;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and loop forever.
    for (int c = 0; c < 256; ++c)
      if (re_anyof_test(rx->first_bytes, static_cast<unsigned char>(c)))
        out += static_cast<char>(c);
    return out;
  }

  std::vector<regexp*> compiled_;
};

TEST_F(RegFirstTest, AlternationsOfLiteralsAndClassesGiveTheirLeadingBytes) {
  EXPECT_EQ(first_bytes("agggtaaa|tttaccct"), "at");
  EXPECT_EQ(first_bytes("agggtaaa|tttaccct", pmf::MOD_i), "ATat");
  EXPECT_EQ(first_bytes("[cgt]gggtaaa|tttaccc[acg]", pmf::MOD_i), "CGTcgt");
  EXPECT_EQ(first_bytes(">.*\\n|\\n"), "\n>");
  // The b after the group adds nothing, since either branch of the group consumes a byte first: x
  // or a, then c and d.
  EXPECT_EQ(first_bytes("(?:x|(a))b|c+|d{2,3}"), "acdx");
  // The empty (?:) is skipped and q decides, whereas the capturing ()a below turns the set off.
  EXPECT_EQ(first_bytes("(?:)q|r"), "qr");
  EXPECT_EQ(first_bytes("\\d+|x"), "0123456789x");
}

TEST_F(RegFirstTest, AnythingThatMayBeginWithoutAByteLeavesTheSetOff) {
  for (const char* p : {"a|", "|a", "^a|b", "a|^b", "\\ba|b", "(?=a)a|b", "(a)x|\\1b", "x*a|b",
                        "a?b|c", "(?<=a)b|c", "(a)+|b", "a|\\Gb", "()a|b"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(first_bytes(p), "off");
  }
  // A backreference after a literal: the literal decides.
  EXPECT_EQ(first_bytes("(a)\\1|b"), "ab");
  // Case folding under locale turns the set off; locale alone, as in the next check, keeps it.
  EXPECT_EQ(first_bytes("a|b", pmf::MOD_i | pmf::UNDER_LOCALE), "off");
  EXPECT_EQ(first_bytes("ab|c", pmf::UNDER_LOCALE), "ac");
}

TEST_F(RegFirstTest, AStartClassDecidesAndLeavesTheSetOff) {
  for (const char* p : {"[ab]c", "\\w+x", "[cgt]gggtaaa", "\\d", "\\bfoo"}) {
    SCOPED_TRACE(p);
    EXPECT_NE(compile(p)->start_class, nullptr);
    EXPECT_EQ(first_bytes(p), "off");
    EXPECT_EQ(first_bytes(p, pmf::MOD_i), "off");
  }
  // Alternations and folded literals have no start class: the set serves them.
  EXPECT_EQ(compile("[ab]c|d")->start_class, nullptr);
  EXPECT_EQ(first_bytes("[ab]c|d"), "abd");
  EXPECT_EQ(compile("ab[cd]", pmf::MOD_i)->start_class, nullptr);
  EXPECT_EQ(first_bytes("ab[cd]", pmf::MOD_i), "Aa");
}

TEST_F(RegFirstTest, PlainRunsAreLiteralsAndClassesEndingAtTheEnd) {
  for (const char* p : {"abc", "[,;]", "a[bc]d", "x[yz]"}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(compile(p)->is_plain_run);
    EXPECT_TRUE(compile(p, pmf::MOD_i)->is_plain_run);
  }
  // A bare \w is not a plain run, although the bracketed class [,;] above is.
  for (const char* p : {"a|b", "(a)", "a+", "^a", "a$", "a\\b", "a.", "\\w"}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(compile(p)->is_plain_run);
  }
  EXPECT_FALSE(compile("abc", pmf::MOD_i | pmf::UNDER_LOCALE)->is_plain_run);
}

}  // namespace
