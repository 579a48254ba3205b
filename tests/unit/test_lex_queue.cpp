// The token queue: last in, first out, five slots, the deferred state.
#include "tests/unit/lexer_fixture.h"

namespace {

// Drives the lexer's pending-token stack without lexing real text. Tokens go in through
// lex_queue_push or lex_queue_token and come back from lex_queue_next in reverse order, with their
// values placed in TN_token_value. While tokens are pending the lexer state reads TOKENQUEUED, and
// the real state waits in TN_deferred_state until the queue is drained.
class LexQueue : public LexerFixture {};

parse_cell cell(int32_t v) {
  parse_cell c;
  c.opval = nullptr;
  c.ival = v;
  return c;
}

TEST_F(LexQueue, LastQueuedComesFirstAndStateReturnsWhenDrained) {
  start("x;");
  TN_lexer_state = lxs::INTERPCODE;
  TN_lexer_expect = xp::TERM;
  lex_queue_push(')', cell(1));
  EXPECT_EQ(TN_lexer_state, lxs::TOKENQUEUED);
  EXPECT_EQ(TN_deferred_state, lxs::INTERPCODE);
  EXPECT_EQ(TN_deferred_expect, xp::TERM);
  TN_lexer_expect = xp::OPERATOR;
  lex_queue_push('(', cell(2));
  // lex_queue_token takes just the token code, so the value must already stand in the slot at
  // TN_queue_count, which that call then makes pending.
  TN_queue_values[TN_queue_count].ival = 3;  // the caller's way: slot first
  lex_queue_token(tok::WORD);
  EXPECT_EQ(TN_deferred_expect, xp::TERM);  // saved once, when queueing began

  EXPECT_EQ(lex_queue_next(), tok::WORD);
  EXPECT_EQ(TN_token_value.ival, 3);
  EXPECT_EQ(lex_queue_next(), '(');
  EXPECT_EQ(TN_token_value.ival, 2);
  EXPECT_EQ(TN_lexer_state, lxs::TOKENQUEUED);
  EXPECT_EQ(lex_queue_next(), ')');
  EXPECT_EQ(TN_token_value.ival, 1);
  EXPECT_EQ(TN_queue_count, 0);
  EXPECT_EQ(TN_lexer_state, lxs::INTERPCODE);
  EXPECT_EQ(TN_lexer_expect, xp::TERM);
  EXPECT_EQ(TN_deferred_state, lxs::MAINCODE);
}

TEST_F(LexQueue, FivePendingTokensFitASixthPanics) {
  start("x;");
  for (int32_t i = 0; i < TOKEN_QUEUE_SIZE; ++i) lex_queue_push(tok::WORD, cell(i));
  EXPECT_EQ(TN_queue_count, 5);
  // Neither refusal may count its token: the count is still 5 afterwards, and the values then come
  // out intact as 4, 3, 2, 1, 0.
  EXPECT_EQ(die_text([] { lex_queue_token(','); }), "panic: token queue overflow");
  EXPECT_EQ(die_text([] { lex_queue_push(',', parse_cell{}); }), "panic: token queue overflow");
  EXPECT_EQ(TN_queue_count, 5);
  for (int32_t i = TOKEN_QUEUE_SIZE - 1; i >= 0; --i) {
    EXPECT_EQ(lex_queue_next(), tok::WORD);
    EXPECT_EQ(TN_token_value.ival, i);
  }
  EXPECT_EQ(TN_lexer_state, lxs::MAINCODE);
}

TEST_F(LexQueue, CellsHoldPointers) {
  start("x;");
  parse_cell c;
  c.pval = const_cast<char*>("text");
  lex_queue_push(tok::THING, c);
  EXPECT_EQ(lex_queue_next(), tok::THING);
  EXPECT_STREQ(TN_token_value.pval, "text");
}

}  // namespace
