// Brackets: the brace guess (block or anonymous hash), the bracket stack,
// closing braces as `;` `}`, and parentheses after named operators.
#include <algorithm>
#include <string>
#include <vector>

#include "compiler/parser.h"
#include "values/gv.h"
#include "tests/unit/toke_fixture.h"

namespace {

// Each test loads a text with a chosen expectation, calls yylex and compares the token with the
// lexer's globals. An opening bracket pushes the expectation that its closer will bring back, so
// the stack slot, the depth and the current expectation are checked together. A closing brace
// takes two calls: the first returns ';' and the second the queued '}'. Tests that begin in the
// middle of a construct set positions, state or stack by hand after loading the text, in place of
// the tokens that would have come before.
constexpr int32_t O = xp::OPERATOR;
constexpr int32_t T = xp::TERM;

// The guess rests on the first item and what follows it. An empty pair, or a string or word before
// `=>`, makes a hash. Before a comma a string or a capitalized word still does, but a lower-case
// word such as foo makes a block, since it may be a function call. A variable or a number as the
// first item also gives a block.
TEST_F(TokeTest, BraceAfterAStatementStartIsGuessed) {
  const struct {
    const char* text;
    int32_t token;
  } cases[] = {
      {"{}", tok::HASHBRACK},
      {"{ \n }", tok::HASHBRACK},
      {"{ a => 1 }", tok::HASHBRACK},
      {"{ foo => 1 }", tok::HASHBRACK},
      {"{ 'a', 1 }", tok::HASHBRACK},
      {"{ \"a\\\"b\", 1 }", tok::HASHBRACK},
      {"{ `a`, 1 }", tok::HASHBRACK},
      {"{ Foo, 1 }", tok::HASHBRACK},
      {"{ q(a), 1 }", tok::HASHBRACK},
      {"{ qq{a{b}c}, 1 }", tok::HASHBRACK},
      {"{ qx /a\\/b/ => 1 }", tok::HASHBRACK},
      {"{ 'a' => 1 }", tok::HASHBRACK},
      {"{ foo, 1 }", '{'},
      {"{ foo; }", '{'},
      {"{ Foo; }", '{'},
      {"{ $x, 1 }", '{'},
      {"{ 1, 2 }", '{'},
      {"{ qux, 1 }", '{'},  // a q that starts no construct: "qu" is the item
      {"{ print 1 }", '{'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, xp::STATE);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(token_name(t), token_name(c.token));
    // The depth is asserted because the checks below read slot 0.
    ASSERT_EQ(TN_bracket_depth, 1);
    // A block begins with a statement and is followed by one, so both values are STATE. A hash
    // begins with a term, and once closed it is itself a term, so an operator comes next.
    if (t == '{') {
      EXPECT_EQ(TN_bracket_stack[0], xp::STATE);
      EXPECT_EQ(TN_lexer_expect, xp::STATE);
    } else {
      EXPECT_EQ(TN_bracket_stack[0], O);
      EXPECT_EQ(TN_lexer_expect, T);
    }
  }
}

TEST_F(TokeTest, BraceByExpectation) {
  const struct {
    int32_t expect;
    int32_t token;
    int32_t pushed;
    int32_t after;
  } cases[] = {
      {xp::BLOCK, '{', xp::STATE, xp::STATE},
      {xp::TERMBLOCK, '{', O, xp::STATE},
      {T, tok::HASHBRACK, O, T},
      {xp::REF, '{', O, T},  // a dereference block
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    at("{ a => 1 }", c.expect);
    // The dereference case needs a variable inside the braces, so this second load replaces the
    // common text.
    if (c.expect == xp::REF) at("{ $x }", c.expect);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(token_name(t), token_name(c.token));
    ASSERT_EQ(TN_bracket_depth, 1);
    EXPECT_EQ(TN_bracket_stack[0], c.pushed);
    EXPECT_EQ(TN_lexer_expect, c.after);
  }
}

// The two blanks stand for a list operator's word. With the token start equal to the last list
// operator position, the lexer takes the brace as that operator's first argument and pushes TERM,
// where the plain TERM case above pushes OPERATOR.
TEST_F(TokeTest, BraceAfterAListOperatorRestoresTerm) {
  at("  { a => 1 }", T);
  TN_lexer_token_start = 0;
  TN_last_listop_pos = 0;
  TN_lexer_cursor = 2;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::HASHBRACK);
  EXPECT_EQ(TN_bracket_stack[0], T);
}

