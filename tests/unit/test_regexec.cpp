// The pattern executor: the match driver, the backtracking matcher, the
// atoms and classes of the compiler, capture blocks and the trace.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "core/savestack.h"
#include "core/strsearch.h"
#include "regex/regcomp.h"
#include "regex/regexec.h"
#include "regex/regexp.h"
#include "value_test_support.h"

namespace {

// Runs compiled patterns against subjects and checks the result, the groups and the effects on the
// record. The fixture compiles and matches through the two TN_regex_ hooks; match joins them and
// turns the groups into a short text, which one loop compares with the rows of kCases. Other tests
// look at single effects: subject copies, the usefulness counter, study tables, trace lines, and
// deep repetition on threads with a chosen stack size. The last ones skip the driver and call the
// capture and class helpers on a TN_regex_exec filled in by hand. Because the save stack is
// global, the fixture swaps in one of its own.
constexpr uint16_t I = pmf::MOD_i;
constexpr uint16_t M = pmf::MOD_m;
constexpr uint16_t S = pmf::MOD_s;
constexpr uint16_t X = pmf::MOD_x;
constexpr uint16_t L = pmf::UNDER_LOCALE;

class RegexecTest : public IsolatedValues {
 protected:
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_entries_ = TN_save_entries;
    saved_top_ = TN_save_top;
    saved_capacity_ = TN_save_capacity;
    // Must be null before reserve_save_stack, which frees the current block first; otherwise the
    // stack saved above would be freed and TearDown would restore a dangling pointer.
    TN_save_entries = nullptr;
    reserve_save_stack(1 << 14);
    saved_multiline_ = TN_multiline_match;
    saved_warnings_ = TN_warnings_on;
    // The multiline switch is a global that the executor reads at match time, so it needs a known
    // value before each test.
    TN_multiline_match = 0;
    TN_warnings_on = false;
  }

  void TearDown() override {
    for (regexp* rx : compiled_) regfree(rx);
    // The test's own stack is freed before the saved pointer, top and capacity are put back
    // together; the three describe one block and must not be mixed.
    guarded_free(TN_save_entries);
    TN_save_entries = saved_entries_;
    TN_save_top = saved_top_;
    TN_save_capacity = saved_capacity_;
    TN_multiline_match = saved_multiline_;
    TN_warnings_on = saved_warnings_;
    IsolatedValues::TearDown();
  }

  // A save stack of its own for the test (the deep cases need room).
  static void reserve_save_stack(int32_t words) {
    // Drops the old block with whatever is on it and starts again at top 0, so it may be called
    // only while nothing on the save stack is still needed.
    guarded_free(TN_save_entries);
    TN_save_entries = static_cast<save_word*>(guarded_malloc(words * sizeof(save_word)));
    TN_save_top = 0;
    TN_save_capacity = words;
  }

  regexp* compile(const std::string& pattern, uint16_t flags = 0) {
    // The hook takes pointers to writable characters, so it gets a copy that lives until the
    // compile returns.
    std::string text = pattern;
    PMOP pm{};
    pm.pmflags = flags;
    regexp* rx = TN_regex_compile_hook(text.data(), text.data() + text.size(), &pm);
    if (rx) compiled_.push_back(rx);
    return rx;
  }

  // Runs the executor as the match operator would: /m sets $* for the
  // match, /s clears it.
  static int exec(regexp* rx, std::string& subject, uint16_t flags = 0, int32_t start = 0,
                  int32_t minend = 0, uint32_t exec_flags = 0) {
    const int32_t saved = TN_multiline_match;
    // Without /m or /s the global stays as the test left it, which is how the tests that set
    // TN_multiline_match themselves reach the executor. With both flags /m wins.
    if (flags & (M | S)) TN_multiline_match = (flags & M) ? 1 : 0;
    char* b = subject.data();
    // start moves only the place where matching begins; b stays the beginning of the subject, so
    // offsets still count from its first byte. minend is the least distance from start at which a
    // match may end.
    const int r = TN_regex_exec_hook(rx, b + start, b + subject.size(), b, minend, nullptr, nullptr,
                                     exec_flags);
    TN_multiline_match = saved;
    return r;
  }

  // "s-e" for each group from 0 (offsets into the subject), "u" when unset.
  static std::string groups_of(const regexp* rx) {
    std::string out;
    // Includes group_count itself, since index 0 is the whole match. The offsets are taken from
    // subject_begin, which is the record's own copy when one was made, so the text is the same
    // with and without a copy.
    for (uint32_t p = 0; p <= rx->group_count; ++p) {
      if (p) out += ' ';
      if (rx->group_start[p] && rx->group_end[p])
        out += std::to_string(rx->group_start[p] - rx->subject_begin) + "-" +
               std::to_string(rx->group_end[p] - rx->subject_begin);
      else
        out += 'u';
    }
    return out;
  }

  // The groups of the match, or "no" when there is none.
  std::string match(const std::string& pattern, std::string subject, uint16_t flags = 0) {
    // A compile or match that dies gives a text beginning with `died: ', so a row that dies fails
    // with the message in view and cannot be taken for a plain `no'.
    std::string result;
    const std::string died = die_text([&] {
      regexp* rx = compile(pattern, flags);
      if (!rx)
        result = "compile failed";
      else
        result = exec(rx, subject, flags) ? groups_of(rx) : "no";
    });
    return died.empty() ? result : "died: " + died;
  }

  std::string compile_error(const std::string& pattern, uint16_t flags = 0) {
    return die_text([&] { compile(pattern, flags); });
  }

  std::vector<regexp*> compiled_;

 private:
  save_word* saved_entries_ = nullptr;
  int32_t saved_top_ = 0;
  int32_t saved_capacity_ = 0;
  int32_t saved_multiline_ = 0;
  bool saved_warnings_ = false;
};

struct match_case {
  // A std::string and not a C string, so that a row can be built from repeated characters; subject
  // needs it too, for embedded NUL bytes.
  std::string pattern;
  uint16_t flags;
  std::string subject;
  // For (a)*b on `aab' the text is `0-3 1-2': the whole match, then group 1 as its last round left
  // it, on the second a. On `b' the loop makes no round and the text is `0-1 u'.
  const char* groups;  // "no" for no match
};

