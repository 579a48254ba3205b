// The jump chain: the bottom record's rules, must_catch, the exit
// machinery and its status rules, and the BEGIN/INIT/END runner whose
// catcher takes jumps raised while it handles one.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "callsub_fixture.h"
#include "values/av.h"

namespace {

// Drives the chain of jump records by raising jumps and checking where they land, then the exit
// functions and the block runner that depend on it. Cases that reach the bottom record end the
// process, so they run as death tests in a child. The Jumps and Blocks cases run above the
// fixture's test_catcher_, where a jump arrives as a C++ exception and the test can go on. For
// Blocks, g_acts says what a sub does, and h_block performs it and notes the sub in g_ran.
TEST(JumpChain, PushAndPopLinkRecords) {
  jump_record* saved = TN_top_env;
  jump_chain_init();
  EXPECT_EQ(TN_top_env, &TN_base_jump);
  EXPECT_EQ(TN_base_jump.previous, nullptr);
  EXPECT_EQ(TN_base_jump.result, -1);
  EXPECT_EQ(TN_base_jump.must_catch, 1);
  jump_record a, b;
  a.must_catch = 7;
  jump_push(&a);
  EXPECT_EQ(a.previous, &TN_base_jump);
  EXPECT_EQ(a.must_catch, 0);
  EXPECT_EQ(a.result, 0);
  jump_push(&b);
  EXPECT_EQ(TN_top_env, &b);
  try {
    jump_raise(JUMP_RESUME);
  } catch (const tarn_jump& j) {
    EXPECT_EQ(j.code, JUMP_RESUME);
  }
  jump_pop(&b);
  jump_pop(&a);
  EXPECT_EQ(TN_top_env, &TN_base_jump);
  TN_top_env = saved;
}

// Resume has no meaning with no record left to return to, so the bottom record prints the panic
// and exits with 1.
TEST(JumpChainDeathTest, BottomRecordPanicsOnResume) {
  EXPECT_EXIT(
      {
        jump_chain_init();
        jump_raise(JUMP_RESUME);
      },
      testing::ExitedWithCode(1), "^panic: top_env\n$");
}

TEST(JumpChainDeathTest, BottomRecordExitsWithChildStatus) {
  EXPECT_EXIT(
      {
        jump_chain_init();
        TN_child_status = 42;
        jump_raise(JUMP_EXIT);
      },
      testing::ExitedWithCode(42), "^$");
}

// exit_with_status and exit_with_failure down to the bottom record.
TEST(JumpChainDeathTest, ExitStatusRules) {
  struct Case {
    // The system keeps the low 8 bits of an exit status: 256 becomes 0, 257 becomes 1 and -1
    // becomes 255.
    int32_t status;
    int code;
  } cases[] = {{0, 0}, {1, 1}, {7, 7}, {256, 0}, {257, 1}, {-1, 255}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          alloc_stacks();
          jump_chain_init();
          exit_with_status(c.status);
        },
        testing::ExitedWithCode(c.code), "")
        << c.status;
  }
}

TEST(JumpChainDeathTest, FailureStatusRules) {
  // The low 8 bits of errno come first, so ENOENT wins over a child status of 512. If they are 0,
  // the high byte of the child status is used: 512 >> 8 is 2. If that is 0 as well, as with 0x7f,
  // the code is 255, so a failure never ends with 0. An errno of 256 has no low bits and also ends
  // at 255.
  struct Case {
    int err;
    int32_t child;
    int code;
  } cases[] = {{0, 512, 2}, {0, 0, 255}, {ENOENT, 512, ENOENT}, {0, 0x7f, 255}, {256, 0, 255}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          alloc_stacks();
          jump_chain_init();
          TN_child_status = c.child;
          errno = c.err;
          exit_with_failure();
        },
        testing::ExitedWithCode(c.code), "")
        << c.err << " " << c.child;
  }
}

class Jumps : public CallTest {};

