// The dispatcher's operator table, file tests, `->`, quotes and numbers.
#include <string>
#include <vector>

#include "core/debug.h"
#include "tests/unit/toke_fixture.h"

namespace {

// Most tests load a short text, set what the parser expects next, call yylex once and check the
// token, its value, the cursor and the new expectation. The operator and file-test tables feed
// loops over that pattern, and other tests read several tokens to reach those the lexer has
// queued. Warning and trace tests capture the error text as well, and set global switches, lines
// or positions after loading where the context matters. The expectation is central, because the
// same characters can mean different tokens: `++` is POSTINC after a term and PREINC before one.
struct OpCase {
  const char* text;
  int32_t expect;   // expectation before the token
  int32_t token;
  int32_t value;    // -1: not checked
  int32_t length;   // characters consumed
  int32_t after;    // expectation after the token
};

constexpr int32_t O = xp::OPERATOR;
constexpr int32_t T = xp::TERM;

// The longest operator wins, so `<=>` consumes 3 characters, `<=` 2 and `<` 1. An assignment form
// carries the operation it combines with, so `+=` has OP_add, while plain `=` carries 0. Two and
// three dots share a token and differ in value, 0 against 128. In `x3=` just the x is taken,
// because the equals sign does not directly follow it.
const OpCase kOperators[] = {
    {"!= 1", O, tok::EQOP, OP_ne, 2, T},
    {"!~ 1", O, tok::MATCHOP, OP_not, 2, T},
    {"! 1", T, '!', -1, 1, T},
    {"% 2", O, tok::MULOP, OP_modulo, 1, T},
    {"%= 2", O, tok::ASSIGNOP, OP_modulo, 2, T},
    {"&& 1", O, tok::ANDAND, -1, 2, T},
    {"&&= 1", O, tok::ASSIGNOP, OP_andassign, 3, T},
    {"& 1", O, tok::BITANDOP, OP_bit_and, 1, T},
    {"&= 1", O, tok::ASSIGNOP, OP_bit_and, 2, T},
    {"** 2", O, tok::POWOP, OP_pow, 2, T},
    {"**= 2", O, tok::ASSIGNOP, OP_pow, 3, T},
    {"* 2", O, tok::MULOP, OP_multiply, 1, T},
    {"*= 2", O, tok::ASSIGNOP, OP_multiply, 2, T},
    {"++;", O, tok::POSTINC, -1, 2, O},
    {"++$x", T, tok::PREINC, -1, 2, T},
    {"+ 1", O, tok::ADDOP, OP_add, 1, T},
    {"+= 1", O, tok::ASSIGNOP, OP_add, 2, T},
    {", 1", O, ',', -1, 1, T},
    {"~1", T, '~', -1, 1, T},
    {"--;", O, tok::POSTDEC, -1, 2, O},
    {"--$x", T, tok::PREDEC, -1, 2, T},
    {"- 1", O, tok::ADDOP, OP_subtract, 1, T},
    {"-= 1", O, tok::ASSIGNOP, OP_subtract, 2, T},
    {"... 2", O, tok::DOTDOT, 128, 3, T},
    {".. 2", O, tok::DOTDOT, 0, 2, T},
    {". 2", O, tok::ADDOP, OP_concat, 1, T},
    {".= 2", O, tok::ASSIGNOP, OP_concat, 2, T},
    {"/ 2", O, tok::MULOP, OP_divide, 1, T},
    {"/= 2", O, tok::ASSIGNOP, OP_divide, 2, T},
    {"? 1 : 2", O, '?', -1, 1, T},
    {": 2", O, ':', -1, 1, T},
    {"; 2", O, ';', -1, 1, T},
    {"<< 2", O, tok::SHIFTOP, OP_left_shift, 2, T},
    {"<<= 2", O, tok::ASSIGNOP, OP_left_shift, 3, T},
    {"<=> 2", O, tok::EQOP, OP_ncmp, 3, T},
    {"<= 2", O, tok::RELOP, OP_le, 2, T},
    {"< 2", O, tok::RELOP, OP_lt, 1, T},
    {"== 2", O, tok::EQOP, OP_eq, 2, T},
    {"=> 2", O, ',', -1, 2, T},
    {"=~ 2", O, tok::MATCHOP, OP_match, 2, T},
    {"= 2", O, tok::ASSIGNOP, 0, 1, T},
    {">> 2", O, tok::SHIFTOP, OP_right_shift, 2, T},
    {">>= 2", O, tok::ASSIGNOP, OP_right_shift, 3, T},
    {">= 2", O, tok::RELOP, OP_ge, 2, T},
    {"> 2", O, tok::RELOP, OP_gt, 1, T},
    {"^ 2", O, tok::BITOROP, OP_bit_xor, 1, T},
    {"^= 2", O, tok::ASSIGNOP, OP_bit_xor, 2, T},
    {"|| 2", O, tok::OROR, -1, 2, T},
    {"||= 2", O, tok::ASSIGNOP, OP_orassign, 3, T},
    {"| 2", O, tok::BITOROP, OP_bit_or, 1, T},
    {"|= 2", O, tok::ASSIGNOP, OP_bit_or, 2, T},
    {"x3", O, tok::MULOP, OP_repeat, 1, T},
    {"x3=", O, tok::MULOP, OP_repeat, 1, T},
    {"\\$x", T, tok::REFGEN, -1, 1, T},
    {"[1]", T, '[', -1, 1, T},
};

TEST_F(TokeTest, OperatorTable) {
  for (const OpCase& c : kOperators) {
    SCOPED_TRACE(c.text);
    at(c.text, c.expect);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(token_name(t), token_name(c.token));
    // The value is compared only where the table gives one, as a token without an operation may
    // leave this field meaningless. Zero is a real value, used by `=` and `..`.
    if (c.value >= 0) {
      EXPECT_EQ(TN_token_value.ival, c.value);
    }
    // Each text is loaded from position 0, so the cursor equals the number of characters consumed.
    EXPECT_EQ(TN_lexer_cursor, c.length);
    EXPECT_EQ(TN_lexer_expect, c.after);
  }
}

TEST_F(TokeTest, LeadingBlanksAreSkippedBeforeTheToken) {
  at(" \t\f\r\v== 1", O);
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::EQOP);
  // Five blank characters and the two of `==` make 7.
  EXPECT_EQ(TN_lexer_cursor, 7);
  // the token start is where the call began, before the blanks
  EXPECT_EQ(TN_lexer_token_start, 0);
}