// Every construct of the node program on small subjects.
const match_case kCases[] = {
    // literals, the dot, the empty pattern, empty literal nodes
    {"abc", 0, "xxabcxx", "2-5"},
    {"abc", 0, "ab", "no"},
    {"a.c", 0, "abc", "0-3"},
    {"a.c", 0, "a\nc", "no"},
    {"a.c", S, "a\nc", "0-3"},
    {"", 0, "abc", "0-0"},
    {"abc(?i)", 0, "abcd", "0-3"},
    {"(?i)", 0, "abc", "0-0"},
    {"abc(?-i)", I, "ABCD", "0-3"},
    {"a(?i)b", 0, "aB", "0-2"},
    {"a(?i)b", 0, "AB", "no"},
    {"abc", I, "xABC", "1-4"},
    {"a+", I, "AaAb", "0-3"},
    {std::string(200, 'q'), 0, "x" + std::string(200, 'q'), "1-201"},
    // classes
    {"[a-c]+", 0, "xxbcay", "2-5"},
    {"[^a-c]+", 0, "abxyc", "2-4"},
    {"[]a]", 0, "]", "0-1"},
    {"[a-]", 0, "-", "0-1"},
    {"[-a]", 0, "-", "0-1"},
    {"[\\w-z]", 0, "-", "0-1"},
    {"[\\w-z]", 0, "%", "no"},
    {"[a-\\w]", 0, "-", "no"},
    {"[a-\\w]", 0, "_", "0-1"},
    {"[a-c]", I, "B", "0-1"},
    {"[^a-c]", I, "B", "no"},
    {"[^a-c]", I, "d", "0-1"},
    {"[[:alpha:]]", 0, "[", "0-1"},
    {"[[:alpha:]]", 0, "a", "no"},
    {"[[:x]", 0, "x", "0-1"},
    {"[\\d]", 0, "5", "0-1"},
    {"[\\D]", 0, "5", "no"},
    {"[\\x41-\\x43]", 0, "B", "0-1"},
    {"[\\cA]", 0, "\x01", "0-1"},
    {"[\\101]", 0, "A", "0-1"},
    {"[\\n\\t]+", 0, "a\t\nb", "1-3"},
    // escapes of literal runs
    {"\\cA\\ca", 0, "\x01\x01", "0-2"},
    {"\\x41\\e\\a", 0, "A\x1b\x07", "0-3"},
    {"a\\0b", 0, std::string("a\0b", 3), "0-3"},
    {"\\10", 0, "\x08", "0-1"},
    {"a\\*", 0, "a*", "0-2"},
    {"a{,3}", 0, "a{,3}", "0-5"},
    {"ab*", 0, "abbbc", "0-4"},
    {"ab*", 0, "a", "0-1"},
    {"a b", X, "ab", "0-2"},
    {"a #c\nb", X, "ab", "0-2"},
    // byte classes; an embedded NUL and the vertical tab
    {"\\d+\\D", 0, "ab123c", "2-6"},
    {"\\s\\S", 0, "a b", "1-3"},
    {"\\s", 0, "\v", "no"},
    {"\\S", 0, "\v", "0-1"},
    {"a.b", 0, std::string("a\0b", 3), "0-3"},
    {"\\w", 0, std::string("\0", 1), "no"},
    {"\\W", 0, std::string("\0", 1), "0-1"},
    {"\\D", 0, std::string("\0", 1), "0-1"},
    {"\\S", 0, std::string("\0", 1), "0-1"},
    {"\\d", 0, std::string("\0", 1), "no"},
    {"[a]", 0, std::string("\0", 1), "no"},
    // anchors
    {"^abc", 0, "abc", "0-3"},
    {"^abc", 0, "xabc", "no"},
    {"^b", 0, "a\nb", "no"},
    {"^b", M, "a\nb", "2-3"},
    {"\\Aa", 0, "ba", "no"},
    {"a$", 0, "a\n", "0-1"},
    {"a$", 0, "a\nb", "no"},
    {"a$", M, "a\nb", "0-1"},
    {"$", 0, "a\n", "1-1"},
    {"a\\Z", 0, "a\n", "0-1"},
    {"a\\Z", 0, "a\n\n", "no"},
    {"a\\z", 0, "a\n", "no"},
    {"a\\z", 0, "a", "0-1"},
    {"\\bfoo\\b", 0, "a foo.", "2-5"},
    {"\\bfoo\\b", 0, "afoo", "no"},
    {"\\bfoo", 0, "foo", "0-3"},
    {"foo\\b", 0, "foo", "0-3"},
    {"\\Bfoo", 0, "foo", "no"},
    {"\\Bo", 0, "foo", "1-2"},
    {"\\b", 0, "", "no"},
    {"\\B", 0, "", "0-0"},
    {"\\b\\w", 0, "  ab", "2-3"},
    {"\\B\\w", 0, "ab", "1-2"},
    {"\\b\\W", 0, "a-", "1-2"},
    {"^ab", M, "x\nab\nab", "2-4"},
    {".*b", 0, "aab", "0-3"},
    {".*b", 0, "a\nb", "2-3"},
    // quantifiers: greedy, minimal, bounds
    {"a*", 0, "aaab", "0-3"},
    {"a*?b", 0, "aaab", "0-4"},
    {"a+?", 0, "aaa", "0-1"},
    {"a{2,3}", 0, "aaaa", "0-3"},
    {"a{2,3}?", 0, "aaaa", "0-2"},
    {"a{2}", 0, "a", "no"},
    {"a{3,}", 0, "aaaaa", "0-5"},
    {"a{0}b", 0, "ab", "1-2"},
    {"x?y", 0, "y", "0-1"},
    {"a+b", 0, "aaab", "0-4"},
    {"a+c", 0, "aaab", "no"},
    {"x+y", 0, "xxzxy", "3-5"},
    {"\\d+x", 0, "123y45x", "4-7"},
    {"<.+>", 0, "<a><b>", "0-6"},
    {"<.+?>", 0, "<a><b>", "0-3"},
    {"a*$", 0, "aab", "3-3"},
    {"x*", 0, "", "0-0"},
    {"(?:x?)*", 0, "xx", "0-2"},
    {"(?:a|b)*c", 0, "abbc", "0-4"},
    {"(?:a|b){2}c", 0, "abbc", "1-4"},
    {"(?:ab){2,}?", 0, "ababab", "0-4"},
    // groups and their repeats (CURLYN, CURLYM, CURLYX)
    {"(a)*b", 0, "aab", "0-3 1-2"},
    {"(a)*b", 0, "b", "0-1 u"},
    {"(a)*?b", 0, "aab", "0-3 1-2"},
    {"(ab)*c", 0, "ababc", "0-5 2-4"},
    {"(ab)*c", 0, "c", "0-1 u"},
    {"(ab)*?c", 0, "ababc", "0-5 2-4"},
    {"(a|bc)*d", 0, "abcad", "0-5 3-4"},
    {"(a|bc)*?d", 0, "abcad", "0-5 3-4"},
    {"(a*)*b", 0, "aab", "0-3 2-2"},
    {"(?:(a)*b)+", 0, "abb", "0-3 u"},
    {"(?:(a)*?b)+", 0, "abb", "0-3 u"},
    {"(?:(ab)*c)+", 0, "abcc", "0-4 u"},
    {"(?:(ab)*?c)+", 0, "abcc", "0-4 u"},
    {"((a)|b)+", 0, "ab", "0-2 1-2 0-1"},
    {"(a(b)?)+", 0, "aba", "0-3 2-3 u"},
    // alternation, empty alternatives, unsetting after a failed branch
    {"a|b|c", 0, "xxc", "2-3"},
    {"(a|)b", 0, "b", "0-1 0-0"},
    {"(|a)b", 0, "ab", "0-2 0-1"},
    {"(?:(a)x|ay)", 0, "ay", "0-2 u"},
    {"(a)|(b)", 0, "b", "0-1 u 0-1"},
    {"a|b", 0, "", "no"},
    // back-references
    {"(a+)b\\1", 0, "aabaa", "0-5 0-2"},
    {"(a+)b\\1", 0, "aaba", "1-4 1-2"},
    {"(a)?b\\1", 0, "b", "no"},
    {"(?:(a)|b)\\1", 0, "b", "no"},
    {"(?:(a)|b)\\1", 0, "aa", "0-2 0-1"},
    {"(a)\\1", I, "aA", "0-2 0-1"},
    {"(a)\\1", 0, "aA", "no"},
    {"()\\1x", 0, "x", "0-1 0-0"},
    {"((((((((((a))))))))))\\10", 0, "aa", "0-2 0-1 0-1 0-1 0-1 0-1 0-1 0-1 0-1 0-1 0-1"},
    // look-ahead, look-behind, independent groups
    {"a(?=b)", 0, "ab", "0-1"},
    {"a(?=b)", 0, "ac", "no"},
    {"a(?!b)", 0, "abac", "2-3"},
    {"(?<=a)b", 0, "ab", "1-2"},
    {"(?<=a)b", 0, "b", "no"},
    {"(?<!a)b", 0, "b", "0-1"},
    {"(?<!a)b", 0, "ab", "no"},
    {"(?<=ab)c", 0, "abc", "2-3"},
    {"(?<=^a)b", 0, "ab", "1-2"},
    {"(?>a*)a", 0, "aaa", "no"},
    {"(?>a+)b", 0, "aab", "0-3"},
    // conditionals
    {"(a)?(?(1)b|c)", 0, "ab", "0-2 0-1"},
    {"(a)?(?(1)b|c)", 0, "c", "0-1 u"},
    {"(a)?(?(1)b|c)", 0, "ac", "1-2 u"},
    {"(?(?=a)ab|cd)", 0, "cd", "0-2"},
    {"(?(?=a)ab|cd)", 0, "ab", "0-2"},
    {"(?(?!a)cd|ab)", 0, "ab", "0-2"},
};

