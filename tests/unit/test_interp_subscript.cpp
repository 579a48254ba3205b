// Whether a bracket after an interpolated variable is a subscript: always
// outside patterns, quantifiers and character classes inside them.
#include <string>

#include "tests/unit/interp_fixture.h"
#include "values/gv.h"

namespace {

class InterpSubscript : public InterpFixture {
 protected:
  int32_t guess(const std::string& text, kind k) {
    set_text(text, k);
    return lex_guess_subscript(0);
  }
};

struct Case {
  const char* text;
  int32_t want;
};

TEST_F(InterpSubscript, OutsidePatternsEveryBracketIsASubscript) {
  const Case cases[] = {
      {"[abc]", 1}, {"{a}", 1}, {"[^a]", 1}, {"{2,3}", 1}, {"->[0]", 1}, {"->{k}", 1},
      {"->x", 0},   {"x", 0},   {"", 0},     {" [1]", 0},  {"-[", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(guess(c.text, kind::string), c.want) << c.text;
}

TEST_F(InterpSubscript, OpenBracketMeansCodeGoesOn) {
  set_text("x", kind::pattern);
  TN_bracket_depth = 1;
  EXPECT_EQ(lex_guess_subscript(0), 1);
  TN_bracket_depth = 0;
  EXPECT_EQ(lex_guess_subscript(0), 0);
}

TEST_F(InterpSubscript, PatternBracesAreQuantifiersWhenNumeric) {
  const Case cases[] = {
      {"{2,3}", 0}, {"{2}", 0}, {"{2,}", 0}, {"{12,345}", 0},
      {"{,3}", 1},  {"{a}", 1}, {"{2", 1},   {"{2,3,4}", 1}, {"{ 2}", 1},
      {"->{2}", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(guess(c.text, kind::pattern), c.want) << c.text;
}

TEST_F(InterpSubscript, PatternBracketsAreWeighed) {
  const Case cases[] = {
      {"[1]", 1},       // -98
      {"[12]", 1},      // -10 and an ascending pair
      {"[123]", 0},     // ascending runs win
      {"[abc]", 0},
      {"[a-z]", 0},
      {"[]a]", 0},      // ] or ^ first: a class
      {"[^a]", 0},
      {"[1", 1},        // no closing bracket
      {"[$i]", 1},
      {"[$#]", 1},
      {"[\\d]", 0},
      {"[\\]", 0},      // backslash before the first ]
      {"[-1]", 1},      // a negative subscript
      {"[-a]", 0},
      {"[print]", 1},   // a keyword
      {"[prxnt]", 0},
      {"[\\n$xx]", 0},  // no glob named xx
      {"->[x]", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(guess(c.text, kind::pattern), c.want) << c.text;
}

TEST_F(InterpSubscript, KnownLongerVariableNameMakesASubscript) {
  EXPECT_EQ(guess("[\\n$xx]", kind::pattern), 0);
  gv_lookup("xx", LOOKUP_ADD, SVt_PV);
  EXPECT_EQ(guess("[\\n$xx]", kind::pattern), 1);
  // the look at the name leaves the interpolation state alone
  set_text("[\\n$xx]", kind::pattern);
  TN_lexer_state = lxs::INTERPCODE;
  TN_fake_bracket = 0;
  lex_guess_subscript(0);
  EXPECT_EQ(TN_lexer_state, lxs::INTERPCODE);
}

}  // namespace
