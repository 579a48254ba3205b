// Sub and method calls run on hand-built subs: native functions registered
// by name, script subs whose bodies are handlers of the test's own followed
// by the real return op.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/op_sub.h"
#include "compiler/opcodes.h"
#include "core/callsub.h"
#include "core/switches.h"
#include "ops/pp.h"
#include "ops/pp_call.h"
#include "tests/unit/op_build_fixture.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// ---- native functions ----

int32_t g_native_count = 0;  // how many results the next native call leaves

// Leaves the integers 1 up to g_native_count, so a test can tell which results survived: with
// three, a scalar want keeps 3, the last.
void xs_count_up(CV*) {
  xs_frame f = xs_enter();
  // Room comes first because the loop writes slots past the arguments that were passed.
  TN_argstack_top = argstack_room(TN_argstack_top, g_native_count);
  for (int32_t i = 0; i < g_native_count; ++i)
    xs_arg(f, i) = sv_make_temp(sv_new_integer(i + 1));
  xs_return(f, g_native_count);
}

// Returns its arguments' count and the arguments themselves.
void xs_echo(CV*) {
  xs_frame f = xs_enter();
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  // The shift runs from the last argument down so that no slot is overwritten before it is read.
  // Arguments 7 and 8 become 2, 7, 8 once the count goes into slot 0.
  for (int32_t i = f.items; i > 0; --i) xs_arg(f, i) = xs_arg(f, i - 1);
  xs_arg(f, 0) = sv_make_temp(sv_new_integer(f.items));
  xs_return(f, f.items + 1);
}

// DB::sub: records what $DB::sub holds while it runs.
std::string g_db_sub_text;
void xs_db_record(CV*) {
  xs_frame f = xs_enter();
  int32_t len = 0;
  SV* dbsv = sv_gv(TN_db_sub_glob)->GP->SV;
  // An anonymous sub has no name to store, so $DB::sub may hold a reference; it is recorded as a
  // fixed marker.
  g_db_sub_text = (dbsv->FLAGS & ROK) ? "<ref>" : sv_string_of(dbsv, &len);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  // -1 can't be confused with the target's answer, since xs_echo starts its results with a count
  // of zero or more.
  xs_arg(f, 0) = sv_make_temp(sv_new_integer(-1));
  xs_return(f, 1);
}

// ---- script bodies ----

struct depth_seen {
  // The sub's DEPTH during the call, 1 for the outermost.
  int32_t depth;
  SV* own;     // pad slot 1 ("$x")
  SV* shared;  // pad slot 2 ("&c")
  AV* args;    // @_ while the body runs
};
// Entries are added before recursing, so index 0 is the outermost call and index n belongs to
// depth n + 1.
std::vector<depth_seen> g_seen;
// The sub that body_recurse calls again; a test sets it before the first call.
CV* g_recursing = nullptr;
// The depth at which body_recurse stops calling itself and returns.
int32_t g_recurse_to = 0;
// The call op for every inner call. Its next is the return op, so when an inner call comes back,
// the outer body goes straight on to its own return.
OP g_inner_call{};
// The handlers are plain functions and can't reach the fixture, so SetUp publishes its return op
// here.
OP* g_leave = nullptr;
// The value body_set_first_arg leaves as its result. The test that sets it keeps ownership.
SV* g_body_result = nullptr;

// Records what the body sees and recurses until g_recurse_to.
OP* body_recurse(OP* = TN_current_op) {
  GP* gp = sv_gv(TN_underscore_glob)->GP;
  g_seen.push_back({sv_cv(g_recursing)->DEPTH, TN_pad_slots[1], TN_pad_slots[2], gp->AV});
  if (sv_cv(g_recursing)->DEPTH < g_recurse_to) {
    // The mark is set before the callee is pushed, with nothing between them, so the inner call
    // has an empty argument list.
    mark_push(TN_argstack_top);
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    argstack_push(g_recursing);
    // pp_entersub is called directly here, so the current op has to be switched by hand first. The
    // op it returns goes back to run_call's loop, which carries on from there.
    TN_current_op = &g_inner_call;
    return pp_entersub();
  }
  return g_leave;
}

