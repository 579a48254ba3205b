// Name scanners: barewords and package names, and the names after a sigil
// (qualified, numeric, braced, control-character and punctuation names,
// dereferences, the ${name[...]} expression form) with their limits.
#include <gtest/gtest.h>

#include <string>

#include "compiler/lexer.h"
#include "core/jump.h"
#include "core/messages.h"
#include "tests/unit/lexer_fixture.h"

namespace {

// Runs scan_bareword and scan_variable_name on short sources and checks the name they write, the
// position they return and the lexer state they change. scan_bareword starts on the word itself
// and also reports a length; scan_variable_name starts on the sigil and leaves it out of the name.
// An empty name with a position just past the sigil means that an expression or block follows.
// start loads the source first; lexer state, bracket depth and warnings are set after it.
class ScanNameTest : public LexerFixture {
 protected:
  char name_[TOKEN_TEXT_SIZE] = {};
};

// after counts source characters and word is the result, and the two can differ in length: foo'bar
// ends at 7 but yields the eight characters of foo::bar.
struct WordCase {
  const char* source;
  bool allow_package;
  const char* word;
  lex_pos after;
};

TEST_F(ScanNameTest, Barewords) {
  // A quote joins two parts only before a letter or underscore, so a'1 stops at 1. Foo::$x stops
  // before the colons, and a single colon ends the word.
  const WordCase cases[] = {
      {"foo bar", true, "foo", 3},
      {"foo'bar", true, "foo::bar", 7},
      {"foo'bar", false, "foo", 3},
      {"Foo::Bar::baz(", true, "Foo::Bar::baz", 13},
      {"Foo::Bar", false, "Foo", 3},
      {"Foo::$x", true, "Foo", 3},
      {"a'1", true, "a", 1},
      {"a'_b", true, "a::_b", 4},
      {"x_1y2=", true, "x_1y2", 5},
      {"Foo:bar", true, "Foo", 3},
      {"::x", true, "::x", 3},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    // Starts at -1 so that a length the scanner fails to write shows up.
    int32_t len = -1;
    EXPECT_EQ(scan_bareword(0, name_, TOKEN_TEXT_SIZE, c.allow_package, &len), c.after);
    EXPECT_EQ(std::string(name_), c.word);
    EXPECT_EQ(len, static_cast<int32_t>(std::string(c.word).size()));
  }
}

TEST_F(ScanNameTest, IdentifierTooLong) {
  start(std::string(252, 'a') + ";");
  int32_t len = 0;
  EXPECT_EQ(scan_bareword(0, name_, TOKEN_TEXT_SIZE, true, &len), 252);
  EXPECT_EQ(len, 252);

  start(std::string(253, 'a') + ";");
  EXPECT_THROW(scan_bareword(0, name_, TOKEN_TEXT_SIZE, true, &len), tarn_jump);
  EXPECT_EQ(last_die_message(), "Identifier too long");

  // The sigil does not count towards the limit: 252 letters end at position 253. The braced form
  // further down fails at 253 letters as well.
  start("$" + std::string(252, 'v') + ";");
  EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), 253);
  start("$" + std::string(253, 'v') + ";");
  EXPECT_THROW(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), tarn_jump);
  EXPECT_EQ(last_die_message(), "Identifier too long");
  start("${" + std::string(253, 'v') + "}");
  EXPECT_THROW(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), tarn_jump);
  EXPECT_EQ(last_die_message(), "Identifier too long");
}

struct VarCase {
  const char* source;
  const char* name;
  lex_pos after;
};

TEST_F(ScanNameTest, VariableNames) {
  // A caret form gives one control character, the code after the caret with bit 0x40 flipped: W is
  // 0x57 and gives 0x17, ? is 0x3f and gives 0x7f. A numeric name ends at the first letter, and
  // blanks inside the braces are skipped on both sides.
  const VarCase cases[] = {
      {"$foo;", "foo", 4},
      {"$::x", "::x", 4},
      {"$main'x", "main::x", 7},
      {"$main::x", "main::x", 8},
      {"$Foo::$x", "Foo::", 6},  // unlike a bareword, "::" is taken before a '$'
      {"$12ab", "12", 3},
      {"$0", "0", 2},
      {"$^W;", "\x17", 3},
      {"$^[", "\x1b", 3},
      {"$^?", "\x7f", 3},
      {"$^a", "^", 2},  // lower case: '^' alone is the name
      {"$;", ";", 2},
      {"$$;", "$", 2},
      {"$$", "$", 2},
      {"${name}", "name", 7},
      {"${ name }", "name", 9},
      {"${\tname\t}x", "name", 9},
      {"${^W}", "\x17", 5},
      {"${;}", ";", 4},
      {"${a::b}", "a::b", 7},
      {"@{foo}", "foo", 6},
      {"$ foo", "foo", 5},  // blanks after the sigil are skipped
  };
  for (const VarCase& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), c.after);
    EXPECT_EQ(std::string(name_), c.name);
    EXPECT_EQ(TN_lexer_state, lxs::MAINCODE);
  }
}