TEST_F(TokeTest, PostIncrementNotesTheLine) {
  at("++;", O);
  TN_compiling_stmt.line = 7;
  // Starting from no line lets the first increment record its own, 7.
  TN_construct_line = NO_LINE;
  TOKE_RUN(yylex());
  EXPECT_EQ(TN_construct_line, 7u);
  // a later, higher line does not raise it
  TN_compiling_stmt.line = 9;
  TOKE_RUN(yylex());  // ';'
  EXPECT_EQ(TN_construct_line, 7u);
}

TEST_F(TokeTest, ArrowBeforeSubscriptOrVariableMethod) {
  at("->[0]", O);
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::ARROW);
  // The expectation stays OPERATOR so that the bracket is read as a subscript and not as an
  // anonymous array.
  EXPECT_EQ(TN_lexer_expect, O);
  EXPECT_EQ(TN_lexer_cursor, 2);

  at("->  $m", O);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::ARROW);
  EXPECT_EQ(TN_lexer_expect, T);
  // The arrow takes 2 characters and the two blanks are skipped too, leaving the cursor on the
  // variable.
  EXPECT_EQ(TN_lexer_cursor, 4);
}

TEST_F(TokeTest, ArrowQueuesTheMethodName) {
  at("->meth(1);", O);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  // The arrow call looks ahead and queues the name, so METHOD comes from the queue on the second
  // call and normal scanning resumes at the parenthesis.
  TOKE_RUN(toks = lex_all(4));
  ASSERT_GE(toks.size(), 3u);
  EXPECT_EQ(token_names(toks), "ARROW METHOD '(' THING");
  OP* name = toks[1].second.opval;
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->type, OP_const);
  EXPECT_STREQ(sv_PV(static_cast<SVOP*>(name)->sv), "meth");
}

// Pairs the letter after the minus with the operation that the UNIOP token must carry.
struct FileTestCase {
  char letter;
  int32_t op;
};

// Case matters: r, w, x and o test with the effective user or group, their capitals with the real
// one, and pairs such as s and S (size and socket) are unrelated.
const FileTestCase kFileTests[] = {
    {'r', OP_fteread}, {'w', OP_ftewrite}, {'x', OP_fteexec}, {'o', OP_fteowned},
    {'R', OP_ftrread}, {'W', OP_ftrwrite}, {'X', OP_ftrexec}, {'O', OP_ftrowned},
    {'e', OP_ftis},    {'z', OP_ftzero},   {'s', OP_ftsize},  {'f', OP_ftfile},
    {'d', OP_ftdir},   {'l', OP_ftlink},   {'p', OP_ftpipe},  {'S', OP_ftsock},
    {'b', OP_ftblk},   {'c', OP_ftchr},    {'t', OP_fttty},   {'u', OP_ftsuid},
    {'g', OP_ftsgid},  {'k', OP_ftsvtx},   {'T', OP_fttext},  {'B', OP_ftbinary},
    {'M', OP_ftmtime}, {'A', OP_ftatime},  {'C', OP_ftctime},
};