// Sets $_[0] to 99 and leaves its own first argument count as the result.
OP* body_set_first_arg(OP* = TN_current_op) {
  AV* args = sv_gv(TN_underscore_glob)->GP->AV;
  // FILL is the last index, so -1 means no arguments. The element is changed in place and not
  // replaced, which is what makes the caller's own variable change.
  if (sv_av(args)->FILL >= 0) sv_set_integer(sv_av(args)->ARRAY[0], 99);
  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  // Pushes the value itself and not a copy, so the test can see whether the return op made one.
  argstack_push(g_body_result);
  return g_leave;
}

// Leaves nothing.
OP* body_empty(OP* = TN_current_op) { return g_leave; }

// Builds the smallest op chain a call needs: the call op, a body op whose handler belongs to the
// test, the real return op, and an end marker that run_call stops at without running it. SetUp
// rebuilds the records, and the globals the handlers use, for each test. There is a single body
// record, so the latest script_sub call decides the handler for every script sub in a test.
class PpCallTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    saved_warn_ = TN_warnings_on;
    TN_warnings_on = false;
    // No caller has arguments at the start. A test that installs its own array sets this back to
    // null before releasing the array.
    sv_gv(TN_underscore_glob)->GP->AV = nullptr;
    stack_record* rec = TN_current_stack_record;
    // A lone block context sits at index 0, so a finished call must bring the index back to 0.
    rec->context_index = 0;
    rec->contexts[0] = context_entry{};
    rec->contexts[0].type = CXT_BLOCK;
    after_ = OP{};
    leave_ = OP{};
    leave_.type = OP_leavesub;
    leave_.ppaddr = pp_leavesub;
    g_leave = &leave_;
    body_ = OP{};
    body_.next = &leave_;
    g_seen.clear();
    g_inner_call = OP{};
    g_inner_call.type = OP_entersub;
    // STACKED says the call brings its own argument list, even when that list is empty.
    g_inner_call.flags = opf::WANT_SCALAR | opf::STACKED;
    g_inner_call.next = &leave_;
    g_body_result = nullptr;
  }
  void TearDown() override {
    // The bodies are the fixture's own records, not op trees to free.
    for (CV* cv : subs_) sv_cv(cv)->ROOT = sv_cv(cv)->START = nullptr;
    // The flag is global and outlives the fixture, so the value found in SetUp is restored.
    TN_warnings_on = saved_warn_;
    OpBuildFixture::TearDown();
  }

  // A script sub named name whose body runs handler; pad names as given
  // ("" for an op temporary), each with a value in the depth-1 pad.
  CV* script_sub(const char* name, op_handler handler, std::initializer_list<const char*> names) {
    CV* cv = new_sub(nullptr, 0);
    AV* name_list = names_of(cv);
    AV* pad = pad_of(cv);
    // Slot 0 of the pad is kept for the sub's argument array, so the names start at 1.
    int32_t i = 1;
    for (const char* n : names) {
      av_store_index(name_list, i, *n ? pad_name_create(n, 0, PAD_NAME_IN_SCOPE) : &TN_sv_undef);
      av_store_index(pad, i, sv_create(0));
      ++i;
    }
    AV* args = av_create();
    // The flags are overwritten with AV_REIFY alone, the same state the tests expect of the
    // argument arrays in deeper pads.
    sv_av(args)->FLAGS = AV_REIFY;
    av_store_index(pad, 0, args);
    body_.ppaddr = handler;
    // Both pointers lead to fixture members. TearDown has to clear them before the base class
    // cleans up the subs.
    sv_cv(cv)->START = &body_;
    sv_cv(cv)->ROOT = &leave_;
    if (name) name_sub(cv, name);
    return cv;
  }

  // Ties the sub and its glob together in both directions. The glob becomes one more holder of the
  // sub, so the count is raised by hand; the pointer back to the glob adds no count.
  static GV* name_sub(CV* cv, const char* name) {
    GV* gv = gv_lookup(name, LOOKUP_ADD, SVt_PVCV);
    sv_gv(gv)->GP->CV = cv;
    ++cv->REFCNT;
    sv_cv(cv)->GV = gv;
    return gv;
  }

  // Pushes a mark and the arguments; the callee goes on top.
  static void push_call(std::initializer_list<SV*> args, SV* callee) {
    // The mark must come before the arguments: it records where the list begins, and run_call
    // reads it as the base of the results.
    mark_push(TN_argstack_top);
    TN_argstack_top = argstack_room(TN_argstack_top, static_cast<int32_t>(args.size()) + 1);
    for (SV* a : args) argstack_push(a);
    argstack_push(callee);
  }

  // Runs the call op with the flags until control comes back after it;
  // the results above the call's base.
  std::vector<SV*> run_call(uint8_t flags, uint8_t priv = 0) {
    // The base is read now because the call consumes the mark. It is an offset, not a pointer, so
    // it still holds if the stack is moved while growing.
    const int32_t base = *TN_mark_top;
    call_ = OP{};
    call_.type = OP_entersub;
    call_.ppaddr = pp_entersub;
    call_.flags = flags;
    call_.private_ = priv;
    call_.next = &after_;
    TN_current_op = &call_;
    OP* op = pp_entersub();
    // Each handler returns the op to run next, as in the real loop. Reaching after_ means control
    // came back to the caller; a null op ends the loop too and fails the check below.
    while (op && op != &after_) {
      TN_current_op = op;
      op = op->ppaddr(op);
    }
    EXPECT_EQ(op, &after_);
    // The top points at the last result, not past it, hence the + 1 at both ends. An empty range
    // means the call left nothing.
    return std::vector<SV*>(TN_argstack_base + base + 1, TN_argstack_top + 1);
  }

  static std::vector<IV> ints(const std::vector<SV*>& v) {
    std::vector<IV> out;
    for (SV* sv : v) out.push_back(sv_integer_of(sv));
    return out;
  }

  OP call_{};
  OP after_{};
  OP leave_{};
  OP body_{};
  bool saved_warn_ = false;
};