// Two rules on groups in loops are easy to break. In (?:(a)*b)+ on `abb' the second round runs
// (a)* zero times and group 1 ends up unset, whereas in ((a)|b)+ on `ab' group 2 keeps 0-1 from
// the first round although the second took the other branch. In (a*)*b on `aab' the last round is
// an empty one, so group 1 is 2-2.
TEST_F(RegexecTest, CaseTableMatchesEveryConstruct) {
  for (const match_case& c : kCases) {
    // The rows have no names, so the trace is what identifies a failing one; the flags are needed
    // because some patterns occur with several.
    SCOPED_TRACE("/" + c.pattern + "/ flags " + std::to_string(c.flags));
    EXPECT_EQ(match(c.pattern, c.subject, c.flags), c.groups);
  }
}

TEST_F(RegexecTest, CompileErrorsOfAtomsAndClasses) {
  // A backslash at the very end gives different texts: inside a class the missing bracket is
  // reported, outside it the trailing backslash. \1 without a group is an error, while \10 without
  // ten groups is read as an octal byte, as a row of kCases shows.
  const struct {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"[z-a]", "/[z-a]/: invalid [] range in regexp"},
      {"[a-\\wb]", "/[a-\\wb]/: invalid [] range in regexp"},
      {"[abc", "/[abc/: unmatched [] in regexp"},
      {"[", "/[/: unmatched [] in regexp"},
      {"[a\\", "/[a\\/: unmatched [] in regexp"},
      {"a\\", "/a\\/: trailing \\ in regexp"},
      {"\\", "/\\/: trailing \\ in regexp"},
      {"*a", "/*a/: ?+*{} follows nothing in regexp"},
      {"{1}", "/{1}/: ?+*{} follows nothing in regexp"},
      {"a|?", "/a|?/: ?+*{} follows nothing in regexp"},
      {"\\1", "/\\1/: reference to nonexistent group"},
      {"(a)\\2", "/(a)\\2/: reference to nonexistent group"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(compile_error(c.pattern), c.message);
  }
}

TEST_F(RegexecTest, ReservedClassSyntaxWarnsOnlyWithWarnings) {
  std::string err = stderr_of([&] { compile("[[:alpha:]]"); });
  EXPECT_EQ(err, "");
  TN_warnings_on = true;
  // The message is searched for and not compared whole, so text around it does not matter. The
  // first compile shows that the same kind of syntax is silent with warnings off.
  err = stderr_of([&] { compile("[[=e=]]"); });
  EXPECT_NE(err.find("Character class syntax [= =] is reserved for future extensions"),
            std::string::npos)
      << err;
}

