// The token queue: a stack of up to five pending tokens that the
// tokenizer returns before it lexes on.
#include "compiler/lexer.h"
#include "core/messages.h"

// Keeps token types and their values in parallel arrays under one shared count, so a caller queues
// tokens in reverse: B, then A, to have A returned first.
void lex_queue_token(int32_t token) {
  if (TN_queue_count < 0 || TN_queue_count >= TOKEN_QUEUE_SIZE)
    fatal_error("panic: token queue overflow");
  TN_queue_types[TN_queue_count] = token;
  ++TN_queue_count;
  // Only the first pending token saves the state; saving again would record TOKENQUEUED itself as
  // the state to return to.
  if (TN_lexer_state != lxs::TOKENQUEUED) {
    TN_deferred_state = TN_lexer_state;
    TN_deferred_expect = TN_lexer_expect;
    TN_lexer_state = lxs::TOKENQUEUED;
  }
}

void lex_queue_push(int32_t token, parse_cell value) {
  if (TN_queue_count < 0 || TN_queue_count >= TOKEN_QUEUE_SIZE)
    fatal_error("panic: token queue overflow");
  // The value goes in first, because lex_queue_token moves the count past this slot.
  TN_queue_values[TN_queue_count] = value;
  lex_queue_token(token);
}

int32_t lex_queue_next() {
  if (TN_queue_count <= 0) fatal_error("panic: token queue empty");
  --TN_queue_count;
  TN_token_value = TN_queue_values[TN_queue_count];
  const int32_t token = TN_queue_types[TN_queue_count];
  if (TN_queue_count == 0) {
    TN_lexer_state = TN_deferred_state;
    TN_lexer_expect = TN_deferred_expect;
    TN_deferred_state = lxs::MAINCODE;
  }
  return token;
}

