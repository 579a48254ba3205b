// call_sub, eval_string_value, call_method_by_name and require_file_by_name
// driven by test handlers in place of the subroutine-call, string-eval and
// method ops; variables and subs by name on a symbol table of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callsub_fixture.h"
#include "compiler/opcodes.h"
#include "core/context.h"
#include "values/sv_free.h"
#include "values/sv_set.h"
#include "glob_test_support.h"

namespace {

// What the test handler saw and what it is to do.
struct Seen {
  uint8_t flags = 0;
  uint8_t private_ = 0;
  uint16_t type = 0;
  SV* callee = nullptr;
  std::vector<SV*> args;
  int32_t eval_state = 0;
  uint8_t must_catch = 0;
  // -1 is the index of a stack record without context entries, so -2 can only mean that the
  // handler did not run.
  int32_t context_index = -2;
  std::string errtext_inside;
};
// The handlers are plain function pointers and cannot capture anything, so what they record and
// what they are told to do passes through these globals. SetUp resets them before each test.
Seen g_seen;
int32_t g_results = 0;          // values the handler leaves above the mark
int32_t g_temps_made = 0;       // temporaries the handler makes
const char* g_die = nullptr;    // die with this message instead
int32_t g_exit = -2;            // exit with this status instead (-2: no)

// Stands in for pp_entersub: the callee on top, the arguments above the
// mark; results replace them.
OP* h_call(OP* = TN_current_op) {
  g_seen.flags = TN_current_op->flags;
  g_seen.private_ = TN_current_op->private_;
  g_seen.type = TN_current_op->type;
  g_seen.eval_state = TN_eval_state;
  g_seen.must_catch = TN_top_env->must_catch;
  g_seen.context_index = TN_current_stack_record->context_index;
  // The callee comes off before the mark is used. What remains between the mark and the top is the
  // argument list: with mark m and two arguments, slots m + 1 and m + 2.
  g_seen.callee = *TN_argstack_top--;
  const int32_t mark = mark_pop();
  g_seen.args.assign(TN_argstack_base + mark + 1, TN_argstack_top + 1);
  // The error text is copied now, because a later die or a return from the eval may change it.
  SV* e = sv_gv(TN_eval_error_glob)->GP->SV;
  int32_t len = 0;
  const char* p = sv_string_of(e, &len);
  g_seen.errtext_inside.assign(p, static_cast<size_t>(len));
  // The temporaries come before the die and the exit, so those paths can also be run with
  // temporaries outstanding.
  for (int32_t i = 0; i < g_temps_made; ++i) sv_new_temp();
  if (g_die) die_into_innermost_eval(g_die);
  if (g_exit != -2) exit_with_status(g_exit);
  // Putting the top back at the mark drops the arguments, and the results then take their place.
  TN_argstack_top = argstack_room(TN_argstack_base + mark, g_results);
  for (int32_t i = 0; i < g_results; ++i) argstack_push(&TN_sv_yes);
  // Null means that no op follows, so the run ends after this handler.
  return nullptr;
}

class CallSub : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    g_seen = Seen{};
    g_results = 0;
    g_temps_made = 0;
    g_die = nullptr;
    g_exit = -2;
    // Set for every test, because some tests install a handler of their own here.
    TN_call_entry_handler = h_call;
    callee_ = new_value();
  }
  // Pushes a mark and n arguments as a caller of call_sub does.
  void push_call(int32_t nargs) {
    // The mark goes in before the arguments and records the position just below the first. The
    // callee is not pushed here; call_sub puts it on top for the handler.
    mark_push(TN_argstack_top);
    TN_argstack_top = argstack_room(TN_argstack_top, nargs);
    for (int32_t i = 0; i < nargs; ++i) argstack_push(&TN_sv_no);
  }
  SV* callee_ = nullptr;
};

// The results must begin where the arguments began: with two arguments and three results the stack
// ends three above its old top, not five.
TEST_F(CallSub, WantBitsAndResultCounts) {
  struct Case {
    int32_t flags;
    uint8_t want;
    int32_t results;
  } cases[] = {
      {callf::SCALAR, opf::WANT_SCALAR, 1},
      {callf::LIST, opf::WANT_LIST, 3},
      {callf::LIST, opf::WANT_LIST, 0},
      {callf::VOID, opf::WANT_VOID, 0},
      {callf::VOID | callf::LIST, opf::WANT_VOID, 0},  // VOID wins
  };
  for (const Case& c : cases) {
    g_results = c.results;
    // Stack positions are kept as offsets from the base and turned back into pointers when needed.
    const int32_t base_offset = stack_offset();
    push_call(2);
    const int32_t n = call_sub(callee_, c.flags);
    EXPECT_EQ(n, c.results) << c.flags;
    EXPECT_EQ(g_seen.flags & opf::WANT_MASK, c.want) << c.flags;
    EXPECT_TRUE(g_seen.flags & opf::STACKED);
    EXPECT_EQ(g_seen.callee, callee_);
    EXPECT_EQ(g_seen.args.size(), 2u);
    EXPECT_EQ(stack_offset(), base_offset + c.results);
    // Drops the results, so the next case starts from the same height.
    TN_argstack_top = TN_argstack_base + base_offset;
  }
}

