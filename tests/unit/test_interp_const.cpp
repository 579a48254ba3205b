// Constant runs of interpolated texts: where they end, which escapes are
// replaced and which a pattern keeps, \1 in replacements and ranges of
// transliteration lists.
#include <string>
#include <vector>

#include "tests/unit/interp_fixture.h"

namespace {

// One row of a table. text is a C string and stops at its first zero byte, while want is a
// std::string because an expected run may itself contain zero bytes.
struct Case {
  const char* text;
  std::string want;  // "<none>": nothing scanned
  // Counted in source characters, not in produced ones: a\tb gives three characters but ends at 4.
  lex_pos end;
};

class InterpConst : public InterpFixture {
 protected:
  // Sets the buffer anew for each row, so rows don't depend on each other. A failed EXPECT prints
  // the row's text and lets the remaining rows run.
  void run_cases(kind k, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      set_text(c.text, k);
      // -1 is no position in a text, so an end that const_run left unset shows up as a mismatch.
      lex_pos end = -1;
      EXPECT_EQ(const_run(&end), c.want) << c.text;
      EXPECT_EQ(end, c.end) << c.text;
    }
  }
};

TEST_F(InterpConst, StringRunsEndAtVariablesAndCaseModifiers) {
  run_cases(kind::string,
            {
                {"abc", "abc", 3},
                {"a $x b", "a ", 2},
                {"$x", "<none>", 0},
                {"", "<none>", 0},
                {"a@b", "a", 1},         // a name character after @: an array
                {"a@.b", "a@.b", 4},     // no array: the @ is text
                {"a@", "a@", 2},
                {"a@{b}", "a", 1},
                {"a@$r", "a", 1},
                {"a@::b", "a", 1},
                {"x\\Uy", "x", 1},
                {"\\Lx", "<none>", 0},
                {"a\\Eb", "a", 1},
                {"a\\lb", "a", 1},
                {"a\\Qb", "a", 1},
                {"a\\ub", "a", 1},
                {"x$", "x", 1},          // outside patterns $ always ends the run
                {"\\$x", "$x", 3},
                {"\\@a", "@a", 3},
            });
}

// Numeric escapes take a limited number of digits. \x4g is the byte 4 and then g, and \x without
// digits is a zero byte. \1234 reads the three octal digits 123, which is 83 or S, and leaves the
// 4 as text. \777 is 511, of which the low eight bits, 255, remain.
TEST_F(InterpConst, StringEscapesBecomeTheirCharacters) {
  run_cases(kind::string,
            {
                {"a\\tb", "a\tb", 4},
                {"\\n\\r\\f\\e\\a\\b", "\n\r\f\x1b\x07\x08", 12},
                {"\\x41\\x4g\\x", std::string("A\x04g") + '\0', 10},
                {"\\101\\0\\1234", std::string("A") + '\0' + "S4", 11},
                {"\\777", "\xff", 4},  // kept to one byte
                {"\\ca\\cA\\c?\\c[", "\x01\x01\x7f\x1b", 12},
                {"\\q\\-\\\\\\\"", "q-\\\"", 8},
                {"a\\", "a\\", 2},  // a backslash at the end stays
                {"\\c", "@", 2},  // \c with nothing after it
                {"\\1", "\x01", 2},  // outside a replacement \1 is octal
            });
}

// Escapes that mean something in a pattern keep their backslash, while \y, \q and \/ lose it. A
// (?#...) or (?{...}) group is copied whole, so a $ or @ inside it doesn't end the run, and an
// escaped brace doesn't count towards closing the block.
TEST_F(InterpConst, PatternKeepsEscapesForThePatternCompiler) {
  run_cases(kind::pattern,
            {
                {"\\d\\1\\y", "\\d\\1y", 6},
                {"\\t\\n\\b\\.\\$\\@\\[\\{\\}\\]\\#\\ ", "\\t\\n\\b\\.\\$\\@\\[\\{\\}\\]\\#\\ ", 24},
                {"\\x41\\c[", "\\x41\\c[", 7},
                {"\\q\\/", "q/", 4},
                {"a\\Ub", "a", 1},
                {"x$", "x$", 2},  // an anchor at the end
                {"a$|b", "a$|b", 4},
                {"(a$)", "(a$)", 4},
                {"a$ b", "a$ b", 4},
                {"a$b", "a", 1},
                {"a@b", "a", 1},
                {"a#$b", "a#", 2},  // # is no comment without /x
                {"a(?#$x@y)b$", "a(?#$x@y)b$", 11},
                {"(?{ $a{1} })z", "(?{ $a{1} })z", 13},
                {"(?{ \\} })$x", "(?{ \\} })", 9},
            });
}

