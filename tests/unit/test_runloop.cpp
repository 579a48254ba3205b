// The run loop with hand-built op chains, and the -D hooks it hosts: the
// op trace, the op profile and the argument-stack dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/debug.h"
#include "core/memory.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "values/signals.h"
#include "stacks_fixture.h"

namespace {

std::vector<OP*> g_ran;  // TN_current_op as each test handler saw it

OP* h_push_yes(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = &TN_sv_yes;
  TN_argstack_top = top;
  return TN_current_op->next;
}

OP* h_push_no(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  SV** top = argstack_room(TN_argstack_top, 1);
  *++top = &TN_sv_no;
  TN_argstack_top = top;
  return TN_current_op->next;
}

// Pops the top item; takes `other` when it is the true value.
OP* h_branch(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  SV* cond = *TN_argstack_top--;
  return cond == &TN_sv_yes ? static_cast<LOGOP*>(TN_current_op)->other : TN_current_op->next;
}

// Pops a list back to the top mark and pushes its item count as a marker:
// undef for an empty list, yes for one item, no for more.
OP* h_list(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  const int32_t mark = mark_pop();
  const int64_t count = TN_argstack_top - (TN_argstack_base + mark);
  SV** top = TN_argstack_base + mark;
  *++top = count == 0 ? &TN_sv_undef : count == 1 ? &TN_sv_yes : &TN_sv_no;
  TN_argstack_top = top;
  return TN_current_op->next;
}

OP* h_pushmark(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  mark_push(TN_argstack_top);
  return TN_current_op->next;
}

OP* h_next(OP* = TN_current_op) {
  g_ran.push_back(TN_current_op);
  return TN_current_op->next;
}

// Records its argument beside TN_current_op and runs the next op itself.
std::vector<OP*> g_args;
OP* h_next_here(OP* op = TN_current_op) {
  g_ran.push_back(TN_current_op);
  g_args.push_back(op);
  return run_next_here(op->next);
}

class RunLoopTest : public StacksTest {
 protected:
  void SetUp() override {
    StacksTest::SetUp();
    g_ran.clear();
    saved_stmt_ = TN_current_stmt;
    TN_current_stmt = nullptr;
    TN_debug_flags = 0;
  }
  void TearDown() override {
    TN_debug_flags = 0;
    TN_current_stmt = saved_stmt_;
    TN_current_op = nullptr;
    guarded_free(TN_op_profile);
    TN_op_profile = nullptr;
    StacksTest::TearDown();
  }

  static void link(std::vector<OP*> chain) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->next = chain[i + 1];
    chain.back()->next = nullptr;
  }

  std::vector<SV*> stack_items() const {
    return std::vector<SV*>(TN_argstack_base + 1, TN_argstack_top + 1);
  }

  COP* saved_stmt_ = nullptr;
};

TEST_F(RunLoopTest, RunsTheChainFollowingWhatEachHandlerReturns) {
  EXPECT_EQ(TN_run_loop, &op_dispatch_loop);
  // push, branch (to `last` when true), push no, push yes (end).
  OP first{}, pushed_no{}, last{};
  LOGOP branch{};
  first.ppaddr = h_push_yes;
  branch.ppaddr = h_branch;
  pushed_no.ppaddr = h_push_no;
  last.ppaddr = h_push_yes;
  branch.other = &last;
  link({&first, &branch, &pushed_no, &last});

  struct Case {
    op_handler first_handler;
    std::vector<OP*> ran;
    std::vector<SV*> items;
  };
  const Case cases[] = {
      {h_push_yes, {&first, &branch, &last}, {&TN_sv_yes}},
      {h_push_no, {&first, &branch, &pushed_no, &last}, {&TN_sv_no, &TN_sv_yes}},
  };
  for (const Case& c : cases) {
    TN_argstack_top = TN_argstack_base;
    g_ran.clear();
    first.ppaddr = c.first_handler;
    TN_current_op = &first;
    TN_expr_tainted = true;
    EXPECT_EQ(TN_run_loop(), 0);
    EXPECT_EQ(g_ran, c.ran);
    EXPECT_EQ(stack_items(), c.items);
    EXPECT_EQ(TN_current_op, nullptr);
    EXPECT_FALSE(TN_expr_tainted);
  }
}

