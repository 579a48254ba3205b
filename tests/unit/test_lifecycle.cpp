// The run step's catcher with hand-built main programs, the destruct level
// and the null-handle rule of the life-cycle operations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "callsub_fixture.h"
#include "core/interp.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/startup.h"
#include "core/switches.h"
#include "values/sv_free.h"

namespace {

// Runs interpreter_execute on tiny main programs made of a single op whose handler exits, returns
// null or jumps. The handlers log a number in g_steps, so a test can compare both the exit status
// and the order of execution. Exits and resumes travel as jumps to the catcher inside the run
// step, which must leave the test's own catcher on top again. The fixture swaps in its program,
// run loop and block lists and restores them afterwards. The remaining tests cover null handles
// and the destruct level.
std::vector<int> g_steps;  // which test ops ran, in order
OP g_second{};             // where a resume jump continues

OP* h_exit_3(OP* = TN_current_op) {
  g_steps.push_back(1);
  exit_with_status(3);
}

OP* h_fall_off(OP* = TN_current_op) {
  g_steps.push_back(2);
  return nullptr;
}

OP* h_resume_at_second(OP* = TN_current_op) {
  g_steps.push_back(3);
  // The jump carries just its code, so the op to continue at must be in TN_restartop before the
  // jump is raised.
  TN_restartop = &g_second;
  jump_raise(JUMP_RESUME);
}

OP* h_exit_5(OP* = TN_current_op) {
  g_steps.push_back(4);
  exit_with_status(5);
}

OP* h_resume_without_op(OP* = TN_current_op) {
  g_steps.push_back(5);
  TN_restartop = nullptr;
  jump_raise(JUMP_RESUME);
}

class LifecycleRunTest : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    g_steps.clear();
    main_sub_ = static_cast<CV*>(new_value());
    // The value must become a code value first, since the run step records the call depth in its
    // CV body.
    sv_raise_type(main_sub_, SVt_PVCV);
    TN_main_sub = main_sub_;
    TN_main_first_op = &first_;
    saved_run_loop_ = TN_run_loop;
    // The real dispatch loop is needed: it calls the handlers through ppaddr and stops when one
    // returns null.
    TN_run_loop = op_dispatch_loop;
    saved_name_ = TN_program_name;
    TN_program_name = dup_string("prog.tn");
    saved_end_ = TN_end_subs;
    saved_init_ = TN_init_subs;
    TN_end_subs = nullptr;
    TN_init_subs = nullptr;
    TN_compile_only = 0;
    TN_debug_flags = 0;
  }
  void TearDown() override {
    TN_compile_only = 0;
    TN_end_subs = saved_end_;
    TN_init_subs = saved_init_;
    // The name is a heap copy made in SetUp, so it is freed before the saved pointer goes back.
    guarded_free(TN_program_name);
    TN_program_name = saved_name_;
    TN_run_loop = saved_run_loop_;
    // first_ is part of the fixture object, so the global must not keep its address once the
    // object is gone.
    TN_main_first_op = nullptr;
    TN_main_sub = nullptr;
    CallTest::TearDown();
  }

  // The handle is merely a non-null address here; a null one would make the run return 255 at
  // once.
  int32_t run() { return interpreter_execute(&handle_byte_); }

  char handle_byte_ = 0;
  OP first_{};
  CV* main_sub_ = nullptr;
  int (*saved_run_loop_)() = nullptr;
  char* saved_name_ = nullptr;
  AV* saved_end_ = nullptr;
  AV* saved_init_ = nullptr;
};

TEST_F(LifecycleRunTest, ExitStatusOfTheMainProgramIsReturned) {
  first_.ppaddr = h_exit_3;
  EXPECT_EQ(run(), 3);
  EXPECT_EQ(g_steps, std::vector<int>{1});
  // The exit jumps out of the program without a normal return, so the depth is still 1. The
  // catcher check shows that the jump was caught inside the run.
  EXPECT_EQ(sv_cv(main_sub_)->DEPTH, 1);
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

TEST_F(LifecycleRunTest, FallingOffTheEndExitsWithZero) {
  first_.ppaddr = h_fall_off;
  // A leftover child status of 7 must not turn into the exit status of a program that simply ends.
  TN_child_status = 7;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(g_steps, std::vector<int>{2});
}

TEST_F(LifecycleRunTest, NoMainProgramStillExitsWithZero) {
  TN_main_first_op = nullptr;
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(g_steps.empty());
}

TEST_F(LifecycleRunTest, CompileOnlySaysSyntaxOkAndSkipsTheProgram) {
  // If the program ran in spite of the flag, this handler would show it through status 3 and an
  // entry in g_steps.
  first_.ppaddr = h_exit_3;
  TN_compile_only = 1;
  testing::internal::CaptureStderr();
  const int32_t status = run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "prog.tn syntax OK\n");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(g_steps.empty());
}