TEST_F(TokeTest, OpeningBraceCarriesTheLine) {
  at("{ foo; }", xp::BLOCK);
  // Two different lines show which one the token carries: the current line, 12, and not the
  // construct line, 3.
  TN_compiling_stmt.line = 12;
  TN_construct_line = 3;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '{');
  EXPECT_EQ(TN_token_value.ival, 12);
  EXPECT_EQ(TN_lexer_cursor, 1);
  EXPECT_EQ(TN_construct_line, NO_LINE);  // white space after the brace

  at("{foo; }", xp::BLOCK);
  // The first half cleared this value, so it is set again; with no white space after the brace it
  // has to survive.
  TN_construct_line = 3;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(TN_construct_line, 3u);
}

TEST_F(TokeTest, ClosingBraceIsSemicolonThenBrace) {
  at("{}", xp::BLOCK);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(3));
  EXPECT_EQ(token_names(toks), "'{' ';' '}'");
  EXPECT_EQ(TN_bracket_depth, 0);
}

TEST_F(TokeTest, ClosingBraceRestoresThePushedExpectation) {
  at("{}", xp::TERMBLOCK);
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  ASSERT_EQ(t, '{');
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, ';');
  // The expectation is already restored when ';' is returned, and the queued '}' leaves it alone.
  EXPECT_EQ(TN_lexer_expect, O);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '}');
  EXPECT_EQ(TN_lexer_expect, O);
}

TEST_F(TokeTest, SubscriptWordBetweenBracesIsQuoted) {
  const struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"{foo}", "'{' WORD ';' '}'"},
      {"{ -foo }", "'{' '-' WORD ';' '}'"},
      {"{ foo_1\t}", "'{' WORD ';' '}'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, O);
    std::vector<std::pair<int32_t, parse_cell>> toks;
    const std::string want = c.tokens;
    // Token names are joined by single blanks, so three blanks mean four tokens to read.
    const int n = static_cast<int>(std::count(want.begin(), want.end(), ' ')) + 1;
    TOKE_RUN(toks = lex_all(n));
    EXPECT_EQ(token_names(toks), want);
    ASSERT_GE(toks.size(), 2u);
    // The word stands just before the final ';' and '}', so it is third from the end with or
    // without a leading minus: index 1 of 4, or index 2 of 5.
    OP* word = toks[toks.size() - 3].second.opval;
    ASSERT_NE(word, nullptr);
    EXPECT_STRNE(sv_PV(static_cast<SVOP*>(word)->sv), "");
  }
  // anything more than one word between the braces is code
  for (const char* text : {"{foo bar}", "{foo::bar}", "{$foo}", "{ - }"}) {
    SCOPED_TRACE(text);
    at(text, O);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(t, '{');
    // An empty queue and a cursor just past the brace show that looking ahead for a single word
    // left no trace.
    EXPECT_EQ(TN_queue_count, 0);
    EXPECT_EQ(TN_lexer_cursor, 1);
  }
}

TEST_F(TokeTest, UnmatchedClosersAreReportedAndLexingGoesOn) {
  for (const char* text : {"]", "}"}) {
    SCOPED_TRACE(text);
    at(text, O);
    // The two error counters are added up, so the test holds whichever of them records the report.
    const int32_t errors = TN_parse_syntax_errors + TN_compile_error_count;
    int32_t t = 0;
    std::string err;
    TOKE_RUN_ERR(t = yylex(), err);
    // An unmatched '}' still goes through its two-token form, so ';' comes first.
    EXPECT_EQ(t, text[0] == ']' ? ']' : ';');
    EXPECT_EQ(TN_bracket_depth, 0);
    EXPECT_GT(TN_parse_syntax_errors + TN_compile_error_count, errors);
  }
}

TEST_F(TokeTest, BracketStackGrowsForSquareBracketsToo) {
  // 300 '[' then a '}' that closes a '[': the stack covers every level
  const std::string text = std::string(300, '[') + "}" + std::string(299, ']');
  at(text, T);
  for (int i = 0; i < 300; ++i) {
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    ASSERT_EQ(t, '[');
  }
  EXPECT_EQ(TN_bracket_depth, 300);
  EXPECT_GE(TN_bracket_stack_size, 300);
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  // This '}' pops the innermost '[' and leaves 299 levels for the square closers that follow.
  EXPECT_EQ(t, ';');
  EXPECT_EQ(TN_lexer_expect, O);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '}');
  for (int i = 0; i < 299; ++i) {
    TOKE_RUN(t = yylex());
    ASSERT_EQ(t, ']');
  }
  EXPECT_EQ(TN_bracket_depth, 0);
}