// Only the comment is exempt: after the newline, variables end the run again, here at the $ in
// position 10.
TEST_F(InterpConst, ExtendedPatternCopiesCommentsToTheLineEnd) {
  run_cases(kind::extended_pattern,
            {
                {"a #$x @y\nb$c", "a #$x @y\nb", 10},
                {"a # $x", "a # $x", 6},
            });
}

// The message goes to stderr and nothing is thrown, so the run still covers the whole text.
TEST_F(InterpConst, UnbalancedCodeBlockIsReportedAndScanningGoesOn) {
  set_text("(?{ $a x", kind::pattern);
  testing::internal::CaptureStderr();
  lex_pos end = -1;
  const std::string run = const_run(&end);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run, "(?{ $a x");
  EXPECT_EQ(end, 8);
  EXPECT_NE(err.find("Sequence (?{...}) not terminated or not {}-balanced"), std::string::npos) << err;

  // The braces balance here, but an x stands where the closing parenthesis must follow.
  set_text("(?{ 1 }x)", kind::pattern);
  testing::internal::CaptureStderr();
  EXPECT_EQ(const_run(&end), "(?{ 1 }x)");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not {}-balanced"), std::string::npos);
}

// The scan rewrites the buffer in place, turning the backslash into $, and ends the run before it,
// so the next step of the lexer meets an ordinary variable. The length stays the same, so
// positions remain valid.
TEST_F(InterpConst, ReplacementDigitEscapeBecomesAVariable) {
  set_text("\\1", kind::replacement);
  lex_pos end = -1;
  EXPECT_EQ(const_run(&end), "<none>");
  EXPECT_EQ(end, 0);
  EXPECT_EQ(buffer_text(), "$1");

  set_text("a\\2b", kind::replacement);
  EXPECT_EQ(const_run(&end), "a");
  EXPECT_EQ(end, 1);
  EXPECT_EQ(buffer_text(), "a$2b");

  run_cases(kind::replacement,
            {
                {"\\12", "\n", 3},  // followed by a digit: octal
                {"\\0", std::string(1, '\0'), 2},
                {"x\\Uy", "x", 1},
            });
}

TEST_F(InterpConst, ReplacementDigitEscapeWarnsUnderWarnings) {
  TN_warnings_on = true;
  set_text("\\3", kind::replacement);
  testing::internal::CaptureStderr();
  const_run();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\\3 better written as $3"), std::string::npos) << err;

  TN_warnings_on = false;
  // The text must be set again because the first scan has already turned \3 into $3 in the buffer.
  set_text("\\3", kind::replacement);
  testing::internal::CaptureStderr();
  const_run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Range ends are compared after escapes are replaced: \n-\r runs from 10 to 13 and gives four
// characters.
TEST_F(InterpConst, TransliterationExpandsRanges) {
  run_cases(kind::trans,
            {
                {"a-e", "abcde", 3},
                {"a\\-e", "a-e", 4},
                {"-a", "-a", 2},
                {"a-", "a-", 2},
                {"e-a", "", 3},  // a reversed range gives nothing
                {"a-cx-z", "abcxyz", 6},
                {"\\x00-\\x03", std::string("\0\1\2\3", 4), 9},
                {"$x@y\\U", "$x@yU", 6},  // no variables, no case modifiers
                {"\\n-\\r", "\n\x0b\x0c\r", 5},
            });
}

// Twelve source characters grow to 258: 256 for the first range and two for a-b. \xff takes two
// hex digits only, so the a after it starts the next range.
TEST_F(InterpConst, TransliterationFullRangeGrowsTheText) {
  set_text("\\x00-\\xffa-b", kind::trans);
  const std::string run = const_run();
  // An ASSERT, since the loop below indexes the first 256 bytes.
  ASSERT_EQ(run.size(), 258u);
  // Where char is signed, bytes from 128 up would compare as negative without the cast.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(run[i]), i);
  EXPECT_EQ(run.substr(256), "ab");
}

// The text before the start position is left out of the run, but the returned end still counts
// from the start of the buffer. The caller owns the SV it receives and releases it.
TEST_F(InterpConst, ScanStartsAtTheGivenPosition) {
  set_text("$x tail");
  SV* sv = nullptr;
  EXPECT_EQ(interp_const_text(2, &sv), 7);
  ASSERT_NE(sv, nullptr);
  EXPECT_EQ(std::string(sv_PV(sv), sv_CUR(sv)), " tail");
  sv_release(sv);

  // a range needs a character before it in this run
  set_text("x-ab", kind::trans);
  EXPECT_EQ(interp_const_text(1, &sv), 4);
  ASSERT_NE(sv, nullptr);
  EXPECT_EQ(std::string(sv_PV(sv), sv_CUR(sv)), "-ab");
  sv_release(sv);
}

}  // namespace
