// The reduction actions that touch only the parser's and tokenizer's own
// state (the others build ops through the constructors).
#include "tests/unit/parse_fixture.h"

namespace {

// Runs the action of rule on the given right-side values.
parse_cell run_rule(int32_t rule, std::vector<parse_cell> rhs) {
  EXPECT_EQ(static_cast<size_t>(TN_parse_rule_length[rule]), rhs.size()) << rule;
  std::vector<parse_cell> stack(1 + rhs.size());
  for (size_t i = 0; i < rhs.size(); ++i) stack[i + 1] = rhs[i];
  TN_parse_result = rhs.empty() ? parse_cell{} : rhs[0];
  parse_reduce_action(rule, &stack.back());
  return TN_parse_result;
}

parse_cell cell(int32_t v) {
  parse_cell c{};
  c.ival = v;
  return c;
}

TEST_F(ParseFixture, TheFirstReductionDecidesTheTraceAndExpectsAStatement) {
  for (uint32_t flags : {0u, dbg::p}) {
    TN_debug_flags = flags;
    yydebug = 5;
    TN_lexer_expect = xp::OPERATOR;
    run_rule(1, {});
    EXPECT_EQ(yydebug, flags ? 1 : 0);
    EXPECT_EQ(TN_lexer_expect, xp::STATE);
  }
  yydebug = 0;
}

TEST_F(ParseFixture, AnEmptyStatementWithoutALabelIsNothing) {
  const uint32_t saved = TN_construct_line;
  TN_construct_line = 7;
  TN_lexer_expect = xp::OPERATOR;
  parse_cell label{};
  label.pval = nullptr;
  EXPECT_EQ(run_rule(12, {label, cell(';')}).opval, nullptr);
  EXPECT_EQ(TN_construct_line, NO_LINE);
  EXPECT_EQ(TN_lexer_expect, xp::STATE);
  TN_construct_line = saved;
}

TEST_F(ParseFixture, ValueOnlyRules) {
  // A sub declaration's body ';' is nothing and expects a statement.
  TN_lexer_expect = xp::OPERATOR;
  EXPECT_EQ(run_rule(61, {cell(';')}).opval, nullptr);
  EXPECT_EQ(TN_lexer_expect, xp::STATE);
  // local is 0, my is 1.
  EXPECT_EQ(run_rule(164, {cell(0)}).ival, 0);
  EXPECT_EQ(run_rule(165, {cell(0)}).ival, 1);
  // Empty rules whose value is used are null.
  for (int32_t r : {7, 21, 26, 35, 44, 52, 58, 159, 161})
    EXPECT_EQ(run_rule(r, {}).opval, nullptr) << r;
  // Unary plus is its operand.
  EXPECT_EQ(run_rule(98, {cell('+'), cell(42)}).ival, 42);
}

}  // namespace

// Empty rules leave an empty cell that later rules read as an op or a
// text: every bit of it must be zero, whichever compiler built it.
TEST(ParseCell, AnEmptyCellReadsAsANullOpAndANullText) {
  parse_cell c{};
  EXPECT_EQ(c.opval, nullptr);
  EXPECT_EQ(c.pval, nullptr);
  parse_cell d = parse_cell{};
  EXPECT_EQ(d.opval, nullptr);
}
