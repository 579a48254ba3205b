// The nested run loop of eval and require: ops run to the end inside a jump
// record of its own, a caught die resumes at the restart op in the same
// loop, other jumps go on to the outer catcher; and the source lines an
// eval keeps for the debugger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op.h"
#include "core/jump.h"
#include "core/runloop.h"
#include "ops/pp_eval.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

std::vector<OP*> g_ran;
OP g_a, g_b, g_c, g_resume, g_caller;
int g_raises = 0;
jump_record* g_env_seen = nullptr;

OP* h_step(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  g_env_seen = TN_top_env;
  return TN_current_op->next;
}

// Raises a code-3 jump to resume at g_resume (once).
OP* h_die_to_resume(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  if (g_raises++ == 0) {
    TN_restartop = &g_resume;
    jump_raise(JUMP_RESUME);
  }
  return TN_current_op->next;
}

OP* h_die_without_restart(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  TN_restartop = nullptr;
  jump_raise(JUMP_RESUME);
}

OP* h_exit_jump(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  jump_raise(JUMP_EXIT);
}

class RunWithCatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_env_ = TN_top_env;
    saved_op_ = TN_current_op;
    // An outer catcher that must catch, as call_sub leaves it.
    outer_.previous = &TN_base_jump;
    outer_.result = 0;
    outer_.must_catch = 1;
    TN_top_env = &outer_;
    g_ran.clear();
    g_raises = 0;
    for (OP* op : {&g_a, &g_b, &g_c, &g_resume, &g_caller}) *op = OP{};
    TN_current_op = &g_caller;
  }
  void TearDown() override {
    TN_top_env = saved_env_;
    TN_current_op = saved_op_;
    TN_restartop = nullptr;
  }
  jump_record outer_{};
  jump_record* saved_env_ = nullptr;
  OP* saved_op_ = nullptr;
};

TEST_F(RunWithCatchTest, RunsToTheEndInsideANewRecordAndRestoresTheOp) {
  g_a.ppaddr = h_step;
  g_a.next = &g_b;
  g_b.ppaddr = h_step;
  EXPECT_EQ(run_with_catch(&g_a), nullptr);
  EXPECT_EQ(g_ran, (std::vector<OP*>{&g_a, &g_b}));
  EXPECT_NE(g_env_seen, &outer_);  // the ops ran under a record of their own
  EXPECT_EQ(TN_top_env, &outer_);
  EXPECT_EQ(TN_current_op, &g_caller);
}

TEST_F(RunWithCatchTest, ACaughtDieResumesAtTheRestartOpInTheSameLoop) {
  g_a.ppaddr = h_die_to_resume;
  g_a.next = &g_b;  // never reached from a
  g_b.ppaddr = h_step;
  g_resume.ppaddr = h_step;
  g_resume.next = &g_c;
  g_c.ppaddr = h_step;
  EXPECT_EQ(run_with_catch(&g_a), nullptr);
  EXPECT_EQ(g_ran, (std::vector<OP*>{&g_a, &g_resume, &g_c}));
  EXPECT_EQ(TN_restartop, nullptr);
  EXPECT_EQ(TN_top_env, &outer_);
  EXPECT_EQ(TN_current_op, &g_caller);
}

// The eval that caught the die was the last op of the loop.
TEST_F(RunWithCatchTest, ADieWithoutARestartOpEndsTheLoopQuietly) {
  g_a.ppaddr = h_die_without_restart;
  g_a.next = &g_b;  // never reached from a
  g_b.ppaddr = h_step;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_with_catch(&g_a), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_ran, (std::vector<OP*>{&g_a}));
  EXPECT_EQ(TN_top_env, &outer_);
  EXPECT_EQ(TN_current_op, &g_caller);
}

TEST_F(RunWithCatchTest, AnExitIsPassedOnToTheOuterCatcher) {
  g_a.ppaddr = h_exit_jump;
  int code = -1;
  try {
    run_with_catch(&g_a);
  } catch (const tarn_jump& j) {
    code = j.code;
  }
  EXPECT_EQ(code, JUMP_EXIT);
  EXPECT_EQ(TN_top_env, &outer_);
  EXPECT_EQ(TN_current_op, &g_caller);
}

std::string text_at(AV* av, int32_t i) {
  SV** slot = av_fetch_index(av, i, false);
  if (!slot || !*slot) return "<none>";
  return std::string(sv_PV(*slot), static_cast<size_t>(sv_CUR(*slot)));
}

TEST(EvalSourceLines, LinesGoToIndexOneOnAndKeepTheirNewlines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a;\nb;\n", {"a;\n", "b;\n"}},
      {"one\ntwo", {"one\n", "two"}},
      {"\n\nx", {"\n", "\n", "x"}},
      {"single", {"single"}},
  };
  for (const Case& c : cases) {
    AV* av = av_create();
    SV* text = sv_new_bytes(c.text, std::char_traits<char>::length(c.text));
    eval_save_source_lines(av, text);
    EXPECT_EQ(av_last_index(av), static_cast<int32_t>(c.lines.size())) << c.text;
    EXPECT_EQ(text_at(av, 0), "<none>") << c.text;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(text_at(av, static_cast<int32_t>(i + 1)), c.lines[i]) << c.text;
      EXPECT_EQ(sv_kind(*av_fetch_index(av, static_cast<int32_t>(i + 1), false)), SVt_PVMG);
    }
    sv_release(text);
    sv_release(av);
  }
}

}  // namespace