TEST_F(TokeTest, DeepBlocksGrowTheStack) {
  const std::string text = std::string(250, '{') + std::string(250, '}');
  at(text, xp::BLOCK);
  for (int i = 0; i < 250; ++i) {
    // After '{' the lexer expects a statement and would guess again. The innermost brace is
    // directly followed by '}', which the guess takes for an empty hash, so BLOCK is forced on
    // every round.
    TN_lexer_expect = xp::BLOCK;
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    ASSERT_EQ(t, '{');
  }
  EXPECT_EQ(TN_bracket_depth, 250);
  for (int i = 0; i < 250; ++i) {
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    ASSERT_EQ(t, ';');
    TOKE_RUN(t = yylex());
    ASSERT_EQ(t, '}');
    ASSERT_EQ(TN_lexer_expect, xp::STATE);
  }
  EXPECT_EQ(TN_bracket_depth, 0);
}

TEST_F(TokeTest, ClosingParenthesisBeforeABlockExpectsBlock) {
  at(") \n {", O);
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, ')');
  EXPECT_EQ(TN_lexer_expect, xp::BLOCK);
  // The parenthesis, a blank, the newline and another blank make 4: the lexer has skipped ahead to
  // the brace to choose BLOCK.
  EXPECT_EQ(TN_lexer_cursor, 4);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '{');
  EXPECT_EQ(TN_bracket_stack[0], xp::STATE);

  at(") + 1", T);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, ')');
  EXPECT_EQ(TN_lexer_expect, O);
}

TEST_F(TokeTest, ParenthesisAfterANamedOperatorBelongsToIt) {
  at("   (1)", O);
  TN_lexer_token_start = 1;
  // Token start and last unary operator position agree, which marks the preceding word as a named
  // operator. The parenthesis then holds that operator's arguments, and the start stays at 1.
  TN_last_uniop_pos = 1;
  TN_lexer_cursor = 3;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '(');
  EXPECT_EQ(TN_lexer_token_start, 1);
  EXPECT_EQ(TN_lexer_expect, O);  // unchanged

  // Without the operator before it, the same parenthesis moves the expectation to TERM.
  at("(1)", O);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '(');
  EXPECT_EQ(TN_lexer_expect, T);
}

// What follows the bracket decides: another subscript or an arrow to one keeps the lexer in code,
// and other text such as x closes the interpolated expression.
TEST_F(TokeTest, SquareBracketEndsAnInterpolatedSubscript) {
  const struct {
    const char* text;
    int32_t state;
  } cases[] = {
      {"]x", lxs::INTERPCLOSE},
      {"][1]", lxs::INTERPCODE},
      {"]{a}", lxs::INTERPCODE},
      {"]->[1]", lxs::INTERPCODE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, O);
    TN_lexer_state = lxs::INTERPCODE;
    // The pushed entry plays the opening bracket, so the closer is not reported as unmatched.
    lex_bracket_push(O);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(t, ']');
    EXPECT_EQ(TN_lexer_state, c.state);
  }
}

// The new state is held back while '}' is queued and takes effect when that token is delivered. An
// arrow gives INTERPSUBSCRIPT here, unlike after ']', where the state stays INTERPCODE.
TEST_F(TokeTest, ClosingBraceEndsAnInterpolatedSubscript) {
  const struct {
    const char* text;
    int32_t state;
  } cases[] = {
      {"}x", lxs::INTERPCLOSE},
      {"}[1]", lxs::INTERPCODE},
      {"}->[1]", lxs::INTERPSUBSCRIPT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, O);
    TN_lexer_state = lxs::INTERPCODE;
    lex_bracket_push(O);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(t, ';');
    EXPECT_EQ(TN_deferred_state, c.state);  // the queued '}' comes first
    TOKE_RUN(t = yylex());
    EXPECT_EQ(t, '}');
    EXPECT_EQ(TN_lexer_state, c.state);
  }
}

TEST_F(TokeTest, FakeBraceOfAVariableNameMakesNoToken) {
  // ${name[...]}: the scanner's brace closes without a token
  at("}+1", O);
  lex_bracket_push(O);  // the brace the name scanner opened
  // The count matches the depth after the push, which marks that brace as the scanner's own. The
  // closer is swallowed and the same call goes on to return the plus sign.
  TN_fake_bracket = 1;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::ADDOP);
  EXPECT_EQ(TN_fake_bracket, 0);
  EXPECT_EQ(TN_bracket_depth, 0);
}

}  // namespace