// The class node is node 1 of these programs.
TEST_F(RegexecTest, ClassFlagsSettledAtCompileTime) {
  // The node lies inside the program of the record, so the pointer is good until TearDown frees
  // it.
  auto klass = [&](const char* pattern, uint16_t flags) {
    regexp* rx = compile(pattern, flags);
    pattern_node* n = re_program(rx) + 1;
    EXPECT_EQ(n->node_op, rop::ANYOF) << pattern;
    return n;
  };
  pattern_node* n = klass("[^a]", 0);
  // No flag remains: the inversion has been worked into the bitmap, so the match needs just one
  // bit test.
  EXPECT_EQ(re_anyof_flags(n), 0);
  EXPECT_FALSE(re_anyof_test(re_anyof_bitmap(n), 'a'));
  EXPECT_TRUE(re_anyof_test(re_anyof_bitmap(n), 'b'));

  n = klass("[^a]", L);
  // Under locale the inversion is left for match time, so the bitmap still holds the a as written
  // and INVERT has to be applied to the result.
  EXPECT_EQ(re_anyof_flags(n), anyof::INVERT | anyof::LOCALE_FOLD);
  EXPECT_TRUE(re_anyof_test(re_anyof_bitmap(n), 'a'));

  n = klass("[a-c]", I);
  // Folding is settled here as well: both cases of each letter are in the bitmap.
  EXPECT_EQ(re_anyof_flags(n), 0);
  for (unsigned char ch : {'a', 'b', 'c', 'A', 'B', 'C'})
    EXPECT_TRUE(re_anyof_test(re_anyof_bitmap(n), ch));
  EXPECT_FALSE(re_anyof_test(re_anyof_bitmap(n), 'd'));

  n = klass("[a-c]", I | L);
  // Which characters are cases of each other depends on the locale at match time, so the bitmap
  // has the lower case letters only and FOLD stays set.
  EXPECT_EQ(re_anyof_flags(n), anyof::FOLD | anyof::LOCALE_FOLD);
  EXPECT_FALSE(re_anyof_test(re_anyof_bitmap(n), 'A'));

  n = klass("[\\w\\S]", L);
  // Under locale \w and \S become flags that are resolved during the match; their members must not
  // appear in the bitmap.
  EXPECT_EQ(re_anyof_flags(n), anyof::RT_WORD | anyof::RT_NONSPACE | anyof::LOCALE_FOLD);
  EXPECT_FALSE(re_anyof_test(re_anyof_bitmap(n), 'a'));
}

TEST_F(RegexecTest, LiteralRunsSplitBeforeQuantifiersAndAtLength) {
  // The star binds to the b alone, so the literal run has to end one character early and the b
  // becomes the body of the STAR.
  regexp* rx = compile("ab*");
  pattern_node* n = re_program(rx) + 1;
  ASSERT_EQ(n->node_op, rop::EXACT);
  EXPECT_EQ(re_str_len(n), 1);
  EXPECT_EQ(re_str_bytes(n)[0], 'a');
  EXPECT_EQ(re_successor_node(n)->node_op, rop::STAR);

  // 300 bytes: parsed as 127 + 127 + 46, merged up to 255 per node.
  rx = compile(std::string(300, 'k'));
  n = re_program(rx) + 1;
  ASSERT_EQ(n->node_op, rop::EXACT);
  // 127 + 127 = 254 fits into one node; adding the remaining 46 would give 300, more than the 255
  // a node holds.
  EXPECT_EQ(re_str_len(n), 254);
  // One byte short of the pattern, so both nodes together have to decide the match; with two more
  // bytes the subject is 301 long and the match still ends at 300.
  std::string subject = std::string(299, 'k');
  EXPECT_EQ(exec(rx, subject), 0);
  subject += "kk";
  EXPECT_EQ(exec(rx, subject), 1);
  EXPECT_EQ(groups_of(rx), "0-300");
}

TEST_F(RegexecTest, LocaleFormsMarkTheResult) {
  regexp* rx = compile("\\w+", L);
  std::string s = "ab";
  ASSERT_EQ(exec(rx, s), 1);
  // The executor sets this bit in the record when the match went through a locale form. The same
  // pattern compiled without the modifier must leave it clear.
  EXPECT_NE(rx->rx_flags & rxf::LOCALE_USED, 0);
  rx = compile("\\w+");
  ASSERT_EQ(exec(rx, s), 1);
  EXPECT_EQ(rx->rx_flags & rxf::LOCALE_USED, 0);
  rx = compile("[a-c]+", I | L);
  s = "xBa";
  ASSERT_EQ(exec(rx, s), 1);
  // The B is accepted although only b is in the bitmap, which shows that the deferred folding
  // takes place.
  EXPECT_EQ(groups_of(rx), "1-3");
  EXPECT_NE(rx->rx_flags & rxf::LOCALE_USED, 0);
}

// ---- the driver ----

TEST_F(RegexecTest, ShortSubjectLeavesThePatternAlone) {
  // The pattern needs at least 3 bytes and the subject has 2, so the driver has to return before
  // it touches the record.
  regexp* rx = compile("(a)bc");
  SV* check = rx->substr_info->check_str;
  ASSERT_NE(check, nullptr);
  const int32_t useful = sv_bm(check)->USEFUL;
  // An arbitrary value that an attempt at matching would overwrite.
  rx->last_group = 7;
  std::string s = "ab";
  EXPECT_EQ(exec(rx, s), 0);
  EXPECT_EQ(rx->last_group, 7u);
  EXPECT_EQ(sv_bm(check)->USEFUL, useful);
  EXPECT_EQ(rx->subject_begin, nullptr);
}

TEST_F(RegexecTest, MinimumEndForbidsAnEmptyMatchAtStart) {
  regexp* rx = compile("a*");
  std::string s = "xa";
  // At 0 the star matches nothing, and an end at 0 is below the minimum of 1, so the driver moves
  // on and finds 1-2.
  ASSERT_EQ(exec(rx, s, 0, 0, 1), 1);
  EXPECT_EQ(groups_of(rx), "1-2");
  s = "x";
  // An empty match is allowed once it ends at 1, here at the very end of the subject.
  ASSERT_EQ(exec(rx, s, 0, 0, 1), 1);
  EXPECT_EQ(groups_of(rx), "1-1");
}