// The two call forms used most here: both push an argument list, and they differ in whether one
// value or all of them are wanted.
constexpr uint8_t kScalar = opf::WANT_SCALAR | opf::STACKED;
constexpr uint8_t kList = opf::WANT_LIST | opf::STACKED;

TEST_F(PpCallTest, NativeResultsAreShapedByTheWant) {
  CV* cv = xsub_register("main::count_up", xs_count_up, "t");
  struct row {
    int32_t results;
    uint8_t flags;
    std::vector<IV> expect;
  } rows[] = {
      {3, kScalar, {3}}, {0, kScalar, {0}}, {3, kList, {1, 2, 3}}, {0, kList, {}},
  };
  for (const row& r : rows) {
    g_native_count = r.results;
    push_call({}, cv);
    const std::vector<SV*> out = run_call(r.flags);
    // An empty scalar result must be the shared undef itself, so it is checked by address and the
    // 0 in that row's expected list is not used.
    if (r.results == 0 && r.flags == kScalar) {
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0], &TN_sv_undef);
    } else {
      EXPECT_EQ(ints(out), r.expect) << r.results;
    }
    // run_call leaves the results on the stack, so they are dropped before the next row.
    TN_argstack_top = TN_argstack_base;
    EXPECT_EQ(TN_scope_depth, 0);
  }
}

TEST_F(PpCallTest, NativeWithoutArgumentListGetsTheCallersArgs) {
  CV* cv = xsub_register("main::echo", xs_echo, "t");
  AV* caller = av_create();
  SV* a = sv_new_integer(7);
  SV* b = sv_new_integer(8);
  av_append(caller, a);
  av_append(caller, b);
  sv_gv(TN_underscore_glob)->GP->AV = caller;
  push_call({sv_new_integer(1)}, cv);  // ignored: no argument list
  const int32_t base = *TN_mark_top;
  // Without STACKED the pushed item stays below the caller's args.
  std::vector<SV*> out = run_call(opf::WANT_LIST);
  // The function sees three items, the pushed 1 followed by the caller's 7 and 8, because the mark
  // still lies below the 1. Echoing them gives 3, 1, 7, 8.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(sv_integer_of(out[1]), 1);
  EXPECT_EQ(sv_integer_of(out[0]), 3);
  EXPECT_EQ(out[2], a);  // aliases, not copies
  EXPECT_EQ(out[3], b);
  (void)base;
  // The glob lets go of the array first, so it isn't left pointing at a released one.
  sv_gv(TN_underscore_glob)->GP->AV = nullptr;
  sv_release(caller);
}