TEST_F(CallSub, NoArgsLeavesStackedOff) {
  push_call(0);
  call_sub(callee_, callf::NO_ARGS | callf::VOID);
  EXPECT_FALSE(g_seen.flags & opf::STACKED);
}

// The handler reads the flag from the environment that is on top during the call. Afterwards both
// the flag and the top environment must be as they were.
TEST_F(CallSub, MustCatchIsSetForTheCallAndPutBack) {
  TN_top_env->must_catch = 0;
  push_call(0);
  call_sub(callee_, callf::VOID);
  EXPECT_EQ(g_seen.must_catch, 1);
  EXPECT_EQ(TN_top_env->must_catch, 0);
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

TEST_F(CallSub, CurrentOpIsPutBack) {
  OP outer{};
  TN_current_op = &outer;
  push_call(0);
  call_sub(callee_, callf::VOID);
  EXPECT_EQ(TN_current_op, &outer);
}

TEST_F(CallSub, DiscardDropsResultsScopeAndTemporaries) {
  g_results = 4;
  g_temps_made = 3;
  // Made before the counts are taken, so an unchanged TN_temps_top proves that only the handler's
  // three temporaries were freed.
  sv_new_temp();  // the caller's temporary survives
  const int32_t temps_before = TN_temps_top;
  const int32_t floor_before = TN_temps_watermark;
  const int32_t depth = TN_scope_depth;
  const int32_t base_offset = stack_offset();
  push_call(2);
  // DISCARD makes the count 0 even though the handler left four results and the flags ask for a
  // list.
  EXPECT_EQ(call_sub(callee_, callf::DISCARD | callf::LIST), 0);
  EXPECT_EQ(stack_offset(), base_offset);  // the caller's mark
  EXPECT_EQ(TN_temps_top, temps_before);
  EXPECT_EQ(TN_temps_watermark, floor_before);
  EXPECT_EQ(TN_scope_depth, depth);
}

// A caught die yields one undef in scalar context, also the case when no context flag is given,
// and nothing in list context. The handler dies with its argument still on the stack, so the
// height check also shows that the unwinding cut back to the mark.
TEST_F(CallSub, EvalCatchesDieIntoErrorScalarAndList) {
  struct Case {
    int32_t flags;
    int32_t count;
  } cases[] = {{callf::EVAL, 1}, {callf::EVAL | callf::LIST, 0}};
  for (const Case& c : cases) {
    g_die = "x\n";
    const int32_t base_offset = stack_offset();
    const int32_t depth = TN_scope_depth;
    const int32_t ret_depth = TN_return_ops_top;
    push_call(1);
    const int32_t n = call_sub(callee_, c.flags);
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(stack_offset(), base_offset + c.count);
    if (c.count == 1) {
      EXPECT_EQ(*TN_argstack_top, &TN_sv_undef);
    }
    EXPECT_EQ(errtext(), "x\n");
    // Everything the eval set up must be gone again: its state bits, root op, scope, return op,
    // context entry and catcher. If one stayed behind, a later die could unwind to a call that has
    // already ended.
    EXPECT_EQ(TN_eval_state, 0);
    EXPECT_EQ(TN_eval_root_op, nullptr);
    EXPECT_EQ(TN_scope_depth, depth);
    EXPECT_EQ(TN_return_ops_top, ret_depth);
    EXPECT_EQ(TN_current_stack_record->context_index, -1);
    EXPECT_EQ(TN_top_env, &test_catcher_);
    EXPECT_EQ(g_seen.eval_state, 1);
    EXPECT_EQ(g_seen.context_index, 0);  // the call's EVAL entry
    TN_argstack_top = TN_argstack_base + base_offset;
  }
}

// The die goes through the message layer and its unwinding to the eval.
TEST_F(CallSub, EvalCatchesRealDie) {
  // This handler removes the callee and the mark but leaves the argument, which the unwinding has
  // to drop. It needs no return statement, because fatal_error does not come back.
  TN_call_entry_handler = [] (OP*) -> OP* {
    --TN_argstack_top;
    mark_pop();
    fatal_error("x\n");
  };
  struct Case {
    int32_t flags;
    int32_t count;
  } cases[] = {{callf::EVAL, 1}, {callf::EVAL | callf::LIST, 0}};
  for (const Case& c : cases) {
    const int32_t base_offset = stack_offset();
    const int32_t depth = TN_scope_depth;
    push_call(1);
    EXPECT_EQ(call_sub(callee_, c.flags), c.count);
    EXPECT_EQ(stack_offset(), base_offset + c.count);
    if (c.count == 1) {
      EXPECT_EQ(*TN_argstack_top, &TN_sv_undef);
    }
    EXPECT_EQ(errtext(), "x\n");
    EXPECT_EQ(TN_eval_state, 0);
    EXPECT_EQ(TN_scope_depth, depth);
    EXPECT_EQ(TN_current_stack_record->context_index, -1);
    EXPECT_EQ(TN_top_env, &test_catcher_);
    TN_argstack_top = TN_argstack_base + base_offset;
  }
}

// The stale text must be gone when the handler runs, not only after the call, so the error is
// checked both inside and afterwards.
TEST_F(CallSub, EvalWithoutDieClearsErrorAndPopsItsEntry) {
  sv_set_text(errsv(), "stale");
  g_results = 1;
  const int32_t depth = TN_scope_depth;
  push_call(0);
  EXPECT_EQ(call_sub(callee_, callf::EVAL), 1);
  EXPECT_EQ(g_seen.errtext_inside, "");
  EXPECT_EQ(errtext(), "");
  EXPECT_EQ(TN_current_stack_record->context_index, -1);
  EXPECT_EQ(TN_scope_depth, depth);
  EXPECT_EQ(TN_eval_state, 0);
  EXPECT_EQ(*TN_argstack_top, &TN_sv_yes);
}

// With KEEP_ERROR the earlier text survives both entry and a normal return. The state seen inside
// is 1 | 0x4 = 5, the eval bit plus the keep bit, and it is back to 0 afterwards.
TEST_F(CallSub, KeepErrorLeavesErrorAndSetsTheKeepBit) {
  sv_set_text(errsv(), "earlier\n");
  TN_eval_state = 0;
  push_call(0);
  call_sub(callee_, callf::EVAL | callf::KEEP_ERROR | callf::VOID);
  EXPECT_EQ(g_seen.eval_state, 1 | 0x4);
  EXPECT_EQ(g_seen.errtext_inside, "earlier\n");
  EXPECT_EQ(errtext(), "earlier\n");
  EXPECT_EQ(TN_eval_state, 0);
}

// Scalar context would normally leave an undef for the failed call; DISCARD removes that too, so
// the count is 0 and the stack is back at the mark.
TEST_F(CallSub, EvalDiscardWithDieReturnsZeroAtTheMark) {
  g_die = "boom\n";
  const int32_t base_offset = stack_offset();
  const int32_t depth = TN_scope_depth;
  push_call(2);
  EXPECT_EQ(call_sub(callee_, callf::EVAL | callf::DISCARD), 0);
  EXPECT_EQ(stack_offset(), base_offset);
  EXPECT_EQ(errtext(), "boom\n");
  EXPECT_EQ(TN_scope_depth, depth);
}

// Without EVAL the call puts up no barrier, so the die reaches the test as a tarn_jump. A normal
// return from call_sub counts as a failure.
TEST_F(CallSub, DieWithoutEvalPassesThrough) {
  g_die = nullptr;
  TN_call_entry_handler = [] (OP*) -> OP* { fatal_error("plain death"); };
  push_call(0);
  testing::internal::CaptureStderr();
  try {
    call_sub(callee_, callf::VOID);
    ADD_FAILURE() << "the die was swallowed";
  } catch (const tarn_jump&) {
    EXPECT_EQ(last_die_message(), "plain death");
  }
  // Ends the capture begun above; the text is dropped because the message has already been
  // checked.
  testing::internal::GetCapturedStderr();
}

// A nonzero status cannot pass out through the eval as an exit and turns into a die. Status 0, in
// the next test, keeps its exit code.
TEST_F(CallSub, ExitWithStatusInsideEvalBecomesCallbackCalledExit) {
  g_exit = 3;
  push_call(0);
  testing::internal::CaptureStderr();
  try {
    call_sub(callee_, callf::EVAL);
    ADD_FAILURE() << "the exit was swallowed";
  } catch (const tarn_jump&) {
    // The die goes on to the enclosing code; with no eval around it, it is
    // reported and the script ends with the failure status.
    EXPECT_EQ(last_die_message(), "Callback called exit");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Callback called exit"), std::string::npos) << err;
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

TEST_F(CallSub, ExitZeroInsideEvalGoesOn) {
  g_exit = 0;
  push_call(0);
  try {
    call_sub(callee_, callf::EVAL);
    ADD_FAILURE() << "the exit was swallowed";
  } catch (const tarn_jump& j) {
    // The jump arrives as a real exit and not as a die, and the eval's context entry must still
    // have been popped on the way out.
    EXPECT_EQ(j.code, JUMP_EXIT);
  }
  EXPECT_EQ(TN_top_env, &test_catcher_);
  EXPECT_EQ(TN_current_stack_record->context_index, -1);
}

// ---- eval_string_value ----

std::vector<int> g_trail;
// The restart ops have static storage because TN_restartop still points to them after the handler
// that set it has been left by a jump.
OP g_resume_a{};
OP g_resume_b{};

// Reads the code value without popping it, which is why the test later counts two results.
// TN_restartop is set before the jump, since jump_raise does not return and the catcher looks
// there for the op to go on with.
OP* h_eval_start(OP* = TN_current_op) {
  g_seen.type = TN_current_op->type;
  g_seen.flags = TN_current_op->flags;
  g_seen.callee = *TN_argstack_top;
  g_trail.push_back(0);
  TN_restartop = &g_resume_a;
  jump_raise(JUMP_RESUME);
}
// Raised while the catcher handles the first jump: lands there again.
OP* h_resume_a(OP* = TN_current_op) {
  g_trail.push_back(1);
  TN_restartop = &g_resume_b;
  jump_raise(JUMP_RESUME);
}
// The last step of the chain: it pushes a result and returns null, so the run ends normally and
// without another jump.
OP* h_resume_b(OP* = TN_current_op) {
  g_trail.push_back(2);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(&TN_sv_yes);
  return nullptr;
}

// The trail 0, 1, 2 shows that each handler ran once and in order, so the second jump was caught
// as well, although it was raised while the first was being resumed.
TEST_F(CallSub, EvalStringResumesAtRestartOpsInTheSameCatcher) {
  g_resume_a.ppaddr = h_resume_a;
  g_resume_b.ppaddr = h_resume_b;
  g_trail.clear();
  TN_eval_entry_handler = h_eval_start;
  SV* code = new_value();
  const int32_t base_offset = stack_offset();
  const int32_t n = eval_string_value(code, callf::KEEP_ERROR | callf::LIST);
  EXPECT_EQ(g_trail, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(g_seen.type, OP_entereval);
  EXPECT_TRUE(g_seen.flags & opf::SPECIAL);
  EXPECT_TRUE(g_seen.flags & opf::STACKED);
  EXPECT_EQ(g_seen.flags & opf::WANT_MASK, opf::WANT_LIST);
  EXPECT_EQ(g_seen.callee, code);
  // The code value stays below the result: the handler did not pop it.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(stack_offset(), base_offset + 2);
  // Must be cleared once used; a stale pointer would send a later jump back into this finished
  // run.
  EXPECT_EQ(TN_restartop, nullptr);
  EXPECT_EQ(TN_top_env, &test_catcher_);
}

// A null TN_restartop tells the catcher that there is nowhere to resume, so the eval ends as
// failed with the error text set here.
OP* h_eval_dies(OP* = TN_current_op) {
  TN_restartop = nullptr;
  sv_set_text(sv_gv(TN_eval_error_glob)->GP->SV, "bad code\n");
  jump_raise(JUMP_RESUME);
}

// As with call_sub, the failed eval gives one undef in scalar context and nothing with DISCARD.
TEST_F(CallSub, EvalStringDieWithoutRestartYieldsUndef) {
  TN_eval_entry_handler = h_eval_dies;
  const int32_t base_offset = stack_offset();
  EXPECT_EQ(eval_string_value(new_value(), callf::SCALAR), 1);
  EXPECT_EQ(stack_offset(), base_offset + 1);
  EXPECT_EQ(*TN_argstack_top, &TN_sv_undef);
  EXPECT_EQ(errtext(), "bad code\n");
  TN_argstack_top = TN_argstack_base + base_offset;
  EXPECT_EQ(eval_string_value(new_value(), callf::DISCARD), 0);
  EXPECT_EQ(stack_offset(), base_offset);
}

// ---- call_method_by_name ----

std::string g_method_name;
bool g_method_had_op = false;
// Replaces the name on top of the stack with the sub it stands for. The arguments and the mark
// below stay untouched, which is the layout h_call expects.
OP* h_method(OP* = TN_current_op) {
  SV* name = *TN_argstack_top;
  int32_t len = 0;
  const char* p = sv_string_of(name, &len);
  g_method_name.assign(p, static_cast<size_t>(len));
  g_method_had_op = TN_current_op != nullptr;
  *TN_argstack_top = &TN_sv_no;  // the found sub
  return nullptr;
}

TEST_F(CallSub, MethodByNameCallsTheFoundSub) {
  TN_method_entry_handler = h_method;
  g_results = 1;
  // The caller pushes the mark and the invocant but not the method name; call_method_by_name adds
  // that itself.
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  argstack_push(&TN_sv_yes);  // the invocant
  EXPECT_EQ(call_method_by_name("frob", callf::SCALAR), 1);
  EXPECT_EQ(g_method_name, "frob");
  EXPECT_TRUE(g_method_had_op);  // a stand-in op was current
  EXPECT_EQ(g_seen.callee, &TN_sv_no);
  ASSERT_EQ(g_seen.args.size(), 1u);
  EXPECT_EQ(g_seen.args[0], &TN_sv_yes);
  // The op that was current during the lookup belongs to the call and must not stay behind as the
  // current op.
  EXPECT_EQ(TN_current_op, nullptr);
}

}  // namespace

// ---- require_file_by_name ----

namespace {

std::string g_eval_text;
int32_t g_level_kind = 0;

OP* h_require_fails(OP* = TN_current_op) {
  SV* text = *TN_argstack_top;
  int32_t len = 0;
  const char* p = sv_string_of(text, &len);
  g_eval_text.assign(p, static_cast<size_t>(len));
  // The record's kind is read while the eval is running, because require_file_by_name has gone
  // back to the caller's record by the time it returns.
  g_level_kind = TN_current_stack_record->kind;
  TN_restartop = nullptr;
  sv_set_text(sv_gv(TN_eval_error_glob)->GP->SV, "Can't locate module\n");
  jump_raise(JUMP_RESUME);
}

// The name goes into a single-quoted literal, so quotes and backslashes in it have to be escaped.
// Unescaped, the quote in the second name would end the literal and the rest would run as code,
// and the trailing backslash in the third would swallow the closing quote.
TEST_F(CallSub, RequireQuotesTheNameAndLeavesFailureInErrors) {
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {
      {"Errno.tm", "require 'Errno.tm'"},
      {"a'; system 'x", "require 'a\\'; system \\'x'"},
      {"back\\slash\\", "require 'back\\\\slash\\\\'"},
  };
  TN_eval_entry_handler = h_require_fails;
  for (const Case& c : cases) {
    stack_record* level = TN_current_stack_record;
    const int32_t base_offset = stack_offset();
    require_file_by_name(c.name);
    EXPECT_EQ(g_eval_text, c.code);
    EXPECT_EQ(g_level_kind, SR_REQUIRE);
    EXPECT_EQ(TN_current_stack_record, level);
    EXPECT_EQ(stack_offset(), base_offset);
    // The failure is not thrown: the call returns normally with the stack unchanged, so a caller
    // has to look at the error value to notice it.
    EXPECT_EQ(errtext(), "Can't locate module\n");
  }
}

}  // namespace

// ---- variables and subs by name ----

namespace {

class ByName : public GlobFixture {};

TEST_F(ByName, ScalarIsCreatedOnlyWhenAsked) {
  EXPECT_EQ(get_scalar_by_name("main::absent", false), nullptr);
  SV* made = get_scalar_by_name("main::counter", true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(get_scalar_by_name("main::counter", false), made);
  // A name without a package finds the same variable as its main:: form here.
  EXPECT_EQ(get_scalar_by_name("counter", false), made);
}

TEST_F(ByName, SubOfTheGlobButNotACachedMethod) {
  EXPECT_EQ(get_sub_by_name("main::nope", false), nullptr);
  CV* cv = define_sub("main::real");
  EXPECT_EQ(get_sub_by_name("main::real", false), cv);
  // A CVGEN equal to the current method generation marks the glob's sub as a cached method lookup
  // and not a definition of its own, so the lookup by name must answer null although the sub is
  // still there.
  record(gv_lookup("main::real", 0, SVt_PVCV))->CVGEN = TN_method_generation;
  EXPECT_EQ(get_sub_by_name("main::real", false), nullptr);
  // Makes the entry an ordinary sub again before the fixture cleans up.
  record(gv_lookup("main::real", 0, SVt_PVCV))->CVGEN = 0;
}

}  // namespace