TEST_F(Jumps, ExitStatusIsMaskedExceptMinusOne) {
  // The stored status keeps 16 bits, so 0x12345 becomes 0x2345 and -2 becomes 0xfffe. -1 is stored
  // unchanged. 256 stays 256 here, since the cut to 8 bits happens at process exit.
  struct Case {
    int32_t status;
    int32_t child;
  } cases[] = {{0, 0}, {1, 1}, {256, 256}, {0x12345, 0x2345}, {-1, -1}, {-2, 0xfffe}};
  for (const Case& c : cases) {
    try {
      exit_with_status(c.status);
      ADD_FAILURE();
    } catch (const tarn_jump& j) {
      EXPECT_EQ(j.code, JUMP_EXIT);
    }
    EXPECT_EQ(TN_child_status, c.child) << c.status;
  }
}

TEST_F(Jumps, ExitUnwindsLevelsAndReleasesDashE) {
  TN_dash_e_text = new_value();
  // Two levels are pushed so that the exit has to unwind more than one before it is back on the
  // main stack.
  stack_level_push(SR_REQUIRE);
  stack_level_push(SR_SORT);
  // Counted after the value was made, so one fewer at the end means that the exit released it.
  const auto live = TN_live_sv_count;
  try {
    exit_with_status(5);
    ADD_FAILURE();
  } catch (const tarn_jump& j) {
    EXPECT_EQ(j.code, JUMP_EXIT);
  }
  EXPECT_EQ(TN_current_argstack, TN_main_argstack);
  EXPECT_EQ(TN_current_stack_record->previous, nullptr);
  EXPECT_EQ(TN_dash_e_text, nullptr);
  EXPECT_EQ(TN_live_sv_count, live - 1);
}

// ---- run_block_list ----

enum class Act { ok, die, exit0, exit3 };
std::map<SV*, Act> g_acts;
std::vector<SV*> g_ran;

// Serves as the call entry handler, so calling a block's sub lands here instead of in a body. It
// takes the sub and the mark off the stacks, and the null it returns leaves no further op to run.
OP* h_block(OP* = TN_current_op) {
  SV* sub = *TN_argstack_top--;
  mark_pop();
  g_ran.push_back(sub);
  // The die and exit cases have no break because those calls leave by a jump. A sub missing from
  // the map would get the first value, ok.
  switch (g_acts[sub]) {
    case Act::ok: break;
    case Act::die: die_into_innermost_eval("oops\n");
    case Act::exit0: exit_with_status(0);
    case Act::exit3: exit_with_status(3);
  }
  return nullptr;
}

class Blocks : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    g_acts.clear();
    g_ran.clear();
    TN_call_entry_handler = h_block;
    saved_begin_ = TN_begin_subs;
    saved_end_ = TN_end_subs;
    // Fresh lists, so blocks queued by a test do not mix with those saved above.
    TN_begin_subs = av_create();
    TN_end_subs = av_create();
    saved_stmt_ = TN_current_stmt;
    saved_line_ = TN_compiling_stmt.line;
    TN_current_stmt = &TN_compiling_stmt;
    TN_compiling_stmt.line = 12;
    scope_enter();
    // Taken after scope_enter, so it is the depth the runner must return to when a block fails.
    outer_scope_ = TN_scope_depth;
  }
  void TearDown() override {
    // Leaves the scopes down to one below outer_scope_, which also undoes the scope_enter of
    // SetUp. The lists change back only afterwards.
    if (TN_begin_subs != saved_begin_) {
      while (TN_scope_depth > outer_scope_ - 1 && TN_scope_depth > 0) scope_exit();
      TN_begin_subs = saved_begin_;
      TN_end_subs = saved_end_;
    }
    TN_current_stmt = saved_stmt_;
    TN_compiling_stmt.line = saved_line_;
    CallTest::TearDown();
  }
  SV* sub(Act a) {
    SV* sv = new_value();
    g_acts[sv] = a;
    return sv;
  }
  AV* saved_begin_ = nullptr;
  AV* saved_end_ = nullptr;
  int32_t outer_scope_ = 0;
  COP* saved_stmt_ = nullptr;
  uint16_t saved_line_ = 0;
};