TEST_F(RunLoopTest, HandlersRunTheNextOpThemselvesWithinTheBudget) {
  OP ops[6]{};
  for (OP& o : ops) o.ppaddr = h_next_here;
  link({&ops[0], &ops[1], &ops[2], &ops[3], &ops[4], &ops[5]});
  const std::vector<OP*> all = {&ops[0], &ops[1], &ops[2], &ops[3], &ops[4], &ops[5]};

  // Outside the run loop the budget is spent: each handler runs only its op.
  g_args.clear();
  TN_tail_budget = 0;
  TN_current_op = &ops[0];
  EXPECT_EQ(h_next_here(&ops[0]), &ops[1]);
  EXPECT_EQ(g_ran, std::vector<OP*>{&ops[0]});

  // A budget of two runs two more ops, then hands the next one back.
  g_ran.clear();
  g_args.clear();
  TN_tail_budget = 2;
  TN_current_op = &ops[0];
  EXPECT_EQ(h_next_here(&ops[0]), &ops[3]);
  EXPECT_EQ(g_ran, (std::vector<OP*>{&ops[0], &ops[1], &ops[2]}));
  EXPECT_EQ(g_args, g_ran);
  EXPECT_EQ(TN_tail_budget, 0);

  // A -D flag or a pending signal hands every op back to the run loop.
  for (int which = 0; which < 2; ++which) {
    g_ran.clear();
    TN_tail_budget = 5;
    if (which == 0) TN_debug_flags = dbg::P;
    else TN_signal_pending = 1;
    TN_current_op = &ops[0];
    EXPECT_EQ(h_next_here(&ops[0]), &ops[1]);
    EXPECT_EQ(g_ran.size(), 1u);
    TN_debug_flags = 0;
    TN_signal_pending = 0;
  }

  // Under the run loop every op runs once, in order, with its own op as
  // argument and as TN_current_op.
  g_ran.clear();
  g_args.clear();
  TN_current_op = &ops[0];
  EXPECT_EQ(TN_run_loop(), 0);
  EXPECT_EQ(g_ran, all);
  EXPECT_EQ(g_args, all);
}

TEST_F(RunLoopTest, ListOpsConsumeTheItemsAboveTheirMark) {
  OP outer{}, yes1{}, inner{}, yes2{}, yes3{}, list_inner{}, list_outer{};
  outer.ppaddr = inner.ppaddr = h_pushmark;
  yes1.ppaddr = yes2.ppaddr = yes3.ppaddr = h_push_yes;
  list_inner.ppaddr = list_outer.ppaddr = h_list;
  // (yes, (yes, yes)) : the inner list of 2 becomes "no", the outer of 2 too.
  link({&outer, &yes1, &inner, &yes2, &yes3, &list_inner, &list_outer});
  argstack_push(&TN_sv_undef);  // an item below both lists stays
  TN_current_op = &outer;
  TN_run_loop();
  EXPECT_EQ(stack_items(), (std::vector<SV*>{&TN_sv_undef, &TN_sv_no}));
  EXPECT_EQ(TN_mark_top, TN_mark_base);
}

TEST_F(RunLoopTest, HandlersThatPushPastTheLimitGetAGrownStack) {
  std::vector<OP> ops(300);
  std::vector<OP*> chain;
  for (OP& op : ops) {
    op.ppaddr = h_push_yes;
    chain.push_back(&op);
  }
  link(chain);
  TN_current_op = &ops[0];
  TN_run_loop();
  EXPECT_EQ(TN_argstack_top - TN_argstack_base, 300);
  EXPECT_GE(TN_argstack_limit - TN_argstack_base, 300);
  for (SV* sv : stack_items()) ASSERT_EQ(sv, &TN_sv_yes);
}