TEST_F(LifecycleRunTest, ResumeJumpContinuesAtTheRestartOp) {
  first_.ppaddr = h_resume_at_second;
  g_second = OP{};
  g_second.ppaddr = h_exit_5;
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(g_steps, (std::vector<int>{3, 4}));
  // The restart op is used up by the resume, so a later jump cannot continue at the same place by
  // accident.
  EXPECT_EQ(TN_restartop, nullptr);
}

TEST_F(LifecycleRunTest, ResumeJumpWithoutRestartOpPanics) {
  first_.ppaddr = h_resume_without_op;
  testing::internal::CaptureStderr();
  const int32_t status = run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "panic: restartop\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

TEST_F(LifecycleRunTest, DebugFlagsAnnounceExecution) {
  first_.ppaddr = h_fall_off;
  TN_debug_flags = dbg::ANY | dbg::r;
  testing::internal::CaptureStderr();
  run();
  TN_debug_flags = 0;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Omitting $` $& $' support.\n\nEXECUTING...\n\n");
}

// Stands in for the sub-call op: an END block that notes it ran.
OP* h_end_block(OP* = TN_current_op) {
  g_steps.push_back(9);
  // The caller pushed a mark and then the callee. Both are removed and the stack goes back to the
  // mark, as after a call without results.
  SV* callee = *TN_argstack_top--;
  (void)callee;
  TN_argstack_top = TN_argstack_base + mark_pop();
  return nullptr;
}

TEST_F(LifecycleRunTest, EndBlocksRunAfterTheMainProgramExits) {
  if (!scopes_work()) GTEST_SKIP() << "scopes not built";
  first_.ppaddr = h_exit_3;
  const op_handler saved = TN_call_entry_handler;
  TN_call_entry_handler = h_end_block;
  TN_end_subs = av_create();
  // Plain values are enough as END blocks, because h_end_block discards its callee without calling
  // it.
  av_append(TN_end_subs, new_value());
  av_append(TN_end_subs, new_value());
  scope_enter();  // the runner's save entries release the subs at its exit
  const int32_t status = run();
  scope_exit();
  TN_call_entry_handler = saved;
  EXPECT_EQ(status, 3);
  // The main program comes first, then one run per block. The status 3 outlives them, and the list
  // ends up empty because blocks are taken out as they run.
  EXPECT_EQ(g_steps, (std::vector<int>{1, 9, 9}));
  EXPECT_EQ(av_last_index(TN_end_subs), -1);
  sv_release(TN_end_subs);
  TN_end_subs = nullptr;
}

TEST(LifecycleHandle, NullHandleMakesEveryStepAnEmptyOne) {
  EXPECT_EQ(interpreter_load_program(nullptr, nullptr, 0, nullptr, nullptr), 255);
  EXPECT_EQ(interpreter_execute(nullptr), 255);
  interpreter_init(nullptr);
  interpreter_teardown(nullptr);
  interpreter_release(nullptr);
}

TEST(LifecycleDestructLevel, LargerOfGlobalAndEnvironment) {
  struct row {
    int32_t global;
    const char* env;  // null: unset
    int32_t want;
  };
  // The variable counts by its leading number: "2x" is 2 and "abc" is 0, so 1 wins over it. A
  // negative value loses to the global 0.
  const row rows[] = {
      {0, nullptr, 0}, {0, "2", 2}, {3, "1", 3}, {1, "abc", 1}, {0, "-4", 0}, {0, "2x", 2},
  };
  const int32_t saved = TN_destruct_level;
  for (const row& r : rows) {
    TN_destruct_level = r.global;
    if (r.env)
      setenv("TARN_DESTRUCT_LEVEL", r.env, 1);
    else
      unsetenv("TARN_DESTRUCT_LEVEL");
    EXPECT_EQ(effective_destruct_level(), r.want) << r.global << " " << (r.env ? r.env : "unset");
  }
  unsetenv("TARN_DESTRUCT_LEVEL");
  TN_destruct_level = saved;
}

}  // namespace