TEST_F(PpCallTest, ArgsAliasTheCallersValuesAndComeBack) {
  CV* cv = script_sub("main::setter", body_set_first_arg, {});
  AV* caller = av_create();
  sv_gv(TN_underscore_glob)->GP->AV = caller;
  SV* var = sv_new_integer(1);
  // The body returns the same variable it changed through $_[0], so one call shows both the
  // aliasing and the copy made on return.
  g_body_result = var;
  push_call({var, sv_make_temp(sv_new_integer(2))}, cv);
  std::vector<SV*> out = run_call(kScalar);
  EXPECT_EQ(sv_IV(var), 99);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0], var);  // a non-temporary result is copied
  EXPECT_EQ(sv_integer_of(out[0]), 99);
  EXPECT_EQ(sv_gv(TN_underscore_glob)->GP->AV, caller);
  // Slot 0 of the first pad is the sub's own argument array. After the call it must be empty again
  // with a single holder, ready for the next call.
  AV* mine = static_cast<AV*>(sv_av(pad_of(cv))->ARRAY[0]);
  EXPECT_EQ(sv_av(mine)->FILL, -1);
  EXPECT_EQ(mine->REFCNT, 1u);
  EXPECT_EQ(sv_cv(cv)->DEPTH, 0);
  EXPECT_EQ(TN_scope_depth, 0);
  EXPECT_EQ(TN_current_stack_record->context_index, 0);
  sv_gv(TN_underscore_glob)->GP->AV = nullptr;
  sv_release(caller);
  sv_release(var);
}

TEST_F(PpCallTest, EmptyBodyGivesUndefOrNothing) {
  CV* cv = script_sub("main::empty", body_empty, {});
  push_call({}, cv);
  std::vector<SV*> out = run_call(kScalar);
  ASSERT_EQ(out.size(), 1u);
  // A scalar want turns no result into the shared undef, while the list want below leaves the
  // stack as it was.
  EXPECT_EQ(out[0], &TN_sv_undef);
  TN_argstack_top = TN_argstack_base;
  push_call({}, cv);
  EXPECT_TRUE(run_call(kList).empty());
}

TEST_F(PpCallTest, RecursionGetsAPadPerDepthAndWarnsOnceAtOneHundred) {
  CV* cv = script_sub("main::deep", body_recurse, {"$x", "&c"});
  g_recursing = cv;
  // 101 goes one level past the warning depth, so a warning repeated at every deeper level would
  // show up.
  g_recurse_to = 101;
  TN_warnings_on = true;
  const uint32_t count_before = cv->REFCNT;
  push_call({}, cv);
  testing::internal::CaptureStderr();
  run_call(kScalar);
  const std::string err = testing::internal::GetCapturedStderr();
  // Finding the text at position 0 means the warning opens the output; the search from position 1
  // then looks for a second one.
  EXPECT_EQ(err.find("Deep recursion on subroutine \"main::deep\""), 0u) << err;
  EXPECT_EQ(err.find("Deep recursion", 1), std::string::npos) << err;
  ASSERT_EQ(g_seen.size(), 101u);
  EXPECT_EQ(g_seen[0].depth, 1);
  EXPECT_EQ(g_seen[1].depth, 2);
  // A "$" variable is fresh at each depth, but the "&" slot checked below holds the same sub at
  // both.
  EXPECT_NE(g_seen[0].own, g_seen[1].own);
  EXPECT_NE(g_seen[1].own, g_seen[2].own);
  EXPECT_EQ(g_seen[0].shared, g_seen[1].shared);
  EXPECT_NE(g_seen[0].args, g_seen[1].args);
  EXPECT_EQ(sv_av(g_seen[1].args)->FLAGS, AV_REIFY);
  EXPECT_TRUE(g_seen[1].own->FLAGS & PADMY);
  EXPECT_EQ(sv_cv(cv)->DEPTH, 0);
  // The recursion must give back every count it took on the sub, or the sub would never be freed.
  EXPECT_EQ(cv->REFCNT, count_before);
  // Index 0 of the pad list holds the names and index d the pad for depth d, so the last index
  // equals the deepest call.
  EXPECT_EQ(sv_av(padlist_of(cv))->FILL, 101);

  // A second run reuses the pads built for the depths.
  g_seen.clear();
  // Three levels fit within the pads already built, so the list must keep its length.
  g_recurse_to = 3;
  TN_warnings_on = false;
  TN_argstack_top = TN_argstack_base;
  push_call({}, cv);
  run_call(kScalar);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(sv_av(padlist_of(cv))->FILL, 101);
  // The pad list is not REAL here: free the pads it was given.
  for (int32_t d = 2; d <= 101; ++d) sv_release(sv_av(padlist_of(cv))->ARRAY[d]);
  // The released pads drop out of the list, leaving the names and the first pad.
  sv_av(padlist_of(cv))->FILL = 1;
}