TEST_F(RunLoopTest, TheFlagsAndThePendingWordAreTheTwoHalvesOfTheWatchedWord) {
  EXPECT_EQ(static_cast<void*>(&TN_debug_flags), static_cast<void*>(&TN_run_loop_watch.debug_flags));
  EXPECT_EQ(const_cast<sig_atomic_t*>(&TN_signal_pending), &TN_run_loop_watch.signal_pending);
  // Each is written whole and alone: a store into one leaves the other.
  TN_debug_flags = dbg::t | dbg::ANY;
  TN_signal_pending = 1;
  TN_debug_flags = 0;
  EXPECT_EQ(TN_signal_pending, 1);
  TN_debug_flags = dbg::l;
  TN_signal_pending = 0;
  EXPECT_EQ(TN_debug_flags, dbg::l);
  TN_debug_flags = 0;
}

TEST_F(RunLoopTest, NullCurrentOpWarnsAndReturns) {
  TN_current_op = nullptr;
  TN_expr_tainted = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(op_dispatch_loop(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("NULL OP IN RUN"), std::string::npos) << err;
  EXPECT_TRUE(TN_expr_tainted);  // returned before the loop ran
}

TEST_F(RunLoopTest, TraceWritesOneLinePerExecutedOp) {
  OP mark{};
  SVOP constant{};
  GVOP glob{};
  mark.type = OP_pushmark;
  mark.ppaddr = h_next;
  constant.type = OP_const;
  constant.ppaddr = h_next;
  constant.sv = &TN_sv_undef;
  glob.type = OP_gv;
  glob.ppaddr = h_next;
  glob.gv = nullptr;
  link({&mark, &constant, &glob});

  COP stmt{};
  stmt.line = 7;
  TN_current_stmt = &stmt;
  TN_debug_flags = dbg::t | dbg::ANY;
  TN_current_op = &mark;
  testing::internal::CaptureStderr();
  TN_run_loop();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string peek = sv_peek_text(&TN_sv_undef);
  EXPECT_EQ(err, "(<free>:7)\tpushmark\n(<free>:7)\tconst(" + peek + ")\n(<free>:7)\tgv(NULL)\n");
  EXPECT_EQ(g_ran.size(), 3u);
}

TEST_F(RunLoopTest, TraceWithoutAStatementShowsFreeAndLineZero) {
  OP op{};
  op.type = OP_null;
  testing::internal::CaptureStderr();
  EXPECT_EQ(debug_trace_op(&op), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "(<free>:0)\tnull\n");
}

TEST_F(RunLoopTest, DebugPrintfPrefixesPositionAndAddsNoNewline) {
  COP stmt{};
  stmt.line = 65535;
  stmt.filegv = reinterpret_cast<GV*>(&TN_sv_no);  // not a glob
  TN_current_stmt = &stmt;
  testing::internal::CaptureStderr();
  EXPECT_EQ(debug_printf("x=%ld %s", 42L, "y"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "(<free>:65535)\tx=42 y");
}

TEST_F(RunLoopTest, ProfileCountsOnlyTypesThatRanInTypeOrder) {
  OP a{}, b{}, c{}, d{};
  a.type = OP_gv;
  b.type = OP_const;
  c.type = OP_const;
  d.type = OP_null;
  for (OP* op : {&a, &b, &c, &d}) op->ppaddr = h_next;
  link({&a, &b, &c, &d});
  TN_debug_flags = dbg::P | dbg::ANY;
  for (int run = 0; run < 2; ++run) {
    TN_current_op = &a;
    TN_run_loop();
  }
  testing::internal::CaptureStderr();
  profile_dump();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "    2 null\n    4 const\n    2 gv\n");
}

TEST_F(RunLoopTest, ProfileDumpWithoutCountsWritesNothing) {
  testing::internal::CaptureStderr();
  profile_dump();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

SV* marker_for(int i) {
  return i % 3 == 0 ? &TN_sv_undef : i % 3 == 1 ? &TN_sv_yes : &TN_sv_no;
}

// The dump line for items first..last of the current stack, with the text
// that the marks put before given items.
std::string expected_dump(const char* lead, int first, int last,
                          const std::vector<std::pair<int, std::string>>& stars,
                          const std::string& trailing) {
  std::string out = lead;
  for (int i = first; i <= last; ++i) {
    for (const auto& [at, text] : stars)
      if (at == i) out += text + "  ";
    std::string item = sv_peek_text(TN_argstack_base[i]);
    if (item.size() < 4) item.resize(4, ' ');
    out += item + "  ";
  }
  if (!trailing.empty()) out += trailing + "  ";
  return out + "\n";
}

TEST_F(RunLoopTest, StackDumpOfFortyItemsShowsTheLastThirtyWithMarks) {
  for (int i = 1; i <= 40; ++i) {
    if (i == 10) mark_push(TN_argstack_top);  // offset 9: before the range
    if (i == 11) mark_push(TN_argstack_top);  // offset 10: shown before item 11
    if (i == 13) {
      mark_push(TN_argstack_top);  // two lists starting at item 13
      mark_push(TN_argstack_top);
    }
    argstack_push(marker_for(i));
  }
  mark_push(TN_argstack_top);  // an empty list at the top
  testing::internal::CaptureStderr();
  EXPECT_EQ(debug_dump_argstack(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, expected_dump("    =>  ...  ", 11, 40, {{11, "*"}, {13, "**"}}, "*"));
}

TEST_F(RunLoopTest, StackDumpOfAShortStackStartsAtTheFirstItem) {
  argstack_push(&TN_sv_yes);
  mark_push(TN_argstack_top);
  argstack_push(&TN_sv_no);
  argstack_push(&TN_sv_undef);
  testing::internal::CaptureStderr();
  debug_dump_argstack();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected_dump("    =>  ", 1, 3, {{2, "*"}}, ""));

  TN_argstack_top = TN_argstack_base;
  testing::internal::CaptureStderr();
  debug_dump_argstack();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "    =>  \n");
}

TEST_F(RunLoopTest, StackDumpShowsOnlyTheMarksOfTheCurrentLevel) {
  argstack_push(&TN_sv_yes);
  mark_push(TN_argstack_top);
  mark_push(TN_argstack_top);
  stack_level_push(SR_SORT);
  argstack_push(&TN_sv_no);
  mark_push(TN_argstack_top);
  argstack_push(&TN_sv_yes);
  testing::internal::CaptureStderr();
  debug_dump_argstack();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected_dump("    =>  ", 1, 2, {{2, "*"}}, ""));
  stack_level_pop();
}