TEST_F(RegexecTest, MultilineSwitchDecidesBolAfterEarlierNewline) {
  regexp* rx = compile("^b");
  std::string s = "a\nb";
  EXPECT_EQ(exec(rx, s, 0, 2), 0);  // the byte before start reads as NUL
  EXPECT_EQ(exec(rx, s), 0);
  // Set by hand, since the pattern is compiled without /m and exec is called without flags. It
  // lets ^ match behind the newline, both when the match starts there and when it has to get there
  // from the beginning.
  TN_multiline_match = 1;
  ASSERT_EQ(exec(rx, s, 0, 2), 1);
  EXPECT_EQ(groups_of(rx), "2-3");
  ASSERT_EQ(exec(rx, s), 1);
  EXPECT_EQ(groups_of(rx), "2-3");
}

TEST_F(RegexecTest, GposIsTriedAtStartOnly) {
  regexp* rx = compile("\\Ga");
  std::string s = "baa";
  ASSERT_EQ(exec(rx, s, 0, 1), 1);
  EXPECT_EQ(groups_of(rx), "1-2");
  s = "bba";
  // There is an a at 2, but start is 1 and \G does not let the driver move forward to it.
  EXPECT_EQ(exec(rx, s, 0, 1), 0);
  EXPECT_EQ(exec(rx, s, 0, 2), 1);
}

TEST_F(RegexecTest, SubjectCopyKeepsGroupsWhenTheSubjectChanges) {
  regexp* rx = compile("b(c)");
  std::string s = "abcd";
  ASSERT_EQ(exec(rx, s, 0, 0, 0, exf::COPY_SUBJECT), 1);
  ASSERT_NE(rx->subject_copy, nullptr);
  EXPECT_EQ(rx->subject_begin, rx->subject_copy);
  // The end is that of the whole copied subject, not of the match.
  EXPECT_EQ(rx->subject_end, rx->subject_copy + 4);
  // Same length as before, so the caller's buffer is overwritten in place; groups that pointed
  // into it would now read z.
  s.assign("zzzz");
  EXPECT_EQ(std::string(rx->group_start[1], rx->group_end[1]), "c");
  EXPECT_EQ(std::string(rx->group_start[0], rx->group_end[0]), "bc");

  // Groups are copied even when the caller did not ask.
  s = "xbc";
  ASSERT_EQ(exec(rx, s), 1);
  ASSERT_NE(rx->subject_copy, nullptr);
  EXPECT_NE(rx->subject_begin, s.data());
  EXPECT_EQ(groups_of(rx), "1-3 2-3");

  // Matching in the copy itself keeps it.
  char* copy = rx->subject_copy;
  // The subject is the record's own copy, now the 3 bytes of `xbc'. Freeing it to make a new copy
  // would pull the text away from under the match, so the pointer must not change.
  ASSERT_EQ(TN_regex_exec_hook(rx, copy, copy + 3, copy, 0, nullptr, nullptr, exf::COPY_SUBJECT),
            1);
  EXPECT_EQ(rx->subject_copy, copy);

  // No groups, no flag: no copy, the groups point into the subject.
  regexp* plain = compile("bc");
  std::string t = "abc";
  ASSERT_EQ(exec(plain, t, 0, 0, 0, exf::COPY_SUBJECT), 1);
  ASSERT_NE(plain->subject_copy, nullptr);
  ASSERT_EQ(exec(plain, t), 1);
  // The copy of the earlier match is dropped, and the caller has to keep the subject alive for as
  // long as the groups are read.
  EXPECT_EQ(plain->subject_copy, nullptr);
  EXPECT_EQ(plain->group_start[0], t.data() + 1);
}

TEST_F(RegexecTest, UsefulnessCounterDropsUselessFloatingCheck) {
  regexp* rx = compile("a*bc");
  substr_info* si = rx->substr_info;
  ASSERT_NE(si->float_str, nullptr);
  ASSERT_EQ(si->check_str, si->float_str);
  // States the conditions the rest depends on: the check string is the floating one, and the
  // pattern is not marked expensive.
  ASSERT_EQ(rx->expensive, 0);
  std::string s = "xbc";
  // The a* can start before bc, so finding bc at 1 does not rule out a start at 0. A check that
  // saves nothing costs one point, and 100 matches bring the counter from 100 to 0.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(exec(rx, s), 1);
  EXPECT_EQ(sv_bm(si->check_str)->USEFUL, 0);
  ASSERT_EQ(exec(rx, s), 1);
  // At 0 the next useless check removes the string, from check_str and float_str alike. The
  // matches after it must come out the same without that shortcut, both the hit and the miss.
  EXPECT_EQ(si->check_str, nullptr);
  EXPECT_EQ(si->float_str, nullptr);
  ASSERT_EQ(exec(rx, s), 1);
  EXPECT_EQ(groups_of(rx), "1-3");
  std::string none = "xb";
  EXPECT_EQ(exec(rx, none), 0);

  // A check string that is not found, or that narrows the start, gains.
  regexp* fixed = compile("abc");
  SV* check = fixed->substr_info->check_str;
  ASSERT_EQ(check, fixed->substr_info->fixed_str);
  std::string far = "xxabc";
  ASSERT_EQ(exec(fixed, far), 1);
  // The string is found at 2, which rules out the starts 0 and 1, so the counter gains a point.
  // The miss below gains another one.
  EXPECT_EQ(sv_bm(check)->USEFUL, 101);
  std::string miss = "xxabd";
  EXPECT_EQ(exec(fixed, miss), 0);
  EXPECT_EQ(sv_bm(check)->USEFUL, 102);
  // The fixed string stays however useless it gets.
  std::string near = "abc";
  // The string sits right at the start and saves nothing, so 110 matches take the counter from 102
  // to -8. Unlike a floating string, the fixed one is not dropped on the way.
  for (int i = 0; i < 110; ++i) ASSERT_EQ(exec(fixed, near), 1);
  EXPECT_EQ(fixed->substr_info->check_str, check);
  EXPECT_LT(sv_bm(check)->USEFUL, 0);
}