TEST_F(TokeTest, FileTestsInEveryExpectation) {
  for (const FileTestCase& c : kFileTests) {
    // A file test is recognized even where an operator is expected, so there the minus is not
    // taken for subtraction.
    for (const int32_t expect : {T, O}) {
      const std::string text = std::string(" -") + c.letter + " \t$f";
      SCOPED_TRACE(text);
      at(text, expect);
      int32_t t = 0;
      TOKE_RUN(t = yylex());
      EXPECT_EQ(t, tok::UNIOP);
      EXPECT_EQ(TN_token_value.ival, c.op);
      // The last operator type is OP_fteread for every letter; the letter's own operation travels
      // in the token value alone.
      EXPECT_EQ(TN_last_op_type, OP_fteread);
      // The position is where the call began, before the leading blank, and not that of the minus
      // at 1.
      EXPECT_EQ(TN_last_uniop_pos, 0);
      EXPECT_EQ(TN_lexer_expect, T);
      EXPECT_EQ(TN_lexer_cursor, 5);  // past the blanks, at the $
    }
  }
}

TEST_F(TokeTest, AgeFileTestsCreateTheStartTimeScalar) {
  at("-M $f", T);
  TOKE_RUN(yylex());
  // The name is the single character control-T, the internal form of `$^T`, against which file
  // ages are measured. The lookup does not ask for creation, so the variable has to come from
  // lexing -M.
  GV* gv = gv_lookup("\024", 0, SVt_PV);
  ASSERT_NE(gv, nullptr);
  EXPECT_NE(sv_gv(gv)->GP->SV, nullptr);
}

TEST_F(TokeTest, UnknownFileTestDies) {
  at("-q $f", T);
  TOKE_DIES(yylex(), "Unrecognized file test: -q");
}

TEST_F(TokeTest, FileTestLetterBeforeFatCommaIsAWord) {
  at("-e => 1", T);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(3));
  ASSERT_EQ(toks.size(), 3u);
  // The fat comma quotes the word before it, so the minus becomes a separate token and e a plain
  // word.
  EXPECT_EQ(token_names(toks), "'-' WORD ','");
  OP* word = toks[1].second.opval;
  ASSERT_NE(word, nullptr);
  EXPECT_STREQ(sv_PV(static_cast<SVOP*>(word)->sv), "e");
}

// A file-test letter must stand alone. A following letter or digit makes it part of a longer word,
// and the minus is then lexed as subtraction.
TEST_F(TokeTest, MinusBeforeALongerWordIsNoFileTest) {
  at("-ex", O);
  int32_t t = 0;
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::ADDOP);
  EXPECT_EQ(TN_token_value.ival, OP_subtract);
  at("-e1", O);
  TOKE_RUN(t = yylex());
  EXPECT_EQ(t, tok::ADDOP);
}

// The code is always three octal digits, so 0x01 prints as 001. Bytes above 0x7f must be treated
// as unsigned: 0x80 is 128, or 200 in octal, and a sign-extended value would print differently.
TEST_F(TokeTest, UnrecognizedBytesDieWithTheirOctalCode) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"\x80", "Unrecognized character \\200"},
      {"\x01", "Unrecognized character \\001"},
      {"\x7f", "Unrecognized character \\177"},
      {"\xff", "Unrecognized character \\377"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    at(c.text, xp::STATE);
    TOKE_DIES(yylex(), c.message);
  }
}

TEST_F(TokeTest, ReversedAssignmentWarns) {
  TN_warnings_on = true;
  // The blank after the minus suggests a mistyped `-=`; `=-1` below is an ordinary assignment of a
  // negative number.
  at("=- 1", O);
  int32_t t = 0;
  std::string err;
  TOKE_RUN_ERR(t = yylex(), err);
  EXPECT_EQ(t, tok::ASSIGNOP);
  EXPECT_NE(err.find("Reversed -= operator"), std::string::npos) << err;

  at("=-1", O);  // no blank after the minus: no warning
  TOKE_RUN_ERR(yylex(), err);
  EXPECT_EQ(err, "");
}

TEST_F(TokeTest, AmpersandAtLineStartWarnsMissingSemicolon) {
  TN_warnings_on = true;
  at("1\n&foo", O);
  TN_compiling_stmt.line = 2;
  // Position 2 is just after the newline, so the ampersand opens the second line.
  TN_lexer_cursor = 2;
  int32_t t = 0;
  std::string err;
  TOKE_RUN_ERR(t = yylex(), err);
  EXPECT_EQ(t, tok::BITANDOP);
  EXPECT_NE(err.find("Semicolon seems to be missing"), std::string::npos) << err;
  // The warning names the line before, where the semicolon would belong, and the current line must
  // be back at 2 afterwards.
  EXPECT_NE(err.find("line 1"), std::string::npos) << err;
  EXPECT_EQ(TN_compiling_stmt.line, 2u);
}

