// Whole token streams through the dispatcher and its neighbours (words,
// scanners, interpolation), and the format paths of the dispatcher.
#include <string>
#include <vector>

#include "tests/unit/toke_fixture.h"

namespace {

constexpr int32_t O = xp::OPERATOR;
constexpr int32_t T = xp::TERM;

// The tokens field does two jobs: it is the expected result, and the number of names in it sets
// how many tokens are requested.
struct StreamCase {
  const char* text;
  int32_t expect;
  const char* tokens;  // the first tokens, space-separated names
};

// Counts the blanks and adds one, so "'$' WORD MULOP THING" has 3 blanks and gives 4. The names
// must be parted by single blanks, since a doubled blank would ask for one token too many.
int token_count(const std::string& names) {
  int n = 1;
  for (char c : names) n += c == ' ';
  return n;
}

// Both range rows give DOTDOT, so the names cannot tell two dots from three; StreamValues checks
// the value for that. The brace rows show a ';' that the text lacks, placed before the closing
// '}'.
const StreamCase kStreams[] = {
    {"$x->[0]", T, "'$' WORD ARROW '[' THING ']'"},
    {"$obj->meth;", T, "'$' WORD ARROW METHOD '(' ')' ';'"},
    {"$obj->$m(1)", T, "'$' WORD ARROW '$' WORD '(' THING ')'"},
    {"1..2", T, "THING DOTDOT THING"},
    {"1...2", T, "THING DOTDOT THING"},
    {"$x += 1", T, "'$' WORD ASSIGNOP THING"},
    {"$x ||= 1", T, "'$' WORD ASSIGNOP THING"},
    {"-e 'f'", T, "UNIOP THING"},
    {"$x x3", T, "'$' WORD MULOP THING"},
    {"{ a => 1 }", xp::STATE, "HASHBRACK WORD ',' THING ';' '}'"},
    {"/ab/", T, "PMFUNC '(' THING ')'"},
    {"$a % $b", T, "'$' WORD MULOP '$' WORD"},
    {"%h", T, "'%' WORD"},
    {"$h{key}", T, "'$' WORD '{' WORD ';' '}'"},
    {"\"a\"", T, "THING"},
};

TEST_F(TokeTest, TokenStreams) {
  for (const StreamCase& c : kStreams) {
    SCOPED_TRACE(c.text);
    at(c.text, c.expect);
    std::vector<std::pair<int32_t, parse_cell>> toks;
    // Lexing stops at the last name listed, so text after that point in a row is not checked.
    TOKE_RUN(toks = lex_all(token_count(c.tokens)));
    EXPECT_EQ(token_names(toks), c.tokens);
  }
}

TEST_F(TokeTest, StreamValues) {
  at("$x ||= 1", T);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(3));
  ASSERT_EQ(toks.size(), 3u);
  // The token is the same ASSIGNOP that "+=" gives; the operator itself travels in the value.
  EXPECT_EQ(toks[2].second.ival, OP_orassign);

  at("1...2", T);
  TOKE_RUN(toks = lex_all(2));
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_EQ(toks[1].second.ival, 128);

  at("-e 'f'", T);
  TOKE_RUN(toks = lex_all(1));
  ASSERT_EQ(toks.size(), 1u);
  EXPECT_EQ(toks[0].second.ival, OP_ftis);
}

TEST_F(TokeTest, PrintHandleBeforeAString) {
  at("print $fh \"x\";", xp::STATE);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(2));
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_EQ(token_names(toks), "LSTOP '$'");
  // Two tokens have been taken, LSTOP and '$', so the choice between handle and operand is made
  // with the sigil, before the name is delivered.
  EXPECT_EQ(TN_lexer_expect, T);

  at("print $x eq 1;", xp::STATE);
  TOKE_RUN(toks = lex_all(2));
  ASSERT_EQ(toks.size(), 2u);
  EXPECT_EQ(TN_lexer_expect, O);
}