TEST_F(PpCallTest, PadOfANewDepthFollowsTheNames) {
  // The names land in slots 1 to 5 in this order, and the empty one stands for an op temporary.
  // The captured variable is added by hand in slot 6.
  CV* cv = script_sub(nullptr, body_empty, {"$s", "@a", "%h", "", "&c"});
  SV* fake = pad_name_create("$out", 0, PAD_NAME_IN_SCOPE);
  // FAKE marks a name that belongs to an outer scope, so a deeper pad must share the value and not
  // make its own.
  fake->FLAGS |= FAKE;
  av_store_index(names_of(cv), 6, fake);
  av_store_index(pad_of(cv), 6, sv_create(0));
  // The pad is built directly, without running a call, so its slots can be inspected untouched.
  call_pad_for_depth(cv, 2);
  AV* pad = static_cast<AV*>(sv_av(padlist_of(cv))->ARRAY[2]);
  SV** s = sv_av(pad)->ARRAY;
  SV** below = sv_av(pad_of(cv))->ARRAY;
  EXPECT_EQ(sv_kind(s[1]), SVt_NULL);
  EXPECT_EQ(s[1]->FLAGS & (PADMY | PADBUSY), PADMY | PADBUSY);
  EXPECT_EQ(sv_kind(s[2]), SVt_PVAV);
  EXPECT_EQ(sv_kind(s[3]), SVt_PVHV);
  // PADMY is part of the mask but not of the expected value, so the check also fails if a
  // temporary is marked as a variable.
  EXPECT_EQ(s[4]->FLAGS & (PADTMP | PADBUSY | PADMY), PADTMP | PADBUSY);
  EXPECT_EQ(s[5], below[5]);
  EXPECT_EQ(s[6], below[6]);
  // One count for each of the two pads that hold it.
  EXPECT_EQ(s[6]->REFCNT, 2u);
  EXPECT_EQ(sv_kind(s[0]), SVt_PVAV);
  EXPECT_EQ(sv_av(s[0])->FLAGS, AV_REIFY);
  sv_release(pad);
  sv_av(padlist_of(cv))->FILL = 1;
}

TEST_F(PpCallTest, CalleeResolutionFailures) {
  // The last two rows use the same string: under strict refs it is refused outright, and without
  // them it is looked up by name and found undefined.
  AV* av = av_create();
  SV* undef = sv_make_temp(sv_create(0));
  SV* name = sv_make_temp(sv_new_bytes("main::nosuch", 0));
  SV* ref_to_scalar = sv_make_temp(sv_reference_to(undef));
  struct row {
    SV* callee;
    uint8_t priv;
    const char* message;
  } rows[] = {
      {av, 0, "Not a CODE reference"},
      {ref_to_scalar, 0, "Not a CODE reference"},
      {undef, 0, "Can't use an undefined value as a subroutine reference"},
      {name, opp::STRICT_REFS, "Can't use string (\"main::nosuch\") as a subroutine ref while \"strict refs\" in use"},
      {name, 0, "Undefined subroutine &main::nosuch called"},
  };
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    push_call({}, r.callee);
    const std::string msg = death_of([&] { run_call(kScalar, r.priv); });
    // rfind with position 0 matches only at the start, so this is a prefix test and leaves the
    // rest of the message free.
    EXPECT_EQ(msg.rfind(r.message, 0), 0u) << msg;
    // A death cuts the call short, leaving the scope depth and marks wherever they were. They are
    // reset by hand so that the next row starts level.
    TN_scope_depth = 0;
    TN_mark_top = TN_mark_base;
  }
  sv_release(av);
}

TEST_F(PpCallTest, TrueValueAsCalleeDoesNothing) {
  push_call({sv_new_integer(1), sv_new_integer(2)}, &TN_sv_yes);
  // The marks are counted after push_call, so one fewer afterwards means the call consumed its own
  // mark even though nothing ran. Both arguments must be gone as well.
  const int32_t marks = static_cast<int32_t>(TN_mark_top - TN_mark_base);
  EXPECT_TRUE(run_call(kScalar).empty());
  EXPECT_EQ(TN_mark_top - TN_mark_base, marks - 1);
  EXPECT_EQ(TN_argstack_top, TN_argstack_base);
}

