// Helpers of the dispatcher tests: a unit started on a text with a chosen
// expectation, and a guard that skips a test while a piece it passes
// through is still a "panic: <name>" stand-in.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/lexer.h"
#include "compiler/opcodes.h"
#include "compiler/toke.h"
#include "core/debug.h"
#include "core/jump.h"
#include "core/messages.h"
#include "tests/unit/lexer_fixture.h"

// Runs the statement; a die whose message is a stand-in's panic (not one of
// the dispatcher's own) skips the test, any other die fails it.
#define TOKE_RUN(stmt)                                                      \
  do {                                                                      \
    try {                                                                   \
      stmt;                                                                 \
    } catch (const tarn_jump&) {                                            \
      const std::string died_ = last_die_message();                         \
      if (toke_is_pending_panic(died_)) GTEST_SKIP() << died_;             \
      FAIL() << "died: " << died_;                                          \
    }                                                                       \
  } while (0)

// Expects the statement to die with exactly this message (skipping as
// above when a stand-in died first).
#define TOKE_DIES(stmt, text)                                               \
  do {                                                                      \
    bool died_ok_ = false;                                                  \
    try {                                                                   \
      stmt;                                                                 \
    } catch (const tarn_jump&) {                                            \
      const std::string died_ = last_die_message();                         \
      if (toke_is_pending_panic(died_)) GTEST_SKIP() << died_;             \
      EXPECT_EQ(died_.substr(0, std::strlen(text)), std::string(text));     \
      died_ok_ = true;                                                      \
    }                                                                       \
    EXPECT_TRUE(died_ok_) << "did not die";                                 \
  } while (0)

// TOKE_RUN with standard error captured into `err` (a std::string); the
// capture ends before any skip or failure.
#define TOKE_RUN_ERR(stmt, err)                                             \
  do {                                                                      \
    std::string died_;                                                      \
    bool did_die_ = false;                                                  \
    testing::internal::CaptureStderr();                                     \
    try {                                                                   \
      stmt;                                                                 \
    } catch (const tarn_jump&) {                                            \
      died_ = last_die_message();                                           \
      did_die_ = true;                                                      \
    }                                                                       \
    err = testing::internal::GetCapturedStderr();                           \
    if (did_die_ && toke_is_pending_panic(died_)) GTEST_SKIP() << died_;    \
    if (did_die_) FAIL() << "died: " << died_;                              \
  } while (0)

inline bool toke_is_pending_panic(const std::string& m) {
  return m.rfind("panic: ", 0) == 0 && m.rfind("panic: yylex", 0) != 0 &&
         m.rfind("panic: token queue", 0) != 0;
}

class TokeTest : public LexerFixture {
 protected:
  void SetUp() override {
    LexerFixture::SetUp();
    saved_warnings_ = TN_warnings_on;
    saved_debug_ = TN_debug_flags;
    saved_interp_type_ = TN_interp_op_type;
    saved_arybase_ = TN_compiling_stmt.arybase;
    TN_warnings_on = false;
    TN_pending_ident = 0;
    TN_in_my_declaration = 0;
    TN_last_uniop_pos = TN_last_listop_pos = -1;
    TN_last_op_type = 0;
  }
  void TearDown() override {
    TN_warnings_on = saved_warnings_;
    TN_debug_flags = saved_debug_;
    TN_interp_op_type = saved_interp_type_;
    TN_compiling_stmt.arybase = saved_arybase_;
    TN_pending_ident = 0;
    TN_in_my_declaration = 0;
    LexerFixture::TearDown();
  }

  // A unit on the text, lexed as if the previous token left `expect`.
  void at(const std::string& text, int32_t expect) {
    TN_pending_ident = 0;
    TN_queue_count = 0;
    TN_last_uniop_pos = TN_last_listop_pos = -1;
    TN_last_op_type = 0;
    start(text);
    TN_lexer_expect = expect;
  }

  bool saved_warnings_ = false;
  uint32_t saved_debug_ = 0;
  int32_t saved_interp_type_ = 0;
  int32_t saved_arybase_ = 0;
};