TEST_F(RunLoopTest, StackDumpReportsAnOverwrittenSlotZero) {
  for (int i = 0; i < 40; ++i) argstack_push(&TN_sv_yes);
  TN_argstack_base[0] = &TN_sv_no;
  testing::internal::CaptureStderr();
  debug_dump_argstack();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "    =>  ...   [STACK UNDERFLOW!!!]\n");
  TN_argstack_top = TN_argstack_base + 2;
  testing::internal::CaptureStderr();
  debug_dump_argstack();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "    =>   [STACK UNDERFLOW!!!]\n");
  TN_argstack_base[0] = &TN_sv_undef;
}

TEST_F(RunLoopTest, HooksRunBeforeEachHandlerInDumpTraceCountOrder) {
  OP op{};
  op.type = OP_pushmark;
  op.ppaddr = h_push_yes;
  op.next = nullptr;
  TN_debug_flags = dbg::s | dbg::t | dbg::P | dbg::ANY;
  TN_current_op = &op;
  testing::internal::CaptureStderr();
  TN_run_loop();
  const std::string err = testing::internal::GetCapturedStderr();
  // The dump shows the empty stack: the handler had not run yet.
  EXPECT_EQ(err, "    =>  \n(<free>:0)\tpushmark\n");
  ASSERT_NE(TN_op_profile, nullptr);
  EXPECT_EQ(TN_op_profile[OP_pushmark], 1u);
}

}  // namespace
