// The pattern compiler, optimiser, dumps and release: programs and
// optimisation summaries compared with the -Dr dump, every compile error,
// the link and emission checks, and regfree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "core/runloop.h"
#include "regex/regcomp.h"
#include "regex/regexp.h"
#include "value_test_support.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

namespace {

// Compiles patterns and checks what comes out: the node program and optimisation summary printed
// under dbg::r, the fields of the record, the error texts, and the release of records. The fixture
// compiles through re_compile and keeps the records until TearDown; the expected texts sit in two
// tables, kDumps and kErrors, each walked by a single loop. Later tests call the node helpers
// directly, some with the shared compile state TN_regex_comp filled in by hand. That state and the
// TN_ switches are global, so a test that changes them puts them back or leaves it to the fixture.
constexpr uint16_t I = pmf::MOD_i;
constexpr uint16_t M = pmf::MOD_m;
constexpr uint16_t X = pmf::MOD_x;

class RegcompTest : public IsolatedValues {
 protected:
  // The base fixture goes first, and each global is saved before it is changed. The baseline is
  // warnings off, no current statement and a code block allowance of 0, so a pattern with a code
  // block dies until a test changes this.
  void SetUp() override {
    IsolatedValues::SetUp();
    saved_warnings_ = TN_warnings_on;
    saved_stmt_ = TN_current_stmt;
    saved_code_ok_ = TN_regex_code_ok;
    saved_tainted_ = TN_expr_tainted;
    TN_warnings_on = false;
    TN_current_stmt = nullptr;
    TN_regex_code_ok = 0;
    TN_expr_tainted = false;
    unsetenv("TERMCAP_COLORS");
    // The colour strings are read from the environment once and then kept until this flag is set,
    // so unsetting the variable alone would leave an earlier test's colours in the traces.
    TN_regex_colors_stale = true;
  }

  // Records go first, while the value environment of the base class is still in place, because
  // regfree also drops the SVs that hold a record's search strings.
  void TearDown() override {
    for (regexp* rx : compiled_) regfree(rx);
    TN_warnings_on = saved_warnings_;
    TN_current_stmt = saved_stmt_;
    TN_regex_code_ok = saved_code_ok_;
    TN_expr_tainted = saved_tainted_;
    unsetenv("TERMCAP_COLORS");
    TN_regex_colors_stale = true;
    IsolatedValues::TearDown();
  }

  // Compiles with the given pmflags; the record is freed after the test.
  regexp* compile(const std::string& text, uint16_t flags = 0, PMOP* op = nullptr) {
    // A caller that passes its own op can read the modifiers the compiler writes back to pmflags.
    // The flags argument is then ignored, so the op's pmflags must be set beforehand.
    PMOP local{};
    PMOP* pm = op ? op : &local;
    if (!op) pm->pmflags = flags;
    char* start = const_cast<char*>(text.data());
    regexp* rx = re_compile(start, start + text.size(), pm);
    // When the compile dies, control does not come back here, so only finished records are
    // collected.
    if (rx) compiled_.push_back(rx);
    return rx;
  }

  // The -Dr output of a compile, without the lines of the search-string
  // preparation.
  std::string trace_of(const std::string& text, uint16_t flags = 0) {
    // Raised around one compile only, so the captured text is the dump of this pattern alone.
    TN_debug_flags = dbg::r;
    testing::internal::CaptureStderr();
    compile(text, flags);
    std::string out = testing::internal::GetCapturedStderr();
    TN_debug_flags = 0;
    // The dump is compared whole, but the search-string preparation puts lines of its own into it.
    // rfind with position 0 is a prefix test, so a line is dropped only when it begins with the
    // words; getline strips the newline, which is put back on each kept line.
    std::istringstream lines(out);
    std::string line, kept;
    while (std::getline(lines, line))
      if (line.rfind("rarest char", 0) != 0) kept += line + "\n";
    return kept;
  }

  // The text a compile died with ("" when it did not die).
  std::string compile_error(const std::string& text, uint16_t flags = 0) {
    // Also serves as a check for success: a test that expects the empty text states that the
    // pattern compiles.
    return die_text([&] { compile(text, flags); });
  }

  // Owns the records made through compile. A test that calls re_compile itself, as the regfree
  // tests do, frees its own record and must not add it here, or it would be released twice.
  std::vector<regexp*> compiled_;

