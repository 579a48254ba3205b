// Context searches, want queries, unwinding, and the loop handlers on
// hand-built context entries and stacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/opcodes.h"
#include "core/savestack.h"
#include "ops/pp.h"
#include "ops/pp_ctl.h"
#include "tests/unit/op_build_fixture.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_compare.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// Writable arrays, because the label fields are plain char pointers, which a string literal cannot
// initialise.
char g_label_a[] = "A";
char g_label_b[] = "B";

// Drives the context code without running a program: add() lays entries on the current stack
// record, and a test then calls a search, an unwind or an op handler and reads the index, the
// stacks and the counts. SetUp empties the context stack and makes op_ the current op, whose type
// supplies the "last" in messages such as "Exiting eval via last". TearDown only resets the index,
// so entries left over are dropped without being unwound.
class CxTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    saved_warnings_ = TN_warnings_on;
    saved_match_ = TN_current_match;
    TN_warnings_on = false;
    TN_current_stack_record->context_index = -1;
    op_ = PVOP{};
    op_.type = OP_last;
    TN_current_op = &op_;
  }
  void TearDown() override {
    TN_warnings_on = saved_warnings_;
    TN_current_match = saved_match_;
    TN_current_stack_record->context_index = -1;
    OpBuildFixture::TearDown();
  }

  // Appends an entry of the kind; a LOOP gets the label.
  context_entry& add(uint32_t kind, char* label = nullptr, uint8_t want = CXW_SCALAR) {
    stack_record* rec = TN_current_stack_record;
    // An index of -1 means no entries, so the first one lands at 0. The numbers beside the add()
    // calls in the tests are these indexes.
    context_entry& cx = rec->contexts[++rec->context_index];
    cx = context_entry{};
    cx.type = kind;
    cx.want = want;
    // The entry records how high the scope, return, mark and argument stacks stand now. What is
    // pushed before add() belongs to the surroundings; what is pushed after it belongs to the
    // entry and goes when the entry is left.
    cx.scope_depth = TN_scope_depth;
    cx.return_ops_depth = TN_return_ops_top;
    cx.mark_offset = static_cast<int32_t>(TN_mark_top - TN_mark_base);
    // Kept as an offset, not a pointer, so it stays valid if the argument stack moves when it
    // grows.
    cx.argstack_offset = static_cast<int32_t>(TN_argstack_top - TN_argstack_base);
    if (kind == CXT_LOOP) cx.loop.label = label;
    return cx;
  }
  static void push(SV* sv) {
    // Making room may move the stack, so the returned top must be stored before the push.
    TN_argstack_top = argstack_room(TN_argstack_top, 1);
    argstack_push(sv);
  }

  PVOP op_{};
  bool saved_warnings_ = false;
  PMOP* saved_match_ = nullptr;
};

// ---- searches ----