TEST_F(RegexecTest, CorruptedProgramAndNullArguments) {
  regexp* rx = compile("abc");
  std::string s = "abc";
  EXPECT_EQ(die_text([&] {
              TN_regex_exec_hook(nullptr, s.data(), s.data() + 3, s.data(), 0, nullptr, nullptr, 0);
            }),
            "NULL regexp parameter");
  // Wipes the magic in node 0, which the driver checks before it runs any node.
  re_program(rx)->node_flags = 0;
  EXPECT_EQ(die_text([&] { exec(rx, s); }), "/abc/: corrupted regexp program");
  re_program(rx)->node_flags = RE_MAGIC;
  (re_program(rx) + 1)->node_op = rop::OPTIMIZED;
  // Besides dying, the matcher prints the number of the opcode it could not run; the capture is
  // needed to see it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(die_text([&] { exec(rx, s); }), "/abc/: regexp memory corruption");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" 57\n"), std::string::npos) << err;
}

// Study tables for the string of sv, as the study op builds them.
class StudiedSubject {
 public:
  // Fills the tables from the end of the text to the front, so that first_ finally holds the
  // lowest position of each byte, or -1 when the byte does not occur.
  explicit StudiedSubject(const std::string& text) {
    saved_first_ = TN_study_first;
    saved_next_ = TN_study_next;
    sv_ = sv_new_bytes(text.data(), text.size());
    first_.assign(256, -1);
    next_.assign(text.size() + 1, 0);
    for (int32_t pos = static_cast<int32_t>(text.size()) - 1; pos >= 0; --pos) {
      const unsigned char b = static_cast<unsigned char>(text[pos]);
      // The entry is the distance to the next occurrence of the same byte. In `xxabcxbcx' the b's
      // are at 3 and 6, so next_[3] is 6 - 3 = 3. The last occurrence gets its own position
      // negated, so adding the two gives 0, which cannot be a later position.
      next_[pos] = first_[b] < 0 ? -pos : first_[b] - pos;
      first_[b] = pos;
    }
    // The globals point into the two vectors, so these must not be resized, and the object has to
    // outlive each match that uses it.
    TN_study_first = first_.data();
    TN_study_next = next_.data();
  }
  ~StudiedSubject() {
    TN_study_first = saved_first_;
    TN_study_next = saved_next_;
  }
  SV* sv() const { return sv_; }
  char* begin() const { return sv_PV(sv_); }
  char* end() const { return sv_PV(sv_) + sv_CUR(sv_); }

 private:
  SV* sv_;
  std::vector<int32_t> first_, next_;
  int32_t* saved_first_;
  int32_t* saved_next_;
};

TEST_F(RegexecTest, StudiedSubjectsAreSearchedThroughTheStudyTables) {
  StudiedSubject studied("xxabcxbcx");
  // The SV has to go along with the pointers into its string: it is what lets the executor connect
  // the subject with the study tables.
  auto run = [&](regexp* rx) {
    return TN_regex_exec_hook(rx, studied.begin(), studied.end(), studied.begin(), 0,
                              studied.sv(), nullptr, 0);
  };
  regexp* fixed = compile("abc");
  ASSERT_EQ(run(fixed), 1);
  EXPECT_EQ(groups_of(fixed), "2-5");
  // The c and the x occur but the q does not, so the search must give up after following real
  // candidates; for zz even the first lookup yields -1.
  regexp* absent = compile("cxq");
  EXPECT_EQ(run(absent), 0);
  regexp* rare_absent = compile("zz");
  EXPECT_EQ(run(rare_absent), 0);
  regexp* floating = compile("x*bc");
  ASSERT_EQ(run(floating), 1);
  // The leftmost match wins: neither x at the front leads on to bc, so the first success is bc at
  // 3, although xbc at 5 would be longer.
  EXPECT_EQ(groups_of(floating), "3-5");
  regexp* last = compile("c[xy]*bcx");
  ASSERT_EQ(run(last), 1);
  // The c at 4 takes the x at 5 as its class repeat and then needs bcx at 6, which ends exactly
  // with the subject.
  EXPECT_EQ(groups_of(last), "4-9");
}

// ---- the trace ----

TEST_F(RegexecTest, TraceShowsEachNodeWithItsContext) {
  regexp* rx = compile("ab");
  std::string s = "xab";
  TN_debug_flags = dbg::r;
  const std::string err = stderr_of([&] { EXPECT_EQ(exec(rx, s), 1); });
  TN_debug_flags = 0;
  // A line shows the offset in the subject, the text before and after it, and the number and name
  // of the node about to run. There is none for offset 0, because the search for the literal `ab'
  // has already moved the start to 1.
  EXPECT_EQ(err,
            "Matching `ab' against `xab'\n"
            "  Setting an EVAL scope, savestack=0\n"
            "   1 <x> <ab>             |  1:  EXACT <ab>\n"
            "   3 <xab> <>             |  3:  END\n");
}