 private:
  bool saved_warnings_ = false;
  COP* saved_stmt_ = nullptr;
  int32_t saved_code_ok_ = 0;
  bool saved_tainted_ = false;
};

// ---- programs and summaries ----

struct dump_case {
  const char* pattern;
  uint16_t flags;
  // Compared character by character, including the blank that ends the summary line and the
  // missing `first at' where a pattern opens with an alternation.
  const char* trace;
};

// How to read a dump: the number before a node is its offset in units, the one in parentheses the
// offset of its successor, 0 where there is none. Unit 0 holds the magic, so `abc' has EXACT at 1,
// which takes 1 + (3 + 5) / 4 = 3 units, and END at 4; that gives size 4. Gaps in the offsets are
// units a rewrite left over, as between 5 and 9 in `(a)*', where the literal needs only two.
const dump_case kDumps[] = {
    {"abc", 0,
     "compiling RE `abc'\n"
     "size 4 first at 1\n"
     "   1: EXACT <abc>(4)\n"
     "   4: END(0)\n"
     "anchored `abc' at 0 (checking anchored isall) minlen 3 \n"},
    {"^abc", 0,
     "compiling RE `^abc'\n"
     "size 5 first at 2\n"
     "   1: BOL(2)\n"
     "   2: EXACT <abc>(5)\n"
     "   5: END(0)\n"
     "anchored `abc' at 0 (checking anchored noscan) anchored(BOL) minlen 3 \n"},
    {"", 0,
     "compiling RE `'\n"
     "size 2 first at 1\n"
     "   1: NOTHING(2)\n"
     "   2: END(0)\n"
     "minlen 0 \n"},
    {"a(b|cd)*e", 0,
     "compiling RE `a(b|cd)*e'\n"
     "size 19 first at 1\n"
     "   1: EXACT <a>(3)\n"
     "   3: CURLYX {0,32767}(16)\n"
     "   5:   OPEN1(7)\n"
     "   7:     BRANCH(10)\n"
     "   8:       EXACT <b>(13)\n"
     "  10:     BRANCH(13)\n"
     "  11:       EXACT <cd>(13)\n"
     "  13:   CLOSE1(15)\n"
     "  15:   WHILEM(0)\n"
     "  16: NOTHING(17)\n"
     "  17: EXACT <e>(19)\n"
     "  19: END(0)\n"
     "anchored `a' at 0 floating `e' at 1..2147483647 (checking floating) minlen 2 \n"},
    {"ab{3}c", 0,
     "compiling RE `ab{3}c'\n"
     "size 9 first at 1\n"
     "   1: EXACT <a>(3)\n"
     "   3: CURLY {3,3}(7)\n"
     "   5:   EXACT <b>(0)\n"
     "   7: EXACT <c>(9)\n"
     "   9: END(0)\n"
     "anchored `abbbc' at 0 (checking anchored isall) minlen 5 \n"},
    {"ab{2,5}c", 0,
     "compiling RE `ab{2,5}c'\n"
     "size 9 first at 1\n"
     "   1: EXACT <a>(3)\n"
     "   3: CURLY {2,5}(7)\n"
     "   5:   EXACT <b>(0)\n"
     "   7: EXACT <c>(9)\n"
     "   9: END(0)\n"
     "anchored `abb' at 0 floating `bbc' at 1..4 (checking floating) minlen 4 \n"},
    {"a+bc", 0,
     "compiling RE `a+bc'\n"
     "size 6 first at 2\n"
     "   1: PLUS(4)\n"
     "   2:   EXACT <a>(0)\n"
     "   4: EXACT <bc>(6)\n"
     "   6: END(0)\n"
     "anchored `a' at 0 (checking anchored) plus minlen 3 \n"},
    {"x*$", 0,
     "compiling RE `x*$'\n"
     "size 5 first at 1\n"
     "   1: STAR(4)\n"
     "   2:   EXACT <x>(0)\n"
     "   4: EOL(5)\n"
     "   5: END(0)\n"
     "floating `'$ at 0..2147483647 (checking floating) minlen 0 \n"},
    {"a|b", 0,
     "compiling RE `a|b'\n"
     "size 7 \n"
     "   1: BRANCH(4)\n"
     "   2:   EXACT <a>(7)\n"
     "   4: BRANCH(7)\n"
     "   5:   EXACT <b>(7)\n"
     "   7: END(0)\n"
     "minlen 1 \n"},
    {"(?:a|b)c", 0,
     "compiling RE `(?:a|b)c'\n"
     "size 10 \n"
     "   1: BRANCH(4)\n"
     "   2:   EXACT <a>(8)\n"
     "   4: BRANCH(7)\n"
     "   5:   EXACT <b>(8)\n"
     "   7: TAIL(8)\n"
     "   8: EXACT <c>(10)\n"
     "  10: END(0)\n"
     "minlen 2 \n"},
    {"(a)*", 0,
     "compiling RE `(a)*'\n"
     "size 11 first at 1\n"
     "   1: CURLYN[1] {0,32767}(11)\n"
     "   3:   NOTHING(5)\n"
     "   5:   EXACT <a>(0)\n"
     "   9:   WHILEM(0)\n"
     "  10: NOTHING(11)\n"
     "  11: END(0)\n"
     "minlen 0 \n"},
    {"(ab)*", 0,
     "compiling RE `(ab)*'\n"
     "size 11 first at 1\n"
     "   1: CURLYM[1] {0,32767}(11)\n"
     "   5:   EXACT <ab>(9)\n"
     "   9:   SUCCEED(0)\n"
     "  10:   NOTHING(11)\n"
     "  11: END(0)\n"
     "minlen 0 \n"},
    {"(?:ab)*", 0,
     "compiling RE `(?:ab)*'\n"
     "size 7 first at 1\n"
     "   1: CURLYM[0] {0,32767}(7)\n"
     "   3:   EXACT <ab>(5)\n"
     "   5:   SUCCEED(0)\n"
     "   6:   NOTHING(7)\n"
     "   7: END(0)\n"
     "minlen 0 \n"},
    {"(a|bc)*", 0,
     "compiling RE `(a|bc)*'\n"
     "size 15 first at 1\n"
     "   1: CURLYX {0,32767}(14)\n"
     "   3:   OPEN1(5)\n"
     "   5:     BRANCH(8)\n"
     "   6:       EXACT <a>(11)\n"
     "   8:     BRANCH(11)\n"
     "   9:       EXACT <bc>(11)\n"
     "  11:   CLOSE1(13)\n"
     "  13:   WHILEM(0)\n"
     "  14: NOTHING(15)\n"
     "  15: END(0)\n"
     "minlen 0 \n"},
    {"(?<=ab)c", 0,
     "compiling RE `(?<=ab)c'\n"
     "size 9 first at 1\n"
     "   1: IFMATCH[-2](7)\n"
     "   3:   EXACT <ab>(5)\n"
     "   5:   SUCCEED(0)\n"
     "   6:   TAIL(7)\n"
     "   7: EXACT <c>(9)\n"
     "   9: END(0)\n"
     "anchored `c' at 0 (checking anchored) minlen 1 \n"},
    {"(?>a+)b", 0,
     "compiling RE `(?>a+)b'\n"
     "size 10 first at 1\n"
     "   1: SUSPEND(8)\n"
     "   3:   PLUS(6)\n"
     "   4:     EXACT <a>(0)\n"
     "   6:   SUCCEED(0)\n"
     "   7:   TAIL(8)\n"
     "   8: EXACT <b>(10)\n"
     "  10: END(0)\n"
     "floating `b' at 1..2147483647 (checking floating) minlen 2 \n"},
    {"(a)?(?(1)b|c)", 0,
     "compiling RE `(a)?(?(1)b|c)'\n"
     "size 24 first at 1\n"
     "   1: CURLYN[1] {0,1}(11)\n"
     "   3:   NOTHING(5)\n"
     "   5:   EXACT <a>(0)\n"
     "   9:   WHILEM(0)\n"
     "  10: NOTHING(11)\n"
     "  11: GROUPP1(13)\n"
     "  13: IFTHEN(19)\n"
     "  15:   EXACT <b>(24)\n"
     "  17:   LONGJMP(23)\n"
     "  19: IFTHEN(23)\n"
     "  21:   EXACT <c>(24)\n"
     "  23: TAIL(24)\n"
     "  24: END(0)\n"
     "minlen 1 \n"},
    // Literals split by an empty group merge; the left-over units are not shown.
    {"a(?:)b", 0,
     "compiling RE `a(?:)b'\n"
     "size 6 first at 1\n"
     "   1: EXACT <ab>(6)\n"
     "   6: END(0)\n"
     "anchored `ab' at 0 (checking anchored isall) minlen 2 \n"},
    {"\\bfoo", 0,
     "compiling RE `\\bfoo'\n"
     "size 5 first at 1\n"
     "   1: BOUND(2)\n"
     "   2: EXACT <foo>(5)\n"
     "   5: END(0)\n"
     "anchored `foo' at 0 (checking anchored) stclass `BOUND' minlen 3 \n"},
    {"\\Gab", 0,
     "compiling RE `\\Gab'\n"
     "size 4 first at 2\n"
     "   1: GPOS(2)\n"
     "   2: EXACT <ab>(4)\n"
     "   4: END(0)\n"
     "anchored `ab' at 0 (checking anchored noscan isall) anchored(GPOS) GPOS minlen 2 \n"},
    {".*x", 0,
     "compiling RE `.*x'\n"
     "size 5 first at 2\n"
     "   1: STAR(3)\n"
     "   2:   ANY(0)\n"
     "   3: EXACT <x>(5)\n"
     "   5: END(0)\n"
     "floating `x' at 0..2147483647 (checking floating) anchored(MBOL) implicit minlen 1 \n"},
    {"^a$", M,
     "compiling RE `^a$'\n"
     "size 5 first at 2\n"
     "   1: MBOL(2)\n"
     "   2: EXACT <a>(4)\n"
     "   4: MEOL(5)\n"
     "   5: END(0)\n"
     "anchored `a'$ at 0 (checking anchored) anchored(MBOL) minlen 1 \n"},
    {"ab", I,
     "compiling RE `ab'\n"
     "size 3 first at 1\n"
     "   1: EXACTF <ab>(3)\n"
     "   3: END(0)\n"
     "minlen 2 \n"},
    // Inline modifiers: the a stays exact, the b folds.
    {"a(?i)b", 0,
     "compiling RE `a(?i)b'\n"
     "size 5 first at 1\n"
     "   1: EXACT <a>(3)\n"
     "   3: EXACTF <b>(5)\n"
     "   5: END(0)\n"
     "anchored `a' at 0 (checking anchored) minlen 2 \n"},
    {"(?i:a)b", 0,
     "compiling RE `(?i:a)b'\n"
     "size 5 first at 1\n"
     "   1: EXACTF <a>(3)\n"
     "   3: EXACT <b>(5)\n"
     "   5: END(0)\n"
     "anchored `b' at 1 (checking anchored) minlen 2 \n"},
    {"abc(?i)", 0,
     "compiling RE `abc(?i)'\n"
     "size 6 first at 1\n"
     "   1: EXACT <abc>(4)\n"
     "   4: EXACTF <>(6)\n"
     "   6: END(0)\n"
     "anchored `abc' at 0 (checking anchored) minlen 3 \n"},
    // Under x the comment is skipped; after (?-x) the blank counts.
    {"a #c\n(?-x) b", X,
     "compiling RE `a #c\n(?-x) b'\n"
     "size 5 first at 1\n"
     "   1: EXACT <a b>(5)\n"
     "   5: END(0)\n"
     "anchored `a b' at 0 (checking anchored isall) minlen 3 \n"},
    {"a{3,}", 0,
     "compiling RE `a{3,}'\n"
     "size 5 first at 3\n"
     "   1: CURLY {3,32767}(5)\n"
     "   3:   EXACT <a>(0)\n"
     "   5: END(0)\n"
     "anchored `aaa' at 0 (checking anchored) minlen 3 \n"},
    {"a{5,0}", 0,
     "compiling RE `a{5,0}'\n"
     "size 5 first at 3\n"
     "   1: CURLY {5,0}(5)\n"
     "   3:   EXACT <a>(0)\n"
     "   5: END(0)\n"
     "anchored `aaaaa' at 0 (checking anchored) minlen 5 \n"},
    {"a*?b", 0,
     "compiling RE `a*?b'\n"
     "size 7 first at 2\n"
     "   1: MINMOD(2)\n"
     "   2: STAR(5)\n"
     "   3:   EXACT <a>(0)\n"
     "   5: EXACT <b>(7)\n"
     "   7: END(0)\n"
     "floating `b' at 0..2147483647 (checking floating) minlen 1 \n"},
};

TEST_F(RegcompTest, DumpsProgramAndSummary) {
  // EXPECT and not ASSERT, so one changed dump does not hide the rows after it; the pattern is
  // printed to tell them apart.
  for (const dump_case& c : kDumps) EXPECT_EQ(trace_of(c.pattern, c.flags), c.trace) << c.pattern;
}

TEST_F(RegcompTest, RecordFieldsOfSimplePatterns) {
  regexp* rx = compile("abc");
  EXPECT_EQ(rx->refcnt, 1u);
  EXPECT_EQ(rx->minlen, 3);
  EXPECT_EQ(rx->group_count, 0u);
  EXPECT_EQ(rx->precomp_len, 3);
  EXPECT_STREQ(rx->precomp, "abc");
  EXPECT_EQ(rx->program_units, 4);
  // Node 0 is not part of the pattern: it carries the magic in node_flags, and the nodes proper
  // start at 1. The executor refuses a record whose magic is wrong.
  EXPECT_EQ(re_program(rx)->node_flags, RE_MAGIC);
  EXPECT_EQ(re_code_block_count(rx), 0);
  ASSERT_NE(rx->substr_info, nullptr);
  EXPECT_EQ(rx->substr_info->check_str, rx->substr_info->fixed_str);
  EXPECT_EQ(rx->substr_info->float_str, nullptr);
  // A new search string starts with a usefulness of 100, which the executor then counts up and
  // down.
  EXPECT_EQ(sv_bm(rx->substr_info->fixed_str)->USEFUL, 100);
  EXPECT_EQ(rx->substr_info->check_from, 0);
  EXPECT_EQ(rx->substr_info->check_to, 0);
  // Equality and not a bit test: no modifier bit and no look-behind bit may be set either.
  EXPECT_EQ(rx->rx_flags, rxf::ISALL);

  // Captures: count + 1 null entries.
  regexp* groups = compile("(a)(b)", X);
  // Group 0 is the whole match and is not counted, so two groups use the indices 0 to 2.
  EXPECT_EQ(groups->group_count, 2u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(groups->group_start[i], nullptr);
    EXPECT_EQ(groups->group_end[i], nullptr);
  }
  EXPECT_EQ(groups->rx_flags & rxf::PM_BITS, rxf::PM_x);

  // Equal lengths: the floating string is checked.
  regexp* equal = compile("ab{2,5}c");
  EXPECT_EQ(equal->substr_info->check_str, equal->substr_info->float_str);
  // The floating string is `bbc', the last two b's and the c. After the leading a it starts at 1
  // when there are two b's and at 1 + (5 - 2) = 4 when there are five.
  EXPECT_EQ(equal->substr_info->check_from, 1);
  EXPECT_EQ(equal->substr_info->check_to, 4);

  // A pattern opening with an alternation keeps no substrings.
  regexp* alt = compile("(?:ab|cd)e");
  // Both alternatives take two characters and the e one more, so the least length is known
  // although there is no string to search for.
  EXPECT_EQ(alt->minlen, 3);
  EXPECT_EQ(alt->substr_info->fixed_str, nullptr);
  EXPECT_EQ(alt->substr_info->float_str, nullptr);
  EXPECT_EQ(alt->substr_info->check_str, nullptr);

  // The expense score: six dots and five later pieces pass 10; five and
  // four stay below.
  EXPECT_EQ(compile("......")->expensive, 1);
  EXPECT_EQ(compile(".....")->expensive, 0);
  EXPECT_EQ(compile("ab")->expensive, 0);
}

TEST_F(RegcompTest, LiteralUnitsAndMerging) {
  // 1 + (length + 5) / 4 units per literal node.
  struct { int len; int32_t units; } sizes[] = {{1, 2}, {2, 2}, {3, 3}, {127, 34}};
  for (const auto& s : sizes) {
    regexp* rx = compile(std::string(static_cast<size_t>(s.len), 'q'));
    // The extra unit is END; unit 0 is not part of program_units.
    EXPECT_EQ(rx->program_units, s.units + 1) << s.len;
  }

  // 300 bytes: parsed as 127 + 127 + 46, merged to 254 + 46.
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  regexp* rx = compile(text);
  // Merging does not shrink the program, so the size is still that of the three parsed nodes: 34
  // units for each 127 bytes, 1 + 51 / 4 = 13 for the last 46, and one for END.
  EXPECT_EQ(rx->program_units, 34 + 34 + 13 + 1);
  pattern_node* first = re_program(rx) + 1;
  ASSERT_EQ(first->node_op, rop::EXACT);
  EXPECT_EQ(re_str_len(first), 254);
  EXPECT_EQ(re_str_units(254), 65);
  EXPECT_EQ(std::string(re_str_bytes(first), 254), text.substr(0, 254));
  pattern_node* second = re_successor_node(first);
  // The second node keeps its place at 1 + 34 + 34 = 69. The merged first node takes 1 + 259 / 4 =
  // 65 units from offset 1, which leaves units 66 to 68 over; the loop below expects them to be
  // marked OPTIMIZED, so that a walk over the units does not take stale text for nodes.
  ASSERT_EQ(second, re_program(rx) + 69);
  EXPECT_EQ(second->node_op, rop::EXACT);
  EXPECT_EQ(re_str_len(second), 46);
  for (pattern_node* n = first + 65; n < second; ++n) EXPECT_EQ(n->node_op, rop::OPTIMIZED);
  EXPECT_EQ(re_successor_node(second)->node_op, rop::END);
  EXPECT_EQ(rx->minlen, 300);
  // The fixed string runs across both nodes, so a literal split for its length is still searched
  // for as one string.
  EXPECT_EQ(sv_CUR(rx->substr_info->fixed_str), 300);
  EXPECT_TRUE(rx->rx_flags & rxf::ISALL);
}

TEST_F(RegcompTest, LongLinkForm) {
  // An alternation and a complex repeat over 65536 units.
  std::string text = "(x|";
  // A class takes 10 units, as the step from 16 to 26 in the dump shows, so 6600 of them make
  // 66000, more than the 65535 a short link can span.
  for (int i = 0; i < 6600; ++i) text += "[a]";
  text += ")*y";
  std::string trace = trace_of(text);
  // The header prints the size counted for the short form. The long form adds 7 units to it:
  // NOTHING (1) and LONGJMP (2) behind CURLYX, one more for each of the two BRANCHJ nodes, and the
  // LONGJMP (2) that leads out of the first alternative. So END lands on 66022 and not on 66015.
  EXPECT_NE(trace.find("size 66015 first at 1\n"
                       "   1: CURLYX {0,32767}(4)\n"
                       "   3:   NOTHING(6)\n"
                       "   4:   LONGJMP(66019)\n"
                       "   6:   OPEN1(8)\n"
                       "   8:     BRANCHJ(14)\n"
                       "  10:       EXACT <x>(12)\n"
                       "  12:       LONGJMP(66016)\n"
                       "  14:     BRANCHJ(66016)\n"
                       "  16:       ANYOF(26)\n"),
            std::string::npos);
  // The targets 66016 and 66019 lie beyond what a short link reaches from the start of the
  // program, which is why LONGJMP and BRANCHJ carry them.
  EXPECT_NE(trace.find("66006:       ANYOF(66016)\n"
                       "66016:   CLOSE1(66018)\n"
                       "66018:   WHILEM(0)\n"
                       "66019: NOTHING(66020)\n"
                       "66020: EXACT <y>(66022)\n"
                       "66022: END(0)\n"
                       "floating `y' at 0..2147483647 (checking floating) minlen 1 \n"),
            std::string::npos);
  // 7 more units than the short form counted.
  EXPECT_EQ(compiled_.back()->program_units, 66022);

  // Without alternations or complex repeats a big program keeps short links.
  std::string plain;
  // Each link spans just the 10 units to the next class here, so nothing has to be widened, and
  // the size is 6600 * 10 plus 1 for END.
  for (int i = 0; i < 6600; ++i) plain += "[a]";
  EXPECT_EQ(compile(plain)->program_units, 66001);
}

TEST_F(RegcompTest, InlineModifiersReachTheOp) {
  // before is what the op holds when the compile starts, after what it must hold on return. A bare
  // group such as (?i) changes the op even when it stands behind a literal, as in the first row;
  // (?i:a) is bound to its group and changes nothing, and (?o) leaves the flags alone.
  struct { const char* pattern; uint16_t before; uint16_t after; } cases[] = {
      {"a(?i)b", 0, I},
      {"(?i:a)b", 0, 0},
      {"(?g)a", 0, pmf::GLOBAL},
      {"(?o)a", 0, 0},
      {"(?-i)a", I, 0},
      {"(?ms-x)a", X, M | pmf::MOD_s},
      {"(?i)(?c)a", 0, I | pmf::CONTINUE},
      {"(?)a", 0, 0},
      {"(?<)a", 0, 0},
  };
  for (const auto& c : cases) {
    PMOP op{};
    op.pmflags = c.before;
    // The flags argument is 0 because compile ignores it when it is given an op.
    regexp* rx = compile(c.pattern, 0, &op);
    EXPECT_EQ(op.pmflags, c.after) << c.pattern;
    // The record keeps the modifiers the op had before.
    EXPECT_EQ(rx->rx_flags & rxf::PM_BITS, c.before & rxf::PM_BITS) << c.pattern;
  }
}

TEST_F(RegcompTest, RewritesAndLookbehind) {
  // flags is the node_flags of the repeat: the number of the group it captures, or 0 without one.
  // A group around one single-character atom gives CURLYN, a body of fixed length CURLYM.
  // Alternatives of 1 and 2 characters, or a group inside the repeated group, fall to the general
  // CURLYX.
  struct { const char* pattern; uint8_t op; uint8_t flags; } cases[] = {
      {"(a)*", rop::CURLYN, 1},      {"(\\d)+", rop::CURLYN, 1},   {"(ab)*", rop::CURLYM, 1},
      {"(?:ab)*", rop::CURLYM, 0},  {"(a|bc)*", rop::CURLYX, 0},  {"(?:a|bc)*", rop::CURLYX, 0},
      {"(a)(b)*", rop::CURLYN, 2},  {"((a)b)*", rop::CURLYX, 0},
  };
  for (const auto& c : cases) {
    regexp* rx = compile(c.pattern);
    // Node 1 need not be the repeat, as (a)(b)* shows, so the walk follows the successors to the
    // first one. It stops only there, so a pattern added to the table must contain a repeat.
    pattern_node* n = re_program(rx) + 1;
    while (re_family(n->node_op) != rop::CURLY) n = re_successor_node(n);
    EXPECT_EQ(n->node_op, c.op) << c.pattern;
    // CURLYX is left out of the flags comparison, so the 0 in its rows is only a filler.
    if (c.op != rop::CURLYX) {
      EXPECT_EQ(n->node_flags, c.flags) << c.pattern;
    }
  }
  // Look-behind distances; a look-ahead keeps 0.
  EXPECT_EQ((re_program(compile("(?<=ab)c")) + 1)->node_flags, 2);
  // The a, the \d and the dot are one character each, so the distance is 3. The dump prints it
  // negated, as in IFMATCH[-2].
  EXPECT_EQ((re_program(compile("(?<!a\\d.)c")) + 1)->node_flags, 3);
  EXPECT_EQ((re_program(compile("(?=abc)c")) + 1)->node_flags, 0);
  // back() is the look-ahead pattern of the line before: the text it looks at is not consumed, so
  // finding a literal is not yet a whole match.
  EXPECT_FALSE(compiled_.back()->rx_flags & rxf::ISALL);
  EXPECT_TRUE(compile("(?<=a)b")->rx_flags & rxf::HAS_LOOKBEHIND);
}

// ---- compile errors ----

struct error_case {
  const char* pattern;
  // A final newline is part of the comparison. Messages put together by re_fatal_error get one
  // unless they are cut; others, such as the one for unmatched parentheses, are expected without.
  const char* message;
};

// The bounds of repeats need a close look. a{40000} and a{2,32767} exceed the limit of 32766, but
// a{40000,} gets the n > m message, because an open upper bound counts as 32767 and 40000 is
// larger. a{3,2} dies, while a{5,0} in kDumps compiles, so an upper bound of 0 is let through.
const error_case kErrors[] = {
    {"(?$x)", "/(?$x)/: Sequence (?$...) not implemented\n"},
    {"(?@x)", "/(?@x)/: Sequence (?@...) not implemented\n"},
    {"(?", "/(?/: Sequence (? incomplete"},
    {"(?(?x)a)", "/(?(?x)a)/: Sequence (? incomplete"},
    {"(?z)", "/(?z)/: Sequence (?z...) not recognized\n"},
    {"(?i-z)", "/(?i-z)/: Sequence (?z...) not recognized\n"},
    {"(?<x)", "/(?<x)/: Sequence (?x...) not recognized\n"},
    {"(?{abc", "/(?{abc/: Sequence (?{...}) not terminated or not {}-balanced"},
    {"(?{a}b)", "/(?{a}b)/: Sequence (?{...}) not terminated or not {}-balanced"},
    {"(?{ { })", "/(?{ { })/: Sequence (?{...}) not terminated or not {}-balanced"},
    {"(a)(?(1x)a)", "/(a)(?(1x)a)/: Switch (?(numberx not recognized\n"},
    {"(?(xy)a)", "/(?(xy)a)/: Unknown condition for (?(xy\n"},
    {"(a)(?(1)a|b|c)", "/(a)(?(1)a|b|c)/: Switch (?(condition)... contains too many branches"},
    {"(a", "/(a/: unmatched () in regexp"},
    {"(?:a", "/(?:a/: unmatched () in regexp"},
    {"a)", "/a)/: unmatched () in regexp"},
    {"a{40000}", "/a{40000}/: Quantifier in {,} bigger than 32766\n"},
    {"a{2,32767}", "/a{2,32767}/: Quantifier in {,} bigger than 32766\n"},
    {"a{40000,}", "/a{40000,}/: Can't do {n,m} with n > m"},
    {"a{3,2}", "/a{3,2}/: Can't do {n,m} with n > m"},
    {"(ab){3,2}", "/(ab){3,2}/: Can't do {n,m} with n > m"},
    {"a**", "/a**/: nested *?+ in regexp"},
    {"a{2}*", "/a{2}*/: nested *?+ in regexp"},
    {"a*?+", "/a*?+/: nested *?+ in regexp"},
    {"(?:ab)+{2}", "/(?:ab)+{2}/: nested *?+ in regexp"},
    {"(?<=a+)c", "/(?<=a+)c/: variable length lookbehind not implemented"},
    {"(?<!a|bc)c", "/(?<!a|bc)c/: variable length lookbehind not implemented"},
};

TEST_F(RegcompTest, CompileErrors) {
  for (const error_case& c : kErrors) EXPECT_EQ(compile_error(c.pattern), c.message) << c.pattern;

  // 256 bytes is the first length refused. The prefix keeps 127 characters of the pattern, here
  // the 4 that open the group and 123 of the a's.
  std::string long_behind = "(?<=" + std::string(256, 'a') + ")b";
  EXPECT_EQ(compile_error(long_behind),
            "/" + long_behind.substr(0, 127) + "/: lookbehind longer than 255 not implemented\n");
  // One byte less compiles, which fixes the limit at exactly 255.
  std::string just_fits = "(?<=" + std::string(255, 'a') + ")b";
  EXPECT_EQ(compile_error(just_fits), "");

  // The prefix shows at most 127 characters of the pattern.
  std::string long_text = std::string(200, 'a') + ")";
  EXPECT_EQ(compile_error(long_text), "/" + std::string(127, 'a') + "/: unmatched () in regexp");
}

TEST_F(RegcompTest, CommentGroups) {
  // The lexer drops (?#...) wherever it steps, even unterminated; the
  // comment ends a literal run, and the two runs merge.
  EXPECT_EQ(trace_of("a(?#x)b(?#y"),
            "compiling RE `a(?#x)b(?#y'\n"
            "size 5 first at 1\n"
            "   1: EXACT <ab>(5)\n"
            "   5: END(0)\n"
            "anchored `ab' at 0 (checking anchored isall) minlen 2 \n");
  // A comment group reached by the group parser itself must be closed.
  compile("x");
  // The compile of x just before gives the error prefix its text. From here the group parser is
  // driven directly with a cursor and an end set by hand, so the whole state is kept and put back
  // at the end.
  const regex_compile_state saved = TN_regex_comp;
  char text[] = "?#abc";
  TN_regex_comp.parse = text;
  TN_regex_comp.parse_end = text + 5;
  // Emission is pointed at the dummy node, so the program of x is not written to.
  TN_regex_comp.emit = &TN_regex_dummy;
  TN_regex_comp.work_flags = 0;
  int32_t flags = 0;
  EXPECT_EQ(die_text([&] { re_parse_group(1, &flags); }), "/x/: Sequence (?#... not terminated");
  char closed[] = "?#abc)d";
  TN_regex_comp.parse = closed;
  TN_regex_comp.parse_end = closed + 7;
  // The call before this died half way, so nesting is set to 0 before the parser is entered again.
  TN_regex_comp.nesting = 0;
  // A comment yields no node, and NO_NODE in flags is how the caller learns that the null result
  // is intended. The cursor stops just behind the parenthesis.
  EXPECT_EQ(re_parse_group(1, &flags), nullptr);
  EXPECT_EQ(flags, piece::NO_NODE);
  EXPECT_EQ(*TN_regex_comp.parse, 'd');
  TN_regex_comp = saved;
}

TEST_F(RegcompTest, NullPatternShowsThePreviousText) {
  // The prefix comes from the text of the last compile, so one has to succeed first to make the
  // message predictable.
  compile("prev");
  EXPECT_EQ(die_text([] { re_compile(nullptr, nullptr, nullptr); }),
            "/prev/: NULL regexp argument");
}

TEST_F(RegcompTest, DeepNestingDiesCleanly) {
  // Far beyond RE_MAX_NESTING: the parser has to give up by its own count, before the recursion
  // uses up the native stack.
  std::string deep(200000, '(');
  std::string text = compile_error(deep);
  EXPECT_NE(text.find("regexp nested too deeply"), std::string::npos) << text;
  // Nesting within the limit compiles.
  std::string ok = std::string(RE_MAX_NESTING - 1, '(') + "a" + std::string(RE_MAX_NESTING - 1, ')');
  EXPECT_EQ(compile_error(ok), "");
  std::string nested;
  for (int i = 0; i < 200; ++i) nested += "(?:a";
  for (int i = 0; i < 200; ++i) nested += ")*";
  EXPECT_EQ(compile_error(nested), "");
  // Nested fixed repeats would copy their literal 2^40 times over; the
  // run is cut instead, and the least length saturates.
  std::string doubled = "ab";
  // Each round doubles the text matched, so 2 bytes become 2^41 after 40 rounds. That is more than
  // the 2147483647 the dumps print for an unbounded length, hence the saturated minlen below.
  for (int i = 0; i < 40; ++i) doubled = "(?:" + doubled + "){2}";
  regexp* rx = compile(doubled);
  EXPECT_EQ(rx->minlen, RE_UNBOUNDED);
  ASSERT_NE(rx->substr_info->fixed_str, nullptr);
  // The two bounds, 65536 and 1048576 bytes, show that copying was cut but still kept a long
  // literal; the exact place of the cut is left open.
  EXPECT_LE(sv_CUR(rx->substr_info->fixed_str), 1 << 20);
  EXPECT_GE(sv_CUR(rx->substr_info->fixed_str), 1 << 16);
}

TEST_F(RegcompTest, CodeBlocks) {
  // At run time beyond the allowed count.
  EXPECT_EQ(compile_error("a(?{ 1 })"), "/a(?{ 1 })/: Eval-group not allowed at runtime, use re 'eval'");
  // The allowance is a count of code blocks. One is permitted and the pattern has two, so it is
  // refused with the same text as a single block under an allowance of 0.
  TN_regex_code_ok = 1;
  EXPECT_EQ(compile_error("(?{ 1 })(?{ 2 })"),
            "/(?{ 1 })(?{ 2 })/: Eval-group not allowed at runtime, use re 'eval'");
  // Allowed code blocks reach the eval machinery, which needs a running
  // interpreter: the script tests cover them.
  TN_regex_code_ok = 0;
  // With the current statement at TN_compiling_stmt the pattern counts as a compile-time one. The
  // allowance is back at 0, yet the run-time message does not come; the taint check stops the
  // pattern instead.
  TN_current_stmt = &TN_compiling_stmt;
  TN_expr_tainted = true;
  EXPECT_EQ(compile_error("(?{ 1 })"), "/(?{ 1 })/: Eval-group in insecure regular expression");
  TN_expr_tainted = false;
}

TEST_F(RegcompTest, TerminalColours) {
  // Four fields separated by tabs. The first two wrap literal text, which is why the brackets
  // around ab are doubled in the node line; all four are printed together once, after the size.
  setenv("TERMCAP_COLORS", "<\t>\t[\t]", 1);
  std::string trace = trace_of("ab");
  EXPECT_EQ(trace,
            "compiling RE `ab'\n"
            "size 3 <>[]first at 1\n"
            "   1: EXACT <<ab>>(3)\n"
            "   3: END(0)\n"
            "anchored `<ab>' at 0 (checking anchored isall) minlen 2 \n");
  // Read once: a second compile prints no colours.
  EXPECT_EQ(trace_of("b").substr(0, 30), "compiling RE `b'\nsize 3 first ");

  // The variable is not looked at again until the flag is set, hence the reset before the new
  // value.
  TN_regex_colors_stale = true;
  // One tab makes two fields where four are needed.
  setenv("TERMCAP_COLORS", "a\tb", 1);
  TN_debug_flags = dbg::r;
  // Whatever the trace prints before the compile dies is caught here and dropped.
  testing::internal::CaptureStderr();
  std::string text = compile_error("x");
  testing::internal::GetCapturedStderr();
  TN_debug_flags = 0;
  EXPECT_EQ(text, "/x/: Not enough TABs in TERMCAP_COLORS");
  unsetenv("TERMCAP_COLORS");
  TN_regex_colors_stale = true;
  trace_of("c");
  // After a read with the variable unset the strings are empty and not null.
  for (const char* colour : TN_regex_colors) EXPECT_STREQ(colour, "");
}

TEST_F(RegcompTest, Warnings) {
  TN_warnings_on = true;
  std::string out = stderr_of([&] { compile("(?:)*x"); });
  EXPECT_EQ(out, "(?:)* matches null string many times.\n");
  // The body matches nothing wide in both this pattern and the next; the count decides the text.
  // With 2 the warning is the mild one, with 20000 it is the same as for an open-ended repeat.
  out = stderr_of([&] { compile("(?:\\b){2}x"); });
  EXPECT_EQ(out, "Strange *+?{} on zero-length expression.\n");
  out = stderr_of([&] { compile("(?:\\b){20000}x"); });
  EXPECT_EQ(out, "(?:\\b){20000} matches null string many times.\n");
  TN_warnings_on = false;
  EXPECT_EQ(stderr_of([&] { compile("(?:)*x"); }), "");
}

// ---- links, emission and the node helpers ----

TEST_F(RegcompTest, LinkWritesAreRangeChecked) {
  // Zeroed units, enough for index 70001. A link is stored as a distance in units, and the cases
  // sit on both sides of the limit: 65535 just fits a short link, 65536 does not.
  std::vector<pattern_node> units(70002);
  units[0].node_op = rop::EXACT;
  re_set_link(&units[0], &units[65535]);
  EXPECT_EQ(units[0].node_next, 65535);
  EXPECT_NE(die_text([&] { re_set_link(&units[0], &units[65536]); }).find("link beyond 65535 units"),
            std::string::npos);
  // Links go forward only; a target 5 units back is refused with a different text.
  EXPECT_NE(die_text([&] { re_set_link(&units[10], &units[5]); }).find("regexp too big"),
            std::string::npos);
  // Argument links are 32-bit.
  units[1].node_op = rop::BRANCHJ;
  // The distance is 70001 - 1 = 70000, too much for a short link. BRANCHJ keeps it in its
  // argument, where re_successor_node has to read it back.
  re_set_link(&units[1], &units[70001]);
  EXPECT_EQ(re_arg(&units[1]), 70000u);
  EXPECT_EQ(re_successor_node(&units[1]), &units[70001]);
  EXPECT_EQ(re_successor_node(&TN_regex_dummy), nullptr);
}

TEST_F(RegcompTest, EmissionStaysInsideTheCountedSize) {
  // The record only lends its program as a buffer: its nodes are overwritten below, and nothing
  // runs it afterwards.
  regexp* rx = compile("ab");
  regex_compile_state saved = TN_regex_comp;
  pattern_node* node0 = re_program(rx);
  TN_regex_comp.building = rx;
  TN_regex_comp.emit = node0 + 1;
  // Units 1 and 2 are free; emit_end is the first unit that must not be written.
  TN_regex_comp.emit_end = node0 + 3;
  // OPEN and its argument take both units, so not even the one-unit END fits behind it.
  re_emit_arg_node(rop::OPEN, 1);
  std::string text = die_text([] { re_emit_node(rop::END); });
  EXPECT_NE(text.find("emission beyond the counted size"), std::string::npos) << text;
  // One free unit is left, while inserting a CURLY needs two.
  TN_regex_comp.emit = node0 + 2;
  text = die_text([&] { re_insert_node(rop::CURLY, node0 + 1); });
  EXPECT_NE(text.find("emission beyond the counted size"), std::string::npos) << text;
  TN_regex_comp = saved;
  // TearDown frees rx, so it must not stay behind as the record being built.
  TN_regex_comp.building = nullptr;
}

TEST_F(RegcompTest, DescribeNode) {
  SV* sv = sv_new_bytes("", 0);
  // The arguments of a node lie behind it, hence an array and not a single node.
  pattern_node n[3] = {};
  n[0].node_op = rop::CURLYM;
  n[0].node_flags = 4;
  re_set_arg_min(&n[0], 2);
  re_set_arg_max(&n[0], 32767);
  re_describe_node(sv, n);
  EXPECT_STREQ(sv_PV(sv), "CURLYM[4] {2,32767}");
  // node_flags is still 4: the same field prints as a group number for CURLYM and as a negated
  // distance for UNLESSM. Each call replaces the text in sv and does not append to it.
  n[0].node_op = rop::UNLESSM;
  re_describe_node(sv, n);
  EXPECT_STREQ(sv_PV(sv), "UNLESSM[-4]");
  n[0].node_op = rop::REFFL;
  re_set_arg(&n[0], 12);
  re_describe_node(sv, n);
  EXPECT_STREQ(sv_PV(sv), "REFFL12");
  n[0].node_op = rop::OPTIMIZED;
  re_describe_node(sv, n);
  EXPECT_STREQ(sv_PV(sv), "OPTIMIZED");
  n[0].node_op = 58;
  // Needed only for the prefix of the error text.
  compile("q");
  EXPECT_EQ(die_text([&] { re_describe_node(sv, n); }), "/q/: corrupted regexp opcode");
  sv_release(sv);
}

TEST_F(RegcompTest, TwoPartMessages) {
  // Cleared first, so that the prefix can come only from the compile that follows.
  TN_regex_pattern_text = nullptr;
  compile("pat");
  EXPECT_EQ(die_text([] { re_fatal_error("/%.127s/: ", "bad %d", TN_regex_pattern_text, 7); }),
            "/pat/: bad 7\n");
  // Longer than 511 bytes: cut there, without the newline.
  std::string big(600, 'z');
  // The prefix `/pat/: ' is 7 characters, so 504 of the 600 z's fit into 511 bytes, and the
  // newline is lost with the rest.
  std::string text =
      die_text([&] { re_fatal_error("/%.127s/: ", "%s", TN_regex_pattern_text, big.c_str()); });
  EXPECT_EQ(text.size(), 511u);
  EXPECT_EQ(text, "/pat/: " + std::string(504, 'z'));
}

// ---- release ----

TEST_F(RegcompTest, RegfreeDropsReferencesOnce) {
  regfree(static_cast<regexp*>(nullptr));
  PMOP op{};
  char text[] = "abc";
  // Compiled directly and not through the fixture, which would free the record a second time in
  // TearDown.
  regexp* rx = re_compile(text, text + 3, &op);
  rx->refcnt = 2;
  regfree(rx);
  EXPECT_EQ(rx->refcnt, 1u);
  SV* fixed = rx->substr_info->fixed_str;
  ASSERT_EQ(rx->substr_info->check_str, fixed);
  // The extra reference keeps the string alive once the record is gone, so its count can still be
  // read: 2 before the call, 1 after. A second drop on behalf of check_str would have made it 0.
  fixed->REFCNT += 1;
  regfree(rx);
  EXPECT_EQ(fixed->REFCNT, 1u);  // dropped once although it is also the check string
  sv_release(fixed);
}

TEST_F(RegcompTest, RegfreeReleasesDataSlots) {
  PMOP op{};
  char text[] = "ab";
  regexp* rx = re_compile(text, text + 2, &op);
  // re_data_add appends to the record named by building. It returns the index of the first slot it
  // added, so the pair gets 0 and the single slot after it 2.
  TN_regex_comp.building = rx;
  SV* pad = sv_new_bytes("pad", 0);
  pad->REFCNT = 2;
  EXPECT_EQ(re_data_add(2, "sn"), 0u);
  EXPECT_EQ(re_data_add(1, "s"), 2u);
  TN_regex_comp.building = nullptr;
  ASSERT_EQ(rx->data_slots->count, 3u);
  EXPECT_EQ(std::string(rx->data_slots->types, 3), "sns");
  // Both s slots name the same SV, and slot 1, of type n, is not set. From three references
  // regfree takes one for each s slot, which leaves the one the test drops itself.
  rx->data_slots->slot[0] = pad;
  rx->data_slots->slot[2] = pad;
  pad->REFCNT = 3;
  regfree(rx);
  EXPECT_EQ(pad->REFCNT, 1u);
  sv_release(pad);

  // An unknown slot letter is an internal inconsistency.
  char other[] = "xy";
  rx = re_compile(other, other + 2, &op);
  TN_regex_comp.building = rx;
  // The letter is accepted here and noticed only on release, so the panic comes from regfree.
  re_data_add(1, "q");
  TN_regex_comp.building = nullptr;
  EXPECT_EQ(die_text([&] { regfree(rx); }), "/xy/: panic: regfree data code 'q'\n");
}

}  // namespace