TEST_F(PpCallTest, UndefinedSubFallsBackToAutoload) {
  g_native_count = 1;
  xsub_register("Auto::AUTOLOAD", xs_count_up, "t");
  // Creates the sub by name without giving it a body, which is what sends the call to AUTOLOAD in
  // the same package.
  CV* stub = get_sub_by_name("Auto::missing", true);
  push_call({}, stub);
  std::vector<SV*> out = run_call(kScalar);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(sv_integer_of(out[0]), 1);
  int32_t len = 0;
  // $AUTOLOAD must hold the full name of the sub that was wanted, package included, since that is
  // how the fallback learns what was called.
  SV* autoload = sv_gv(gv_lookup("Auto::AUTOLOAD", 0, SVt_PV))->GP->SV;
  EXPECT_STREQ(sv_string_of(autoload, &len), "Auto::missing");
}

TEST_F(PpCallTest, DeepRecursionTexts) {
  CV* anon = script_sub(nullptr, body_empty, {});
  sv_cv(anon)->FLAGS |= CV_ANON;
  CV* named = script_sub("Pk::f", body_empty, {});
  // Including " at" in the prefix shows that the place follows directly after the sub's name.
  EXPECT_EQ(stderr_of([&] { warn_deep_recursion(anon); }).rfind("Deep recursion on anonymous subroutine at", 0), 0u);
  EXPECT_EQ(stderr_of([&] { warn_deep_recursion(named); }).rfind("Deep recursion on subroutine \"Pk::f\" at", 0), 0u);
}

TEST_F(PpCallTest, DebuggerRoutesCallsThroughDbSub) {
  // The debugger's glob and flags are global, so they are saved here and put back at the end.
  GV* saved_glob = TN_db_sub_glob;
  const int32_t saved_flags = TN_debugger_flags;
  TN_db_sub_glob = gv_lookup("DB::sub", LOOKUP_ADD, SVt_PVCV);
  CV* db = xsub_register("DB::sub", xs_db_record, "t");
  CV* target = xsub_register("main::target", xs_echo, "t");
  SV* dbsv = sv_gv(TN_db_sub_glob)->GP->SV;

  push_call({}, target);
  std::vector<SV*> out = run_call(kList, opp::ENTERSUB_DB);
  EXPECT_EQ(ints(out), (std::vector<IV>{-1}));  // DB::sub ran, not the target
  EXPECT_EQ(g_db_sub_text, "main::target");
  // Taken by the native call that followed.
  EXPECT_EQ(TN_debugger_caller_stmt, nullptr);
  EXPECT_FALSE(sv_defined_bits(dbsv));  // saved and put back

  // An anonymous callee is named by a reference; NODEBUG skips the hook.
  CV* anon = script_sub(nullptr, body_empty, {});
  sv_cv(anon)->FLAGS |= CV_ANON;
  // debugger_sub_target saves $DB::sub into the current scope, so a scope is opened around the
  // direct call and leaving it restores the old value.
  scope_enter();
  EXPECT_EQ(debugger_sub_target(nullptr, anon), db);
  EXPECT_TRUE(dbsv->FLAGS & ROK);
  EXPECT_EQ(sv_RV(dbsv), anon);
  scope_exit();
  sv_cv(target)->FLAGS |= CV_NODEBUG;
  TN_argstack_top = TN_argstack_base;
  push_call({}, target);
  out = run_call(kList, opp::ENTERSUB_DB);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(sv_integer_of(out[0]), 0);  // the target itself: no arguments

  // The address form keeps the full address.
  TN_debugger_flags = DEBUGGER_SUB_ADDRESS;
  scope_enter();
  debugger_sub_target(nullptr, target);
  // With this flag the sub's address is stored as a number in place of its name.
  EXPECT_EQ(sv_number_of(dbsv), static_cast<NV>(reinterpret_cast<uintptr_t>(target)));
  // No call follows to take the pending statement, so it is cleared by hand.
  TN_debugger_caller_stmt = nullptr;
  scope_exit();

  TN_db_sub_glob = saved_glob;
  TN_debugger_flags = saved_flags;
}

// ---- methods ----