TEST_F(CxTest, LabelSearchPassesBlocksAndWarnsPerKindLeft) {
  add(CXT_LOOP, g_label_a);  // 0
  add(CXT_LOOP);             // 1: no label
  add(CXT_SUB);              // 2
  add(CXT_BLOCK);            // 3
  add(CXT_EVAL);             // 4
  add(CXT_SUBST);            // 5
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  // The walk goes from entry 5 down to 0. It warns for the substitution, the eval and the sub, and
  // passes the plain block and the unlabelled loop without a word.
  EXPECT_EQ(context_find_label("A"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const char* order[] = {"Exiting substitution via last", "Exiting eval via last",
                         "Exiting subroutine via last"};
  size_t at = 0;
  for (const char* text : order) {
    const size_t found = err.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << " in " << err;
    // Each search starts after the previous match, so the messages must come innermost first.
    at = found + 1;
  }

  TN_warnings_on = false;
  testing::internal::CaptureStderr();
  // With warnings off the same walk is silent, and reaching the bottom without a match gives -1.
  EXPECT_EQ(context_find_label("B"), -1);
  EXPECT_EQ(context_find_label(""), -1);  // an unlabelled loop never matches
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(CxTest, PseudoBlockEndsLoopSearches) {
  add(CXT_LOOP, g_label_a);
  add(CXT_NULL);
  add(CXT_BLOCK);
  TN_warnings_on = true;
  testing::internal::CaptureStderr();
  // The pseudo-block at index 1 stops the walk before it reaches the loop at 0, even though that
  // loop has the wanted label.
  EXPECT_EQ(context_find_loop(TN_current_stack_record->context_index), -1);
  EXPECT_EQ(context_find_label("A"), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("Exiting pseudo-block via last"), 0u) << err;
  // The two searches above warn once each, so a second copy must follow the first.
  EXPECT_NE(err.find("Exiting pseudo-block via last", 1), std::string::npos) << err;
  // Sub and eval searches pass it.
  add(CXT_EVAL);
  // Starting at the pseudo-block, the search goes on past it to the loop at 0 and finds no eval;
  // starting at 3 it finds the eval just added.
  EXPECT_EQ(context_find_eval(1), -1);
  EXPECT_EQ(context_find_eval(3), 3);
}

TEST_F(CxTest, LoopSubAndEvalSearchesFindTheInnermost) {
  add(CXT_EVAL);             // 0
  add(CXT_LOOP, g_label_b);  // 1
  add(CXT_SUB);              // 2
  add(CXT_LOOP);             // 3
  add(CXT_BLOCK);            // 4
  EXPECT_EQ(context_find_loop(4), 3);
  EXPECT_EQ(context_find_loop(2), 1);
  EXPECT_EQ(context_find_label("B"), 1);
  EXPECT_EQ(context_find_sub(4), 2);
  // An eval answers a sub search as well: from the loop at 1 the walk goes down to the eval at 0.
  EXPECT_EQ(context_find_sub(1), 0);
  EXPECT_EQ(context_find_eval(4), 0);
  // A start of -1 means there is nothing to look at.
  EXPECT_EQ(context_find_sub_in(TN_current_stack_record->contexts, -1), -1);
}

TEST_F(CxTest, LabelSearchTracesUnderDebugL) {
  add(CXT_LOOP, g_label_a);
  add(CXT_LOOP, g_label_b);
  const uint32_t saved = TN_debug_flags;
  TN_debug_flags = dbg::l;
  testing::internal::CaptureStderr();
  EXPECT_EQ(context_find_label("A"), 0);
  TN_debug_flags = saved;
  const std::string err = testing::internal::GetCapturedStderr();
  const size_t skip = err.find("(Skipping label #1 B)\n");
  const size_t found = err.find("(Found label #0 A)\n");
  EXPECT_NE(skip, std::string::npos) << err;
  EXPECT_NE(found, std::string::npos) << err;
  // The inner loop B is at index 1 and is skipped before A is found at 0, so the trace lines must
  // come in that order.
  EXPECT_LT(skip, found);
}

// ---- want queries ----

TEST_F(CxTest, WantQueries) {
  EXPECT_EQ(context_want_of_sub(), CXW_VOID);  // file level
  // This query never reports void: with no sub around, and later with a void eval, it answers
  // scalar.
  EXPECT_EQ(context_want_no_void(), CXW_SCALAR);
  add(CXT_SUB, nullptr, CXW_LIST);
  add(CXT_LOOP, nullptr, CXW_VOID);
  // The loop's own want is ignored; the nearest sub or eval decides.
  EXPECT_EQ(context_want_of_sub(), CXW_LIST);
  add(CXT_EVAL, nullptr, CXW_VOID);
  EXPECT_EQ(context_want_of_sub(), CXW_VOID);
  EXPECT_EQ(context_want_no_void(), CXW_SCALAR);
  // 7 is none of the known wants, so the query must panic instead of returning it.
  add(CXT_SUB, nullptr, 7);
  EXPECT_EQ(death_of([] { context_want_of_sub(); }), "panic: bad gimme: 7\n");
}

// ---- unwinding ----

TEST_F(CxTest, UnwindUndoesLoopSubAndEvalEntries) {
  SV* saved = sv_new_integer(1);
  SV* slot = saved;
  // Values that the entries refer to get an extra count, so the test can still read them after the
  // unwind has dropped or moved the entry's own.
  ++saved->REFCNT;                 // the loop's count of the saved value
  SV* current = sv_new_integer(2);
  ++current->REFCNT;               // kept by the test to watch the drop
  AV* av = av_create();
  ++av->REFCNT;                    // the loop's count
  CV* cv = reinterpret_cast<CV*>(sv_create(0));
  sv_raise_type(cv, SVt_PVCV);
  ++cv->REFCNT;                    // the call's count
  const int32_t saved_state = TN_eval_state;

  add(CXT_BLOCK);                                // 0: stays
  context_entry& ev = add(CXT_EVAL);             // 1
  // 77 is only a marker that differs from the state set before the unwind, so finding it later
  // proves the restore.
  ev.eval.old_eval_state = 77;
  context_entry& sub = add(CXT_SUB);             // 2
  sub.sub.sub = cv;
  sub.sub.saved_depth = 0;
  // The call is one level deep and saved_depth is 0, the depth to go back to.
  sv_cv(cv)->DEPTH = 1;
  context_entry& loop = add(CXT_LOOP);           // 3
  // The loop variable holds the current item, as in the middle of a pass, while the value it had
  // before waits in iter_saved.
  slot = current;
  loop.loop.iter_var = &slot;
  loop.loop.iter_saved = saved;
  loop.loop.iter_array = av;
  add(CXT_NULL);                                 // 4

  TN_eval_state = 1;
  // Undoes entries 4 to 1, innermost first, and leaves entry 0 in place.
  context_unwind_to(0);
  EXPECT_EQ(TN_current_stack_record->context_index, 0);
  EXPECT_EQ(slot, saved);
  // The loop's count of the saved value moves into the slot with it, so it stays at 2. The current
  // item loses one count and falls from 2 to 1.
  EXPECT_EQ(saved->REFCNT, 2u);
  EXPECT_EQ(current->REFCNT, 1u);
  EXPECT_EQ(av->REFCNT, 1u);
  EXPECT_EQ(cv->REFCNT, 1u);
  EXPECT_EQ(sv_cv(cv)->DEPTH, 0);
  EXPECT_EQ(TN_eval_state, 77);
  TN_eval_state = saved_state;

  context_unwind_to(5);  // nothing above: no change
  EXPECT_EQ(TN_current_stack_record->context_index, 0);
  sv_release(current);
  // Released twice: once for the count now held through slot and once for the test's own.
  sv_release(saved);
  sv_release(saved);
  sv_release(av);
  sv_release(cv);
}

// ---- loops ----

class CxLoopTest : public CxTest {
 protected:
  void SetUp() override {
    CxTest::SetUp();
    // Pushing raises the top first, so the marker lands in slot 1 and slot 0 stays unused.
    TN_argstack_top = TN_argstack_base;
    push(&TN_sv_no);  // below the sub's base: must survive
    add(CXT_SUB, nullptr, CXW_LIST);  // what the loop runs in
    loop_ = LOOP{};
    loop_.type = OP_enteriter;
    loop_.next = &body_;
    loop_.redoop = &redo_;
    loop_.nextop = &next_;
    loop_.lastop = &last_;
    // Leaving a loop goes on after its last op, so tests of pp_last expect after_ and not last_.
    last_.next = &after_;
    gv_ = gv_lookup("cx_test_var", LOOKUP_ADD, SVt_PV);
    // Remembered so that scopes left open by a handler that died can be closed in TearDown.
    depth_ = TN_scope_depth;
  }
  void TearDown() override {
    while (TN_scope_depth > depth_) scope_exit();
    CxTest::TearDown();
  }

  OP* run(op_handler h, OP* op) {
    // A handler may read the current op or its argument, so both name the same op.
    TN_current_op = op;
    return h(op);
  }
  // Enters a foreach over the global variable; items are pushed above a
  // mark before the op runs (with STACKED they are the range or array).
  OP* enter(const std::vector<SV*>& items, uint8_t flags) {
    mark_push(TN_argstack_top);
    for (SV* sv : items) push(sv);
    // The glob goes on top of the items; its scalar slot becomes the loop variable.
    push(gv_);
    loop_.flags = flags;
    return run(pp_enteriter, &loop_);
  }
  context_loop& loop() {
    stack_record* rec = TN_current_stack_record;
    return rec->contexts[rec->context_index].loop;
  }

  LOOP loop_{};
  OP body_{}, redo_{}, next_{}, last_{}, after_{};
  GV* gv_ = nullptr;
  int32_t depth_ = 0;
};

TEST_F(CxLoopTest, NumericAndStringRanges) {
  // The start decides how a range is walked. The string "1" counts as a number, but "0" and "01"
  // do not and are stepped as strings, while the integer 0 is numeric.
  struct row {
    SV* start;
    SV* end;
    bool numeric;
    // Numeric ends are cut to integers: 2.9 to 2.5 becomes 2 to 2, a single pass. A range that
    // runs backwards, such as 5 to 1, is stored as 0 to -1, which is empty.
    int32_t index, max;
  } rows[] = {
      {sv_new_integer(1), sv_new_integer(3), true, 1, 3},
      {sv_new_bytes("1", 1), sv_new_integer(3), true, 1, 3},
      {sv_new_integer(0), sv_new_integer(2), true, 0, 2},
      {sv_new_bytes("01", 2), sv_new_bytes("03", 2), false, -1, 0},
      {sv_new_bytes("0", 1), sv_new_bytes("2", 1), false, -1, 0},
      {sv_new_bytes("aa", 2), sv_new_bytes("ad", 2), false, -1, 0},
      {sv_new_number(-2147483648.0), sv_new_number(2147483646.0), true, INT32_MIN, 2147483646},
      {sv_new_number(2.9), sv_new_number(2.5), true, 2, 2},
      {sv_new_number(5), sv_new_number(1), true, 0, -1},
  };
  for (const row& r : rows) {
    const int32_t cx_before = TN_current_stack_record->context_index;
    EXPECT_EQ(enter({r.start, r.end}, opf::STACKED), &body_);
    EXPECT_EQ(TN_current_stack_record->context_index, cx_before + 1);
    EXPECT_EQ(TN_current_stack_record->contexts[cx_before + 1].type, CXT_LOOP);
    EXPECT_EQ(loop().iter_array, r.end);
    EXPECT_EQ(loop().iter_var, &sv_gv(gv_)->GP->SV);
    if (r.numeric) {
      // iter_lvalue tells the two kinds apart: null for a numeric range, otherwise a string equal
      // to the start.
      EXPECT_EQ(loop().iter_lvalue, nullptr);
      EXPECT_EQ(loop().iter_index, r.index);
      EXPECT_EQ(loop().iter_max, r.max);
    } else {
      ASSERT_NE(loop().iter_lvalue, nullptr);
      EXPECT_EQ(sv_compare_bytes(loop().iter_lvalue, r.start), 0);
      EXPECT_EQ(loop().iter_index, -1);
    }
    // The range ends, the glob and the mark's items are all consumed, leaving only the marker.
    EXPECT_EQ(TN_argstack_top, TN_argstack_base + 1);  // the sub's base
    // loop_ also serves as the leaving op here, so its next, body_, is what comes back.
    EXPECT_EQ(run(pp_leaveloop, &loop_), &body_);
    EXPECT_EQ(TN_current_stack_record->context_index, cx_before);
    EXPECT_EQ(TN_scope_depth, depth_);
    sv_release(r.start);
    sv_release(r.end);
  }
}

TEST_F(CxLoopTest, RangeEndsOutsideTheIntegerRangeDie) {
  // An end of 2147483647 fits an int32_t and is still refused. The largest end accepted is
  // 2147483646, which leaves room for an index one past the end.
  const double bad[][2] = {{1, 2147483647.0}, {-2147483649.0, 0}, {0, 1e300}};
  for (const auto& b : bad) {
    SV* start = sv_new_number(b[0]);
    SV* end = sv_new_number(b[1]);
    EXPECT_EQ(death_of([&] { enter({start, end}, opf::STACKED); }),
              "Range iterator outside integer range");
    // The handler died halfway, so entries, scopes and stack are put back by hand. Entry 0, the
    // sub, stays for the next pair, and the stack is cleared before the range values on it are
    // released.
    context_unwind_to(0);
    while (TN_scope_depth > depth_) scope_exit();
    TN_argstack_top = TN_argstack_base;
    sv_release(start);
    sv_release(end);
  }
}

TEST_F(CxLoopTest, ListLoopIteratesTheArgumentStack) {
  SV* a = sv_new_integer(5);
  SV* b = sv_new_integer(6);
  EXPECT_EQ(enter({a, b}, 0), &body_);
  // Without STACKED the loop walks the argument stack itself, so the items must stay there while
  // it runs.
  EXPECT_EQ(loop().iter_array, TN_current_argstack);
  EXPECT_EQ(loop().iter_index, 1);      // the mark: items start at 2
  EXPECT_EQ(loop().reset_offset, 1);
  // Slot 1 holds the marker and slots 2 and 3 the items. The fill is set to 3 so that the stack
  // can be read as an array with both items in it.
  EXPECT_EQ(sv_av(TN_current_argstack)->FILL, 3);
  EXPECT_EQ(TN_argstack_top, TN_argstack_base + 3);
  EXPECT_EQ(run(pp_leaveloop, &loop_), &body_);
  sv_release(a);
  sv_release(b);
}

TEST_F(CxLoopTest, LastCopiesResultsAndLeavesTheLoop) {
  SV* value = sv_new_integer(42);
  struct row {
    uint8_t want;
    size_t count;
  } rows[] = {{CXW_SCALAR, 1}, {CXW_LIST, 2}, {CXW_VOID, 0}};
  for (const row& r : rows) {
    // Back to just the marker, dropping the results of the previous row.
    TN_argstack_top = TN_argstack_base + 1;
    loop_.type = OP_enterloop;
    // The want flag on the loop op sets the context in which pp_last hands over its results.
    loop_.flags = r.want == CXW_SCALAR ? opf::WANT_SCALAR
                  : r.want == CXW_LIST ? opf::WANT_LIST
                                       : opf::WANT_VOID;
    EXPECT_EQ(run(pp_enterloop, &loop_), &body_);
    const int32_t loop_index = TN_current_stack_record->context_index;
    EXPECT_EQ(loop().iter_var, nullptr);
    add(CXT_BLOCK);  // a bare block inside the loop
    // Two values are offered: scalar context keeps one, list context both and void none.
    push(value);
    push(value);
    // SPECIAL means no label was given, so the innermost loop is the target, past the plain block.
    op_.flags = opf::SPECIAL;
    // pp_last does the work of leaving itself, which is why control skips last_.
    EXPECT_EQ(run(pp_last, &op_), &after_);
    EXPECT_EQ(TN_current_stack_record->context_index, loop_index - 1);
    EXPECT_EQ(TN_scope_depth, depth_);
    // The 1 taken off is the marker, and results therefore start at slot 2.
    ASSERT_EQ(static_cast<size_t>(TN_argstack_top - TN_argstack_base - 1), r.count);
    for (size_t i = 0; i < r.count; ++i) {
      SV* got = TN_argstack_base[2 + i];
      EXPECT_NE(got, value);  // copies
      EXPECT_EQ(sv_integer_of(got), 42);
    }
  }
  sv_release(value);
}

TEST_F(CxLoopTest, LastInScalarContextWithNoValueGivesUndef) {
  loop_.type = OP_enterloop;
  loop_.flags = opf::WANT_SCALAR;
  run(pp_enterloop, &loop_);
  op_.flags = opf::SPECIAL;
  EXPECT_EQ(run(pp_last, &op_), &after_);
  // Scalar context promises exactly one value, so an undef is supplied when the loop left none.
  EXPECT_EQ(TN_argstack_top, TN_argstack_base + 2);
  EXPECT_EQ(*TN_argstack_top, &TN_sv_undef);
}

TEST_F(CxLoopTest, NextAndRedoKeepTheLoopAndUndoThePass) {
  SV* var = sv_new_integer(1);
  const op_handler handlers[] = {pp_next, pp_redo};
  OP* const targets[] = {&next_, &redo_};
  loop_.type = OP_enterloop;
  loop_.flags = opf::WANT_VOID;
  run(pp_enterloop, &loop_);
  const int32_t loop_index = TN_current_stack_record->context_index;
  const int32_t depth = TN_scope_depth;
  // The save stack height at the start of a pass; both next and redo must come back to it.
  const int32_t pass_floor = TN_save_top;  // where each pass begins
  // Round 0 runs next and round 1 runs redo in the same loop, so the second round also shows that
  // the first left the loop usable.
  for (int i = 0; i < 2; ++i) {
    // From here the pass is made untidy in every way the handler must undo: a saved scalar, an
    // inner scope, a context entry, a stack value and a mark.
    save_scalar_copy(var);  // localised in the pass
    sv_set_integer(var, 9);
    scope_enter();          // an inner block
    add(CXT_BLOCK);
    push(var);
    mark_push(TN_argstack_top);
    op_.flags = opf::SPECIAL;
    EXPECT_EQ(run(handlers[i], &op_), targets[i]);
    EXPECT_EQ(TN_current_stack_record->context_index, loop_index);
    EXPECT_EQ(TN_scope_depth, depth);
    // Dropping to the floor restores the saved copy, so var goes from 9 back to 1.
    EXPECT_EQ(TN_save_top, pass_floor);
    EXPECT_EQ(TN_argstack_top, TN_argstack_base + 1);
    EXPECT_EQ(sv_integer_of(var), 1);
  }
  EXPECT_EQ(TN_argstack_base[1], &TN_sv_no);
  run(pp_leaveloop, &loop_);
  sv_release(var);
}

TEST_F(CxLoopTest, LoopControlMessages) {
  struct row {
    op_handler h;
    uint16_t type;
    char* label;
    const char* message;
  } rows[] = {
      {pp_last, OP_last, nullptr, "Can't \"last\" outside a block"},
      {pp_next, OP_next, nullptr, "Can't \"next\" outside a block"},
      {pp_redo, OP_redo, nullptr, "Can't \"redo\" outside a block"},
      {pp_last, OP_last, g_label_a, "Label not found for \"last A\""},
      {pp_next, OP_next, g_label_b, "Label not found for \"next B\""},
      {pp_redo, OP_redo, g_label_a, "Label not found for \"redo A\""},
  };
  // The entries are the sub at 0, this loop at 1 and a pseudo-block at 2. The pseudo-block ends
  // the search, so even the forms without a label find no loop.
  add(CXT_LOOP);  // unlabelled, behind a sub
  add(CXT_NULL);
  for (const row& r : rows) {
    op_.type = r.type;
    op_.pv = r.label;
    // With SPECIAL the label is not used; without it, pv names the loop to look for.
    op_.flags = r.label ? 0 : opf::SPECIAL;
    EXPECT_EQ(death_of([&] { run(r.h, &op_); }), r.message);
  }
}

// ---- return ----

class CxReturnTest : public CxTest {
 protected:
  void SetUp() override {
    CxTest::SetUp();
    TN_argstack_top = TN_argstack_base;
    push(&TN_sv_no);  // below the call: must survive
    depth_ = TN_scope_depth;
    saved_inc_ = TN_inc_glob;
    TN_inc_glob = gv_lookup("INC", LOOKUP_ADD, SVt_PVHV);
    ret_ = OP{};
    ret_.type = OP_return;
  }
  void TearDown() override {
    while (TN_scope_depth > depth_) scope_exit();
    TN_inc_glob = saved_inc_;
    CxTest::TearDown();
  }
  // A call entry as the call ops leave it, with one scope of its own.
  context_entry& call(uint32_t kind, uint8_t want) {
    // The return op and the scope come before the entry, so the depths the entry records already
    // include them.
    return_stack_push(&after_);
    scope_enter();
    return add(kind, nullptr, want);
  }
  OP* run_return(const std::vector<SV*>& values) {
    mark_push(TN_argstack_top);
    for (SV* sv : values) push(sv);
    TN_current_op = &ret_;
    return pp_return();
  }

  OP ret_{}, after_{};
  int32_t depth_ = 0;
  GV* saved_inc_ = nullptr;
};

TEST_F(CxReturnTest, SubReturnPutsBackArgumentsAndDepth) {
  CV* cv = reinterpret_cast<CV*>(sv_create(0));
  sv_raise_type(cv, SVt_PVCV);
  ++cv->REFCNT;  // the call's count
  // The sub is one level deep, and saved_depth of 0 below is what return must put back.
  sv_cv(cv)->DEPTH = 1;
  GP* gp = sv_gv(TN_underscore_glob)->GP;
  AV* caller_args = gp->AV;
  AV* call_args = av_create();
  av_store_index(call_args, 0, sv_new_integer(3));
  // Return must empty the argument array and clear this flag, not just unhook the array from the
  // glob.
  sv_av(call_args)->FLAGS |= AV_REAL;
  ++call_args->REFCNT;  // the glob's count
  // The glob now shows the call's arguments; the caller's array waits in the entry to be put back.
  gp->AV = call_args;

  context_entry& cx = call(CXT_SUB, CXW_LIST);
  cx.sub.sub = cv;
  cx.sub.saved_depth = 0;
  cx.sub.has_args = 1;
  cx.sub.caller_args = caller_args;
  cx.sub.call_args = call_args;

  // A loop inside the sub whose variable is the value returned: the
  // result must be taken before the loop lets go of it.
  scope_enter();
  SV* saved = sv_new_integer(0);
  // The slot holds the only count of this value, and unwinding the loop drops it. Return must copy
  // the 7 first or it would hand back a freed value.
  SV* slot = sv_new_integer(7);
  context_entry& loop = add(CXT_LOOP);
  loop.loop.iter_var = &slot;
  loop.loop.iter_saved = saved;
  ++saved->REFCNT;
  SV* temp = sv_make_temp(sv_new_integer(8));

  EXPECT_EQ(run_return({slot, temp}), &after_);
  EXPECT_EQ(TN_current_stack_record->context_index, -1);
  EXPECT_EQ(TN_scope_depth, depth_);
  ASSERT_EQ(TN_argstack_top, TN_argstack_base + 3);
  EXPECT_EQ(TN_argstack_base[1], &TN_sv_no);
  EXPECT_EQ(sv_integer_of(TN_argstack_base[2]), 7);
  // The temporary is passed on by pointer, while the loop value in slot 2 is compared by its
  // number.
  EXPECT_EQ(TN_argstack_base[3], temp);  // a TEMP value leaves a sub as it is
  EXPECT_EQ(slot, saved);
  EXPECT_EQ(gp->AV, caller_args);
  // The glob's count is gone and only the test's own is left.
  EXPECT_EQ(call_args->REFCNT, 1u);
  EXPECT_EQ(sv_av(call_args)->FILL, -1);
  EXPECT_FALSE(sv_av(call_args)->FLAGS & AV_REAL);
  EXPECT_EQ(sv_cv(cv)->DEPTH, 0);
  EXPECT_EQ(cv->REFCNT, 1u);
  sv_release(saved);
  sv_release(call_args);
  sv_release(cv);
}

TEST_F(CxReturnTest, ScalarWantTakesTheLastValueOrUndef) {
  SV* a = sv_new_integer(1);
  SV* b = sv_new_integer(2);
  // With two values the last, 2, is the result; with none, undef takes its place.
  const std::vector<SV*> lists[] = {{a, b}, {}};
  for (const auto& values : lists) {
    TN_argstack_top = TN_argstack_base + 1;
    call(CXT_EVAL, CXW_SCALAR);
    EXPECT_EQ(run_return(values), &after_);
    ASSERT_EQ(TN_argstack_top, TN_argstack_base + 2);
    if (values.empty()) {
      EXPECT_EQ(*TN_argstack_top, &TN_sv_undef);
    } else {
      EXPECT_NE(*TN_argstack_top, b);  // an eval's result is a copy
      EXPECT_EQ(sv_integer_of(*TN_argstack_top), 2);
    }
  }
  sv_release(a);
  sv_release(b);
}

TEST_F(CxReturnTest, OutsideASubroutineDies) {
  add(CXT_LOOP);
  add(CXT_BLOCK);
  // Neither a loop nor a plain block can be returned from, so the search for a sub or eval fails.
  EXPECT_EQ(death_of([&] { run_return({}); }), "Can't return outside a subroutine");
}

TEST_F(CxReturnTest, RequiredFileWithoutATrueValueIsForgotten) {
  HV* inc = sv_gv(TN_inc_glob)->GP->HV;
  if (!inc) inc = sv_gv(TN_inc_glob)->GP->HV = hv_create();
  SV* name = sv_new_bytes("Cx.tm", 5);
  SV* zero = sv_new_integer(0);
  // Returning nothing and returning 0 both count as not true.
  const std::vector<SV*> lists[] = {{}, {zero}};
  for (const auto& values : lists) {
    // Stored again in each round, because the failed return of the round before removed it.
    hv_store_bytes(inc, "Cx.tm", 5, sv_new_bytes("Cx.tm", 5), 0);
    context_entry& cx = call(CXT_EVAL, CXW_SCALAR);
    // This opener type is what makes return check the value; required_name gives the key to remove
    // and the name in the message.
    cx.eval.opener_type = CX_EVAL_BY_REQUIRE;
    cx.eval.required_name = name;
    cx.eval.old_eval_state = 0;
    EXPECT_EQ(death_of([&] { run_return(values); }), "Cx.tm did not return a true value");
    EXPECT_FALSE(hv_exists_bytes(inc, "Cx.tm", 5));
    while (TN_scope_depth > depth_) scope_exit();
    // The death skipped the normal way out, so the return op pushed by call() is dropped by hand.
    TN_return_ops_top = 0;
  }
  sv_release(name);
  sv_release(zero);
}

TEST_F(CxReturnTest, SortComparisonReturnEndsTheRunLoop) {
  const int32_t saved_index = TN_sort_context_index;
  // A sort comparison runs on a stack level of its own, with its own context entries and argument
  // stack.
  stack_level_push(SR_SORT);
  add(CXT_NULL, nullptr, CXW_SCALAR);
  // Marks entry 0 as the one the comparison runs in, so a return from the plain block above it
  // ends the comparison and not a sub.
  TN_sort_context_index = 0;
  add(CXT_BLOCK);
  SV* v = sv_new_integer(-1);
  // A null op stops the run loop, which hands control back to the sort.
  EXPECT_EQ(run_return({&TN_sv_yes, v}), nullptr);
  EXPECT_EQ(TN_current_stack_record->context_index, 0);
  EXPECT_EQ(TN_argstack_top, TN_argstack_base + 1);
  // Of the two values returned, the last is kept and placed in slot 1, the first used slot.
  EXPECT_EQ(TN_argstack_base[1], v);
  // Cleared while this level is still the current one; after the pop the name refers to the outer
  // record.
  TN_current_stack_record->context_index = -1;
  stack_level_pop();
  TN_sort_context_index = saved_index;
  sv_release(v);
}

// ---- small ops ----

TEST_F(CxTest, XorAndTheAssignBranches) {
  // Truth goes by the text: "0.0" is true because only "0" and the empty string are false.
  SV* zero_point = sv_new_bytes("0.0", 3);
  SV* zero = sv_new_bytes("0", 1);
  SV* empty = sv_new_bytes("", 0);
  SV* undef = sv_create(0);
  struct row {
    SV* sv;
    bool truth;
  } rows[] = {{zero_point, true}, {zero, false}, {empty, false}, {undef, false}, {&TN_sv_yes, true}};
  static LOGOP op{};
  static OP next{}, other{};
  op.next = &next;
  op.other = &other;
  TN_current_op = &op;
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    push(r.sv);
    // A true value sends andassign to the other branch and orassign to the next op; a false value
    // does the reverse.
    EXPECT_EQ(pp_andassign(), r.truth ? &other : &next);
    EXPECT_EQ(pp_orassign(), r.truth ? &next : &other);
    // Neither branch op pops the value, which is why both can run on a single push.
    EXPECT_EQ(TN_argstack_top, TN_argstack_base + 1);
    // Every value is paired with every other and with itself, 25 pairs in all, each turning two
    // stack values into one.
    for (const row& s : rows) {
      TN_argstack_top = TN_argstack_base;
      push(r.sv);
      push(s.sv);
      EXPECT_EQ(pp_xor(), &next);
      EXPECT_EQ(TN_argstack_top, TN_argstack_base + 1);
      // The result is one of the two shared constants, so comparing pointers is enough.
      EXPECT_EQ(*TN_argstack_top, r.truth != s.truth ? &TN_sv_yes : &TN_sv_no);
    }
  }
  for (SV* sv : {zero_point, zero, empty, undef}) sv_release(sv);
}

}  // namespace