TEST_F(ScanNameTest, DereferencesAndBlocksLeaveAnEmptyName) {
  // Only the sigil is consumed, so the caller goes on at the inner $ or the brace. $$1 is a
  // dereference here but not inside a string, as the last test shows.
  const VarCase cases[] = {
      {"$$x", "", 1},
      {"$${x}", "", 1},
      {"$$$x", "", 1},
      {"$$::x", "", 1},
      {"$$1", "", 1},
      {"${ $x }", "", 1},  // the brace opens an expression block
      {"@{[1]}", "", 1},
  };
  for (const VarCase& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), c.after);
    EXPECT_EQ(std::string(name_), c.name);
  }
}

TEST_F(ScanNameTest, BracedExpressionFormTakesAFakeBracket) {
  start("${foo[1]}");
  const int32_t depth = TN_bracket_depth;
  // The result, 5, is the index of the [ after foo. The opening brace has been entered as a
  // bracket at the old depth, and TN_fake_bracket marks the new depth as belonging to it.
  EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), 5);
  EXPECT_EQ(std::string(name_), "foo");
  EXPECT_EQ(TN_bracket_depth, depth + 1);
  EXPECT_EQ(TN_fake_bracket, depth + 1);
  EXPECT_EQ(TN_bracket_stack[depth], static_cast<char>(xp::OPERATOR));

  start("@{foo {a}}");
  EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), 6);
  EXPECT_EQ(std::string(name_), "foo");

  // "sub" followed by a brace is no expression form: the brace opens a block.
  start("&{sub {1}}");
  // Cleared so that a bracket left by the scans above can't pass for one opened here.
  TN_bracket_depth = 0;
  TN_fake_bracket = 0;
  EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), 1);
  EXPECT_EQ(std::string(name_), "");
  EXPECT_EQ(TN_fake_bracket, 0);
}

TEST_F(ScanNameTest, AmbiguityWarningsNeedWAndAKeyword) {
  // The warning depends on the name: print and keys are keywords, foo is not, so foo stays quiet
  // with and without a subscript.
  struct {
    const char* source;
    const char* warning;  // null: none
  } const cases[] = {
      {"@{foo[1]}", nullptr},
      {"@{print[1]}", "Ambiguous use of @{print[...]} resolved to @print[...]"},
      {"%{keys{a}}", "Ambiguous use of %{keys{...}} resolved to %keys{...}"},
      {"${print}", "Ambiguous use of ${print} resolved to $print"},
      {"${foo}", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    start(c.source);
    TN_warnings_on = true;
    testing::internal::CaptureStderr();
    scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.warning)
      EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    else
      EXPECT_EQ(err, "");

    start(c.source);
    TN_warnings_on = false;
    testing::internal::CaptureStderr();
    scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(ScanNameTest, InterpolationStates) {
  // A plain name inside a string: a subscript may follow.
  start("$foo[1]");
  TN_lexer_state = lxs::INTERPCODE;
  scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false);
  EXPECT_EQ(TN_lexer_state, lxs::INTERPSUBSCRIPT);

  // A braced name closes the interpolated expression at depth 0.
  start("${foo}[1]");
  TN_lexer_state = lxs::INTERPCODE;
  // With no bracket open, the closing brace ends the expression, so the state becomes INTERPCLOSE
  // although a [ follows.
  TN_bracket_depth = 0;
  EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), 6);
  EXPECT_EQ(TN_lexer_state, lxs::INTERPCLOSE);
}

TEST_F(ScanNameTest, DollarDollarDigitInsideAStringIsThePidVariable) {
  start("$$1\"");
  TN_lexer_state = lxs::INTERPCODE;
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  // Only $$ is taken and the 1 stays unread. In main code the same start gives an empty name and
  // position 1.
  EXPECT_EQ(scan_variable_name(0, TN_lex_buf_end, name_, TOKEN_TEXT_SIZE, false), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::string(name_), "$");
  EXPECT_NE(err.find("Use of \"$$<digit>\" to mean \"${$}<digit>\" is deprecated"), std::string::npos)
      << err;
}

}  // namespace