TEST_F(TokeTest, BackslashDigitInsideAnInterpolationWarns) {
  TN_warnings_on = true;
  at("\\1", T);
  // The warning depends on being inside a substitution, which this global stands for. It is
  // cleared right after the call so that later lexing is not affected.
  TN_interp_op_type = OP_subst;
  int32_t t = 0;
  std::string err;
  TOKE_RUN_ERR(t = yylex(), err);
  TN_interp_op_type = 0;
  EXPECT_EQ(t, tok::REFGEN);
  EXPECT_NE(err.find("Can't use \\1 to mean $1 in expression"), std::string::npos) << err;
}

TEST_F(TokeTest, NumbersAreThings) {
  // Where a term is expected, a dot before a digit begins a number; where an operator is expected,
  // `. 2` in the table is concatenation.
  for (const char* text : {"12", ".5"}) {
    SCOPED_TRACE(text);
    at(text, T);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(t, tok::THING);
    ASSERT_NE(TN_token_value.opval, nullptr);
    EXPECT_EQ(TN_token_value.opval->type, OP_const);
    EXPECT_EQ(TN_lexer_expect, O);
  }
}

TEST_F(TokeTest, RepeatOperatorLeavesTheCountForTheNextToken) {
  at("x3;", O);
  std::vector<std::pair<int32_t, parse_cell>> toks;
  TOKE_RUN(toks = lex_all(2));
  EXPECT_EQ(token_names(toks), "MULOP THING");
}

// Text with nothing to interpolate is returned at once as a constant, and single quotes keep `$b`
// literal. A variable or an escape such as \t yields a FUNC token instead, and the lexer enters a
// state in which the pieces are read by later calls. Backticks take that route even for plain
// text.
TEST_F(TokeTest, QuotedStringsPickTheirOpType) {
  const struct {
    const char* text;
    int32_t token;
    int32_t op;  // value of a FUNC token
  } cases[] = {
      {"'a$b'", tok::THING, -1},
      {"\"ab\"", tok::THING, -1},
      {"\"a$b\"", tok::FUNC, OP_stringify},
      {"\"a\\tb\"", tok::FUNC, OP_stringify},
      {"`ls`", tok::FUNC, OP_backtick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, T);
    int32_t t = 0;
    TOKE_RUN(t = yylex());
    EXPECT_EQ(token_name(t), token_name(c.token));
    if (c.op >= 0) {
      EXPECT_EQ(TN_token_value.ival, c.op);
      EXPECT_EQ(TN_lexer_state, lxs::INTERPENTER);
    } else {
      ASSERT_NE(TN_token_value.opval, nullptr);
      EXPECT_EQ(TN_token_value.opval->type, OP_const);
      EXPECT_EQ(TN_lexer_expect, O);
    }
  }
}

TEST_F(TokeTest, PatternAfterANamedUnaryOperatorIsAmbiguousExceptAfterStudy) {
  const struct {
    const char* text;
    bool warns;
  } cases[] = {
      {" ord /x/;", true},
      {" study /x/;", false},
      {" studying /x/;", true},
  };
  // The third case shows that the exemption needs the whole word: studying merely begins with
  // study and still warns.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    at(c.text, T);
    // the previous token was the operator word, starting at 0
    TN_lexer_token_start = 0;
    // Equal positions tell the lexer that the word just read was a named unary operator.
    TN_last_uniop_pos = 0;
    // The cursor goes to the slash, which is position 5 for ord and 7 for study.
    TN_lexer_cursor = static_cast<lex_pos>(std::string(c.text).find('/'));
    int32_t t = 0;
    std::string err;
    // The token is PMFUNC either way; only the warning differs.
    TOKE_RUN_ERR(t = yylex(), err);
    EXPECT_EQ(t, tok::PMFUNC);
    EXPECT_EQ(err.find("without parens is ambiguous") != std::string::npos, c.warns) << err;
  }
}

TEST_F(TokeTest, UnterminatedStringDies) {
  at("\"abc", T);
  TOKE_DIES(yylex(), "Can't find string terminator '\"' anywhere before EOF");
}

TEST_F(TokeTest, TraceNamesTheExpectation) {
  const uint32_t saved = TN_debug_flags;
  TN_debug_flags |= dbg::p;
  at("== 1;", O);
  int32_t t = 0;
  std::string err;
  TOKE_RUN_ERR(t = yylex(), err);
  // The flags are global, so they are restored as soon as the traced call returns.
  TN_debug_flags = saved;
  EXPECT_EQ(t, tok::EQOP);
  // The whole text is compared, so a single call may write just this one line, with the
  // expectation by name and the source from the cursor onward.
  EXPECT_EQ(err, "### Tokener expecting OPERATOR at == 1;\n");
}

}  // namespace