TEST_F(RegexecTest, TraceOfRepeatsAndLongSubjects) {
  regexp* rx = compile("(?:xy)*z");
  std::string s = "xyxyz";
  TN_debug_flags = dbg::r;
  const std::string err = stderr_of([&] { EXPECT_EQ(exec(rx, s), 1); });
  TN_debug_flags = 0;
  EXPECT_NE(err.find(std::string(26, ' ') + "  matched 2 times, len=2...\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find(std::string(26, ' ') + "  trying tail with n=2...\n"), std::string::npos)
      << err;

  rx = compile("q");
  std::string long_subject = std::string(70, 'p') + "q";
  TN_debug_flags = dbg::r;
  const std::string err2 = stderr_of([&] { EXPECT_EQ(exec(rx, long_subject), 1); });
  TN_debug_flags = 0;
  // The header shows the first 60 bytes of the subject and marks the rest with dots; the subject
  // itself is 71 bytes long.
  EXPECT_EQ(err2.substr(0, err2.find('\n') + 1),
            "Matching `q' against `" + std::string(60, 'p') + "...'\n");
  // Twelve bytes of context: one left, so eleven before.
  EXPECT_NE(err2.find("  70 <ppppppppppp> <q>    |  1:  EXACT <q>\n"), std::string::npos) << err2;

  // A pattern led by a repeated byte is tried at the first of each run only;
  // an anchored one after newlines, never in the last minlen - 1 bytes.
  auto attempts = [&](const char* pattern, std::string subject) {
    regexp* r = compile(pattern);
    TN_debug_flags = dbg::r;
    const std::string out = stderr_of([&] { exec(r, subject); });
    TN_debug_flags = 0;
    int n = 0;
    // Node 1 is traced once for each start that is tried as long as it is not inside a loop, so
    // counting its lines counts the starts.
    for (size_t at = out.find("|  1:"); at != std::string::npos; at = out.find("|  1:", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(attempts("a+c", "aaab"), 1);
  // The a's form two runs, at 0 and at 3. Starting later in the same run cannot help, since the
  // repeat at the front would already have given back those characters.
  EXPECT_EQ(attempts("a+c", "aabaab"), 2);
  TN_multiline_match = 1;
  // Tried at 0 and at 4, behind the first newline. The second newline is followed by a single byte
  // at 7, too little for a pattern of two, so no third attempt is made. With the switch off only
  // offset 0 counts.
  EXPECT_EQ(attempts("^ab", "xab\nac\nb"), 2);
  TN_multiline_match = 0;
  EXPECT_EQ(attempts("^ab", "xab\nac\nb"), 1);

  rx = compile("a*b");
  s = "aab";
  TN_debug_flags = dbg::r;
  const std::string err3 = stderr_of([&] { EXPECT_EQ(exec(rx, s), 1); });
  TN_debug_flags = 0;
  EXPECT_NE(err3.find(std::string(25, ' ') + "  EXACT <a> can match 2 times out of 32767...\n"),
            std::string::npos)
      << err3;
}

// ---- deep repetition and the loop limit ----

// Runs f on a thread with a native stack of the given size.
void run_with_stack(size_t bytes, const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  // pthread_create takes a plain function pointer, so the lambda captures nothing and gets the
  // function object through its argument.
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&f)), 0);
  // Waiting here keeps f, and the locals it refers to, alive until the thread is done with them.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST_F(RegexecTest, DeepRepetitionMatchesOnALargeStack) {
  // Each round of the loop leaves entries on the save stack, and 20000 rounds would not fit into
  // the default of the fixture.
  reserve_save_stack(1 << 22);
  regexp* rx = compile("^(?:ab|c)*$");
  std::string s;
  for (int i = 0; i < 20000; ++i) s += "ab";
  int result = -1;
  std::string died;
  // die_text runs inside the thread, so that a death is caught on the stack where it happens. The
  // result goes out through the captured variables.
  run_with_stack(size_t{1} << 30, [&] { died = die_text([&] { result = exec(rx, s); }); });
  EXPECT_EQ(died, "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(groups_of(rx), "0-40000");
}

TEST_F(RegexecTest, DeepRepetitionOnASmallStackDiesCleanly) {
  reserve_save_stack(1 << 22);
  regexp* rx = compile("^(?:ab|c)*$");
  std::string s;
  for (int i = 0; i < 20000; ++i) s += "ab";
  std::string died;
  // The same match with 1 MiB in place of 1 GiB: the matcher has to notice the shrinking stack and
  // die with a message while there is still room to do so.
  run_with_stack(size_t{1} << 20, [&] { died = die_text([&] { exec(rx, s); }); });
  EXPECT_EQ(died, "/^(?:ab|c)*$/: regexp match too deep for the native stack");
}

TEST_F(RegexecTest, LoopStopsAtTheIterationLimitAndWarnsOnce) {
  reserve_save_stack(1 << 22);
  TN_warnings_on = true;
  std::string s(40000, 'c');
  // The greedy and the minimal loop are separate paths with their own warning texts, so both are
  // run.
  for (const char* pattern : {"^(?:ab|c)*$", "^(?:ab|c)*?$"}) {
    regexp* rx = compile(pattern);
    int result = -1;
    std::string died;
    std::string err;
    run_with_stack(size_t{1} << 30, [&] {
      testing::internal::CaptureStderr();
      died = die_text([&] { result = exec(rx, s); });
      err = testing::internal::GetCapturedStderr();
    });
    EXPECT_EQ(died, "") << pattern;
    // Stopped at the limit, the loop has not consumed all 40000 bytes, and $ does not match there.
    // That is an ordinary failure and not an error.
    EXPECT_EQ(result, 0) << pattern;
    // Character 10 is what follows the star: ? in the minimal pattern, $ in the greedy one.
    const std::string warning =
        pattern[10] == '?' ? "Complex regular subexpression recursion limit (32766) exceeded"
                           : "count exceeded 32766";
    const size_t at = err.find(warning);
    EXPECT_NE(at, std::string::npos) << pattern << ": " << err;
    // Backtracking comes past the limit again, so a second copy of the text would mean that the
    // warning is not held back.
    EXPECT_EQ(err.find(warning, at + 1), std::string::npos) << pattern;
  }
  // 32767 iterations are the most a loop makes.
  regexp* rx = compile("^(?:ab|c)*$");
  // One round more than the 32766 of the warning text still succeeds, so this length sits exactly
  // on the limit.
  std::string fits(32767, 'c');
  int result = -1;
  run_with_stack(size_t{1} << 30, [&] {
    testing::internal::CaptureStderr();
    result = exec(rx, fits);
    testing::internal::GetCapturedStderr();
  });
  EXPECT_EQ(result, 1);
}

// ---- capture blocks and classes, on state set up by hand ----

class CaptureBlockTest : public RegexecTest {
 protected:
  void SetUp() override {
    RegexecTest::SetUp();
    // The helpers read these arrays through TN_regex_exec; null in every entry stands for no group
    // set.
    for (auto& p : starts_) p = nullptr;
    for (auto& p : ends_) p = nullptr;
    subject_ = "abcdefgh";
    regex_exec_state& st = TN_regex_exec;
    // Group 0 counts as well, so three groups need the four entries of the arrays.
    st.group_count = 3;
    st.group_starts = starts_;
    st.group_ends = ends_;
    st.last_group = &last_;
    st.match_start = subject_.data();
    st.narrate = false;
    // The helpers also use a global array of provisional group starts. No compile or match runs in
    // these tests to size it, so it is grown here if it is too small.
    if (TN_regex_saved_starts_capacity < 8) {
      TN_regex_saved_starts =
          static_cast<char**>(guarded_realloc(TN_regex_saved_starts, 8 * sizeof(char*)));
      TN_regex_saved_starts_capacity = 8;
    }
  }
  char* at(int i) { return subject_.data() + i; }

  std::string subject_;
  char* starts_[4];
  char* ends_[4];
  uint32_t last_ = 0;
};

TEST_F(CaptureBlockTest, RestoreBringsBackTheGroupsAboveTheFloor) {
  regex_exec_state& st = TN_regex_exec;
  starts_[1] = at(0), ends_[1] = at(1);
  starts_[2] = at(1), ends_[2] = at(2);
  // The provisional start of group 2 is saved along with its start and end, so it has to be set
  // too.
  TN_regex_saved_starts[2] = at(1);
  st.groups_opened = 2;
  last_ = 2;
  st.input = at(2);
  // The floor is 1, so only group 2 goes into the block; the return value is the stack top before
  // the push.
  const int32_t base = re_save_captures(1);
  EXPECT_EQ(base, 0);
  // One group takes 4 words, and each block adds 5 of its own.
  EXPECT_EQ(TN_save_top, 4 + 5);
  EXPECT_EQ(TN_save_entries[TN_save_top - 1].i32, 21);
  EXPECT_EQ(TN_save_entries[TN_save_top - 2].i32, 7);

  // Simulates a branch that went on, changed group 2 and opened group 3, and then failed.
  starts_[2] = at(5), ends_[2] = at(6);
  starts_[3] = at(6), ends_[3] = at(7);
  st.groups_opened = 3;
  last_ = 3;
  st.input = at(7);
  // The return value is the input position at the time of the save, from which the matcher can try
  // something else.
  EXPECT_EQ(re_restore_captures(), at(2));
  EXPECT_EQ(TN_save_top, 0);
  EXPECT_EQ(last_, 2u);
  EXPECT_EQ(st.groups_opened, 2u);
  EXPECT_EQ(starts_[2], at(1));
  EXPECT_EQ(ends_[2], at(2));
  EXPECT_EQ(ends_[3], nullptr);
  EXPECT_EQ(starts_[3], nullptr);  // above the groups opened
  EXPECT_EQ(ends_[1], at(1));      // below the floor: untouched
}

TEST_F(CaptureBlockTest, EndIsRestoredOnlyUpToTheRestoredLastGroup) {
  regex_exec_state& st = TN_regex_exec;
  starts_[1] = at(0), ends_[1] = at(1);
  starts_[2] = at(1), ends_[2] = nullptr;  // opened, not closed
  st.groups_opened = 2;
  last_ = 1;
  // Floor 0 saves both groups, including the one that is still open.
  re_save_captures(0);
  // Closing group 2 after the save gives it an end that belongs to the abandoned attempt.
  ends_[2] = at(4);
  last_ = 2;
  re_restore_captures();
  EXPECT_EQ(last_, 1u);
  EXPECT_EQ(ends_[2], nullptr);
  EXPECT_EQ(starts_[2], at(1));  // opened, so the start stays
}

TEST_F(CaptureBlockTest, RestoreWithoutABlockIsAnAssertion) {
  // An imitation of a block whose top word does not carry the mark of a capture block. The restore
  // has to stop on that and not take arbitrary words for groups.
  TN_save_entries[0].iv = 4;
  TN_save_entries[1].iv = 0;
  TN_save_entries[2].iv = 0;
  TN_save_entries[3].iv = 0;
  TN_save_entries[4].iv = 4;
  TN_save_top = 5;
  EXPECT_EQ(die_text([] { re_restore_captures(); }),
            "Assertion failed: file \"regexec\", line 148");
  // The hand-made words are no real entries, so nothing must find them when the test is over.
  TN_save_top = 0;
}

TEST_F(CaptureBlockTest, UnwindDropsCaptureBlocksWithoutLeaveScope) {
  TN_regex_exec.groups_opened = 3;
  re_save_captures(0);
  re_save_captures(2);
  // With three groups open, floor 0 saves three of them and takes 3 * 4 + 5 = 17 words; floor 2
  // saves one and takes 4 + 5 = 9.
  EXPECT_EQ(TN_save_top, 17 + 9);
  // 17 is the top between the two blocks, so only the second one goes. The target has to be such a
  // boundary, because blocks are removed whole.
  re_unwind_saves(17);
  EXPECT_EQ(TN_save_top, 17);
  re_unwind_saves(0);
  EXPECT_EQ(TN_save_top, 0);
}

TEST_F(RegexecTest, ClassTestAppliesTheFlagsThatRemain) {
  pattern_node node[RE_ANYOF_UNITS] = {};
  node[0].node_op = rop::ANYOF;
  re_anyof_set(re_anyof_bitmap(node), 'a');
  // match_flags is cleared on each call, so a check after it sees what that one test set.
  auto test = [&](uint8_t flags, unsigned char c) {
    re_anyof_flags(node) = flags;
    TN_regex_exec.match_flags = 0;
    return re_class_test(node, c);
  };
  EXPECT_TRUE(test(0, 'a'));
  EXPECT_FALSE(test(0, 'A'));
  EXPECT_TRUE(test(anyof::FOLD, 'A'));
  // Plain folding does not depend on the locale, so it must not mark the match; with LOCALE_FOLD
  // the same character does.
  EXPECT_EQ(TN_regex_exec.match_flags, 0u);
  EXPECT_TRUE(test(anyof::FOLD | anyof::LOCALE_FOLD, 'A'));
  EXPECT_EQ(TN_regex_exec.match_flags, rmf::LOCALE_SEEN);
  EXPECT_FALSE(test(anyof::INVERT, 'a'));
  EXPECT_TRUE(test(anyof::INVERT, 'b'));
  EXPECT_TRUE(test(anyof::RT_WORD, 'x'));
  // The run-time classes ask the locale too, so they set the mark even without LOCALE_FOLD.
  EXPECT_EQ(TN_regex_exec.match_flags, rmf::LOCALE_SEEN);
  EXPECT_FALSE(test(anyof::RT_WORD, '-'));
  EXPECT_TRUE(test(anyof::RT_NONWORD, '-'));
  EXPECT_TRUE(test(anyof::RT_SPACE, '\v'));  // the locale's white space includes it
  EXPECT_FALSE(test(anyof::RT_NONSPACE, ' '));
  // The inversion is applied last, to the combined answer of bitmap and classes: x is a word
  // character, so the inverted class refuses it.
  EXPECT_FALSE(test(anyof::RT_WORD | anyof::INVERT, 'x'));
}

}  // namespace