TEST_F(Blocks, RunsAndEmptiesTheList) {
  SV* a = sub(Act::ok);
  SV* b = sub(Act::ok);
  av_append(TN_end_subs, a);
  av_append(TN_end_subs, b);
  run_block_list(outer_scope_, TN_end_subs);
  EXPECT_EQ(g_ran, (std::vector<SV*>{a, b}));
  // The runner takes the blocks off the list, so a second run of the same list would call nothing.
  EXPECT_EQ(av_last_index(TN_end_subs), -1);
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

TEST_F(Blocks, FailingBlocksAppendTheirMessage) {
  struct Case {
    bool begin;
    const char* text;
  } cases[] = {{true, "oops\nBEGIN failed--compilation aborted"},
               {false, "oops\nEND failed--cleanup aborted"}};
  for (const Case& c : cases) {
    AV* list = c.begin ? TN_begin_subs : TN_end_subs;
    SV* later = sub(Act::ok);
    av_append(list, sub(Act::die));
    av_append(list, later);
    g_ran.clear();
    COP running{};
    running.line = 12;
    TN_current_stmt = &running;
    TN_compiling_stmt.line = 0;
    // No eval encloses the runner: the die is reported and ends the script.
    testing::internal::CaptureStderr();
    try {
      run_block_list(outer_scope_, list);
      ADD_FAILURE() << "the failure was swallowed";
    } catch (const tarn_jump&) {
      EXPECT_EQ(last_die_message(), c.text);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.text), std::string::npos) << err;
    EXPECT_EQ(g_ran.size(), 1u);  // the rest of the list does not run
    EXPECT_EQ(TN_scope_depth, outer_scope_);
    EXPECT_EQ(TN_current_stmt, &TN_compiling_stmt);
    EXPECT_EQ(TN_compiling_stmt.line, 12);
    EXPECT_EQ(TN_top_env, &test_catcher_);
    // The later block was never reached and is still queued, so the list is emptied by hand.
    av_empty(list);
  }
}

// An exit 0 in an END block runs the remaining END blocks; an exit there
// again lands in the same catcher, which goes on ending the script.
TEST_F(Blocks, ExitInEndBlockRunsTheRestThenEnds) {
  SV* a = sub(Act::exit0);
  SV* b = sub(Act::exit0);
  SV* c = sub(Act::ok);
  av_append(TN_end_subs, a);
  av_append(TN_end_subs, b);
  av_append(TN_end_subs, c);
  try {
    run_block_list(outer_scope_, TN_end_subs);
    ADD_FAILURE() << "the exit was swallowed";
  } catch (const tarn_jump& j) {
    EXPECT_EQ(j.code, JUMP_EXIT);
  }
  // Each block ran once: going on after an exit does not call a block again that has already run.
  EXPECT_EQ(g_ran, (std::vector<SV*>{a, b, c}));
  EXPECT_EQ(TN_child_status, 0);
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

TEST_F(Blocks, ExitWithStatusInBeginFailsTheCompile) {
  SV* first = sub(Act::exit3);
  av_append(TN_begin_subs, first);
  av_append(TN_begin_subs, sub(Act::ok));
  testing::internal::CaptureStderr();
  try {
    run_block_list(outer_scope_, TN_begin_subs);
    ADD_FAILURE() << "the exit was swallowed";
  } catch (const tarn_jump&) {
    // The block left no message of its own, so the text stands alone, unlike the \"oops\" case
    // where it is appended.
    EXPECT_EQ(last_die_message(), "BEGIN failed--compilation aborted");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Callback called exit"), std::string::npos) << err;
  EXPECT_NE(err.find("BEGIN failed--compilation aborted"), std::string::npos) << err;
  EXPECT_EQ(g_ran, (std::vector<SV*>{first}));
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

TEST_F(Blocks, ExitZeroInBeginEndsQuietly) {
  SV* first = sub(Act::exit0);
  av_append(TN_begin_subs, first);
  av_append(TN_begin_subs, sub(Act::ok));
  try {
    run_block_list(outer_scope_, TN_begin_subs);
    ADD_FAILURE() << "the exit was swallowed";
  } catch (const tarn_jump& j) {
    EXPECT_EQ(j.code, JUMP_EXIT);
  }
  // The second block does not run. An exit 0 in BEGIN ends the script at once, where in END the
  // remaining blocks still run.
  EXPECT_EQ(g_ran, (std::vector<SV*>{first}));
}

}  // namespace