class PpMethodTest : public PpCallTest {
 protected:
  // Runs the method op on the invocant and the name: the value it leaves.
  SV* method(SV* invocant, const char* name) {
    // Starting from an empty stack lets the helper be used several times in a test, also after a
    // death.
    TN_argstack_top = TN_argstack_base;
    mark_push(TN_argstack_top);
    TN_argstack_top = argstack_room(TN_argstack_top, 2);
    argstack_push(invocant);
    argstack_push(sv_make_temp(sv_new_bytes(name, 0)));
    op_ = OP{};
    op_.type = OP_method;
    op_.next = &after_;
    TN_current_op = &op_;
    EXPECT_EQ(pp_method(), &after_);
    // The op leaves the sub it found on top of the stack, in the place a following call op would
    // take its callee from.
    SV* found = *TN_argstack_top;
    // The mark is meant for a call that doesn't follow here, so it is dropped.
    TN_mark_top = TN_mark_base;
    return found;
  }
  std::string method_death(SV* invocant, const char* name) {
    return death_of([&] { method(invocant, name); });
  }
  OP op_{};
};

TEST_F(PpMethodTest, FindsMethodsOfObjectsAndPackages) {
  CV* speak = xsub_register("Animal::speak", xs_echo, "t");
  SV* object = sv_make_temp(sv_reference_to(sv_make_temp(sv_create(0))));
  // Blessing through the reference marks the scalar it points to, which makes the reference an
  // object of Animal.
  sv_bless_into(object, gv_stash_by_name("Animal", true));
  EXPECT_EQ(method(object, "speak"), speak);
  EXPECT_EQ(method(sv_make_temp(sv_new_bytes("Animal", 0)), "speak"), speak);
}

TEST_F(PpMethodTest, CodeReferenceIsUsedAsIt) {
  CV* speak = xsub_register("Animal::speak", xs_echo, "t");
  TN_argstack_top = TN_argstack_base;
  mark_push(TN_argstack_top);
  TN_argstack_top = argstack_room(TN_argstack_top, 2);
  argstack_push(&TN_sv_undef);  // never looked at
  argstack_push(sv_make_temp(sv_reference_to(speak)));
  op_ = OP{};
  op_.next = &after_;
  TN_current_op = &op_;
  pp_method();
  // The sub itself is left on the stack, not the reference to it.
  EXPECT_EQ(*TN_argstack_top, speak);
}

TEST_F(PpMethodTest, FailureTexts) {
  // The package exists but has no roar method, so the lookup fails on the method and not on the
  // package.
  gv_stash_by_name("Animal", true);
  SV* object = sv_make_temp(sv_reference_to(sv_make_temp(sv_create(0))));
  sv_bless_into(object, gv_stash_by_name("Animal", true));
  SV* unblessed = sv_make_temp(sv_reference_to(sv_make_temp(sv_create(0))));
  // A qualified method name overrides the object's class, so the message names Other, and the old
  // ' separator must split the name just as :: does.
  struct row {
    SV* invocant;
    const char* name;
    const char* message;
  } rows[] = {
      {unblessed, "m", "Can't call method \"m\" on unblessed reference"},
      {sv_make_temp(sv_create(0)), "m", "Can't call method \"m\" on an undefined value"},
      {sv_make_temp(sv_new_bytes("9lives", 0)), "m", "Can't call method \"m\" without a package or object reference"},
      {object, "roar", "Can't locate object method \"roar\" via package \"Animal\""},
      {object, "Other::roar", "Can't locate object method \"roar\" via package \"Other\""},
      {object, "Other'roar", "Can't locate object method \"roar\" via package \"Other\""},
  };
  for (const row& r : rows) {
    const std::string msg = method_death(r.invocant, r.name);
    EXPECT_EQ(msg.rfind(r.message, 0), 0u) << msg;
  }
}

TEST_F(PpMethodTest, SuperMissNamesThePackageOfTheStatement) {
  SV* object = sv_make_temp(sv_reference_to(sv_make_temp(sv_create(0))));
  sv_bless_into(object, gv_stash_by_name("Animal", true));
  COP stmt = TN_compiling_stmt;
  // SUPER is resolved from the package the statement was compiled in, so the message must name Dog
  // although the object is an Animal.
  stmt.stash = gv_stash_by_name("Dog", true);
  TN_current_stmt = &stmt;
  const std::string msg = method_death(object, "SUPER::roar");
  EXPECT_EQ(msg.rfind("Can't locate object method \"roar\" via package \"Dog\"", 0), 0u) << msg;
  // The statement is a local copy, so the global pointer must leave it before the test returns.
  TN_current_stmt = &TN_compiling_stmt;
}

}  // namespace