TEST_F(TokeTest, DotAloneOnALineEndsTheFormat) {
  at("x\n.\n", O);
  // Stands in for the format body that is already open; the depth falling back to 0 shows that the
  // dot closes it.
  lex_bracket_push(xp::STATE);
  TN_format_bracket = 1;
  // Offset 2 is the dot in "x\n.\n". The one dot gives two tokens, ';' and then '}', and leaves
  // the cursor at 3, just past it.
  TN_lexer_cursor = 2;
  TN_line_start = 2;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, ';');
  EXPECT_EQ(TN_format_bracket, 0);
  EXPECT_EQ(TN_bracket_depth, 0);
  EXPECT_EQ(TN_lexer_expect, xp::STATE);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, '}');
  EXPECT_EQ(TN_lexer_cursor, 3);
}

TEST_F(TokeTest, EqualsAfterFormatNameOpensItsBody) {
  at("= \n", O);
  TN_format_bracket = 1;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  // Cleared before the ASSERT below, which leaves the test at once on failure and would skip a
  // later reset.
  TN_format_bracket = 0;
  EXPECT_EQ(t, '{');
  ASSERT_EQ(TN_bracket_depth, 1);
  EXPECT_EQ(TN_bracket_stack[0], xp::STATE);
  EXPECT_EQ(TN_lexer_expect, xp::STATE);
  EXPECT_EQ(TN_lexer_cursor, 1);

  at("= 1", O);  // something on the line: an assignment
  TN_format_bracket = 1;
  TOKE_RUN(t = yylex());
  TN_format_bracket = 0;
  EXPECT_EQ(t, tok::ASSIGNOP);
}

TEST_F(TokeTest, BraceInAFormatArgumentLineIsADoBlock) {
  at("{ 1 }", T);
  TN_format_bracket = 1;
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  TN_format_bracket = 0;
  EXPECT_EQ(t, tok::DO);
  // The brace is not consumed and no bracket is pushed. DO is slipped in ahead of it, and the next
  // call meets the '{' with a block expected.
  EXPECT_EQ(TN_lexer_cursor, 0);
  EXPECT_EQ(TN_lexer_expect, xp::TERMBLOCK);
  EXPECT_EQ(TN_bracket_depth, 0);
}

TEST_F(TokeTest, FormatArgumentsWithoutCommas) {
  for (const char* text : {"\"a\"", "$x"}) {
    SCOPED_TRACE(text);
    at(text, O);
    TN_format_bracket = 1;
    lex_bracket_push(xp::STATE);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    // A term where an operator is expected makes the lexer supply the missing comma itself.
    EXPECT_EQ(t, ',');
    EXPECT_EQ(TN_lexer_expect, T);
    EXPECT_EQ(TN_lexer_cursor, 0);  // the term is lexed at the next call
    TN_format_bracket = 0;
  }
}

TEST_F(TokeTest, PictureLinesEndLikeAClosingBrace) {
  at(".\n", O);
  lex_bracket_push(xp::STATE);
  TN_format_bracket = 1;
  TN_lexer_state = lxs::PICTURELINES;
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(2));
  EXPECT_EQ(token_names(toks), "';' '}'");
  EXPECT_EQ(TN_format_bracket, 0);
  EXPECT_EQ(TN_bracket_depth, 0);
  EXPECT_EQ(TN_lexer_cursor, 1);
}

TEST_F(TokeTest, PictureLineWithFieldsIsFollowedByItsArguments) {
  at("@<<<\n$x\n.\n", O);
  lex_bracket_push(xp::STATE);
  TN_format_bracket = 1;
  TN_lexer_state = lxs::PICTURELINES;
  std::vector<std::pair<int32_t, parse_cell>> toks;
  // A picture line with a field takes the next line as its arguments, so "$x" follows the comma.
  // Six tokens stop before the closing dot.
  TOKE_RUN(toks = lex_all(6));
  EXPECT_EQ(token_names(toks), "';' LSTOP THING ',' '$' WORD");
  TN_format_bracket = 0;
}

}  // namespace
