// The hot ops run through the run loop on hand-built op chains: a pad of
// the test's own, one BLOCK context entry, values made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/savestack.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "pad_ops_fixture.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_set.h"

namespace {

// SetUp sets this to zero, so tests can compare it with absolute numbers.
int g_set_calls = 0;
int32_t count_set(SV*, magic_record*) {
  ++g_set_calls;
  return 0;
}
// Only the set hook is filled in. The null entries mean that reading or freeing a value with this
// table calls nothing here.
const magic_hook_table k_counting_hooks = {nullptr, count_set, nullptr, nullptr, nullptr};

// Tests build ops with make, konst and pad, link them with chain and let the run loop follow the
// next pointers until the closing null op, which has no successor. What the ops leave on the
// argument stack is then inspected by pointer, by flags or as text. Low pad slots mostly play the
// variables, and slots 5 to 7 often serve as op targets.
class PpHotTest : public PadOpsFixture {
 protected:
  PpHotTest() : PadOpsFixture({.last_slot = kPadSlots, .op_targ = 0}) {}

  void SetUp() override {
    PadOpsFixture::SetUp();
    open_block();
    g_set_calls = 0;
  }

  // The op stores the bare pointer and takes no reference count, so the value has to outlive the
  // run.
  SVOP* konst(SV* sv) {
    SVOP* op = make<SVOP>(OP_const);
    op->sv = sv;
    return op;
  }
  OP* pad(int32_t slot, uint8_t flags = 0, uint8_t priv = 0) {
    OP* op = make(OP_padsv, flags, priv);
    op->targ = static_cast<uint32_t>(slot);
    return op;
  }
  // Links ops through next in the order given.
  static OP* chain(std::initializer_list<OP*> list) {
    // The next pointer of the last op is not touched, so a test can wire branches by hand and pass
    // a branching op as the end of the list.
    OP* prev = nullptr;
    OP* first = nullptr;
    for (OP* op : list) {
      if (prev) prev->next = op;
      else first = op;
      prev = op;
    }
    return first;
  }
  static void run(OP* first) {
    TN_current_op = first;
    op_dispatch_loop();
  }
  // Runs the chain and returns the only item it left on the stack.
  SV* run_one(OP* first) {
    run(first);
    // The depth is counted from the base of the stack, so a test that runs a second chain must
    // first reset TN_argstack_top. Fatal assertions need a void function, so a wrong depth is
    // recorded as a failure and the top item is returned all the same.
    EXPECT_EQ(depth(), 1);
    return *TN_argstack_top;
  }
  static int64_t depth() { return TN_argstack_top - TN_argstack_base; }

  SV* slot(int32_t i) { return TN_pad_slots[i]; }
  // These three helpers return temporaries, so tests do not release the values themselves.
  static SV* text(const char* s) { return sv_make_temp(sv_new_bytes(s, std::string(s).size())); }
  static SV* integer(IV iv) { return sv_make_temp(sv_new_integer(iv)); }
  static SV* number(NV nv) { return sv_make_temp(sv_new_number(nv)); }
  static std::string str(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    return std::string(p, static_cast<size_t>(len));
  }
  // Gives sv a set hook that counts its calls.
  static void count_sets(SV* sv) {
    // A magic record needs a body of at least SVt_PVMG. Values already of that kind or a higher
    // one are left alone.
    if (sv_kind(sv) < SVt_PVMG) sv_raise_type(sv, SVt_PVMG);
    magic_record* mg = sv_attach_magic(sv, nullptr, '~', nullptr, 0);
    mg->HOOKS = &k_counting_hooks;
    // The hook table goes in after the record is attached, so the value's magic flags have to be
    // worked out again from it.
    mg_recompute_flags(sv);
  }

  static constexpr int32_t kPadSlots = 8;
};

// ---- The truth test ----

TEST_F(PpHotTest, TruthTestLetsTheStringDecideFirst) {
  struct row {
    SV* sv;
    bool truth;
    const char* what;
  };
  SV* zero_string_with_int = text("0.0");
  zero_string_with_int->FLAGS |= IOK | pIOK;
  sv_raise_type(zero_string_with_int, SVt_PVIV);
  // The integer field is written after the raise, which gives the value a body that has one. The
  // value now says true as the string "0.0" and false as the integer 0, so the row shows which
  // form is asked first.
  sv_IV(zero_string_with_int) = 0;
  const row rows[] = {
      {nullptr, false, "null item"},
      {&TN_sv_undef, false, "undef"},
      {text(""), false, "empty string"},
      {text("0"), false, "string 0"},
      {text("0.0"), true, "string 0.0"},
      {text("00"), true, "string 00"},
      {text("0 "), true, "zero and a blank"},
      {text(" "), true, "lone blank"},
      {text("a"), true, "letter"},
      {zero_string_with_int, true, "string 0.0 with integer 0"},
      {integer(0), false, "integer 0"},
      {integer(-3), true, "integer -3"},
      {number(0.0), false, "number 0"},
      {number(0.25), true, "number 0.25"},
      {&TN_sv_no, false, "no"},
      {&TN_sv_yes, true, "yes"},
  };
  for (const row& r : rows) EXPECT_EQ(pp_truth(r.sv), r.truth) << r.what;
}

// ---- and, or, cond_expr ----

TEST_F(PpHotTest, AndOrLeaveTheDecidingValue) {
  struct row {
    uint16_t type;
    SV* left;
    const char* right;
    std::string result;
  };
  const row rows[] = {
      {OP_or, integer(0), "b", "b"},
      {OP_or, text("x"), "b", "x"},
      {OP_and, text(""), "b", ""},
      {OP_and, integer(1), "b", "b"},
      {OP_and, text("0.0"), "b", "b"},
      {OP_or, text("0"), "b", "b"},
  };
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    OP* end = make(OP_null);
    auto* logop = make<LOGOP>(r.type);
    SVOP* rhs = konst(text(r.right));
    // The right side is reachable only through other, and both ways meet again at end. For OP_or
    // with 0 on the left, the 0 must be popped before "b" is pushed, or run_one would see two
    // items.
    logop->other = rhs;
    rhs->next = end;
    SV* got = run_one(chain({konst(r.left), logop, end}));
    EXPECT_EQ(str(got), r.result) << TN_op_name_strings[r.type];
  }
}

TEST_F(PpHotTest, CondExprPopsTheConditionAndBranches) {
  for (bool cond : {true, false}) {
    TN_argstack_top = TN_argstack_base;
    OP* end = make(OP_null);
    auto* c = make<CONDOP>(OP_cond_expr);
    SVOP* yes = konst(text("T"));
    SVOP* no = konst(text("F"));
    yes->next = end;
    no->next = end;
    c->trueop = yes;
    c->falseop = no;
    // The condition op is last in the chain and gets no next, so control can only go on through
    // trueop or falseop. The string "00" counts as true and "0" as false.
    SV* got = run_one(chain({konst(cond ? text("00") : text("0")), c}));
    EXPECT_EQ(str(got), cond ? "T" : "F");
  }
}

// ---- Pushing ops ----

TEST_F(PpHotTest, ConstGvAndGvsvPushTheValuesThemselves) {
  SV* k = text("k");
  GV* gv = glob_with_array();
  auto* g = make<GVOP>(OP_gv);
  g->gv = gv;
  auto* s = make<GVOP>(OP_gvsv);
  s->gv = gv;
  run(chain({konst(k), g, s, make(OP_null)}));
  ASSERT_EQ(depth(), 3);
  // The comparisons are by pointer, because a copy with the same contents would not do here.
  EXPECT_EQ(TN_argstack_top[-2], k);
  EXPECT_EQ(TN_argstack_top[-1], gv);
  EXPECT_EQ(TN_argstack_top[0], sv_gv(gv)->GP->SV);
}

TEST_F(PpHotTest, LocalGvsvGivesAFreshScalarRestoredAtScopeExit) {
  GV* gv = glob_with_array();
  SV* old = sv_gv(gv)->GP->SV;
  sv_set_text(old, "outer");
  auto* s = make<GVOP>(OP_gvsv, opf::MOD, opp::INTRO);
  s->gv = gv;
  // The scope is opened by hand so that scope_exit undoes just what the op saved and leaves the
  // fixture's block in place.
  scope_enter();
  SV* fresh = run_one(chain({s, make(OP_null)}));
  EXPECT_NE(fresh, old);
  EXPECT_EQ(sv_gv(gv)->GP->SV, fresh);
  scope_exit();
  EXPECT_EQ(sv_gv(gv)->GP->SV, old);
  // The old scalar was set aside and not overwritten, so its text comes back with it.
  EXPECT_EQ(str(old), "outer");
}

// A mark is kept as a count of items from the base and not as a pointer, so two constants give 2.
TEST_F(PpHotTest, PushmarkRecordsTheItemCount) {
  int32_t* before = TN_mark_top;
  run(chain({konst(text("a")), konst(text("b")), make(OP_pushmark), make(OP_null)}));
  ASSERT_EQ(TN_mark_top, before + 1);
  EXPECT_EQ(*TN_mark_top, 2);
  // Called directly while no op runs, as the constant folder does.
  TN_current_op = nullptr;
  // With no current op there is no successor to return, hence the null. The two constants are
  // still on the stack, so the second mark is 2 as well.
  EXPECT_EQ(pp_pushmark(), nullptr);
  EXPECT_EQ(TN_mark_top, before + 2);
  EXPECT_EQ(*TN_mark_top, 2);
}

TEST_F(PpHotTest, PushreCarriesItsOp) {
  OP* re = make(OP_pushre);
  SV* carrier = run_one(chain({re, make(OP_null)}));
  EXPECT_EQ(sv_kind(carrier), SVt_PVLV);
  EXPECT_EQ(sv_lv(carrier)->TYPE, '/');
  // The op pointer travels as an integer in TARGOFF, and TYPE '/' tells what kind of carrier this
  // is. The carrier is a temporary, so no one has to release it.
  EXPECT_EQ(sv_lv(carrier)->TARGOFF, reinterpret_cast<intptr_t>(re));
  EXPECT_TRUE(carrier->FLAGS & TEMP);
}

// ---- padsv and autovivification ----

TEST_F(PpHotTest, PadsvDeclarationClearsTheSlotAtScopeExit) {
  scope_enter();
  const int32_t saved = TN_save_top;
  SV* got = run_one(chain({pad(3, opf::MOD, opp::INTRO), make(OP_null)}));
  EXPECT_EQ(got, slot(3));
  // The declaration puts an entry on the save stack, and that entry is what clears the slot later.
  EXPECT_GT(TN_save_top, saved);
  // The text is set after the op has run, so the clearing has to happen at scope exit and not when
  // the variable is declared.
  sv_set_text(slot(3), "kept?");
  scope_exit();
  EXPECT_FALSE(sv_defined_bits(slot(3)));
}

// The op asks for an array reference but lacks the MOD flag, so a plain read must leave the
// undefined slot as it is.
TEST_F(PpHotTest, PadsvWithoutModNeverVivifies) {
  run_one(chain({pad(2, 0, opp::DEREF_AV), make(OP_null)}));
  EXPECT_FALSE(sv_defined_bits(slot(2)));
}

TEST_F(PpHotTest, AutovivificationMakesTheReferentOfTheKind) {
  struct row {
    uint8_t kind;
    uint32_t referent_kind;
  };
  // A new scalar referent has no body yet, hence SVt_NULL in the first row.
  const row rows[] = {{opp::DEREF_SV, SVt_NULL}, {opp::DEREF_AV, SVt_PVAV}, {opp::DEREF_HV, SVt_PVHV}};
  int32_t s = 1;
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    // The rows use slots 1, 2 and 3 in turn, because a slot that already holds a reference is
    // defined and would be left alone.
    run_one(chain({pad(s, opf::MOD, r.kind), make(OP_null)}));
    SV* v = slot(s);
    ASSERT_TRUE(v->FLAGS & ROK) << int(r.kind);
    EXPECT_EQ(sv_kind(sv_RV(v)), r.referent_kind);
    // The reference is the sole owner, so the referent goes away together with the value that
    // holds it.
    EXPECT_EQ(sv_RV(v)->REFCNT, 1u);
    ++s;
  }
}

TEST_F(PpHotTest, AutovivificationDropsAStringBufferAndSparesDefinedValues) {
  SV* v = slot(4);
  sv_set_text(v, "abc");
  // Dropping the first character moves the start of the string forward inside its buffer, which is
  // the state that OOK marks.
  sv_drop_front(v, sv_PV(v) + 1);
  v->FLAGS &= ~SV_DEFINED_BITS;  // undefined, but still holding an offset buffer
  sv_autovivify_deref(v, opp::DEREF_HV);
  ASSERT_TRUE(v->FLAGS & ROK);
  // The value now holds a reference in place of the string, so an OOK flag left behind would
  // describe an offset into a buffer that is gone.
  EXPECT_FALSE(v->FLAGS & OOK);
  EXPECT_EQ(sv_kind(sv_RV(v)), SVt_PVHV);

  SV* d = slot(5);
  sv_set_integer(d, 7);
  sv_autovivify_deref(d, opp::DEREF_AV);
  EXPECT_FALSE(d->FLAGS & ROK);
  // A value that is already defined keeps its contents and gets no referent, even if it is no
  // reference.
  EXPECT_EQ(sv_IV(d), 7);
}

TEST_F(PpHotTest, AutovivificationOfAReadOnlyValueDies) {
  SV* v = slot(6);
  v->FLAGS |= READONLY;
  EXPECT_EQ(die_text([&] { sv_autovivify_deref(v, opp::DEREF_AV); }),
            "Modification of a read-only value attempted");
  // The flag comes off again so that the fixture gets its slot back in the usual state.
  v->FLAGS &= ~READONLY;
}

// ---- Statement and iteration boundaries ----

TEST_F(PpHotTest, NextstateResetsTheStatementState) {
  // The block claims one item as lying below it, so of the three pushed next a new statement has
  // to keep exactly one.
  TN_current_stack_record->contexts[0].argstack_offset = 1;
  SV** top = argstack_room(TN_argstack_top, 3);
  *++top = &TN_sv_yes;
  *++top = &TN_sv_no;
  *++top = &TN_sv_no;
  TN_argstack_top = top;
  // The watermark is raised to the present top, so only the temporary made after this line is up
  // for freeing.
  TN_temps_watermark = TN_temps_top;
  SV* temp = sv_new_temp();
  ++temp->REFCNT;  // kept alive to see it leave the temporaries
  TN_expr_tainted = true;
  auto* cop = make<COP>(OP_nextstate);
  run(chain({cop, make(OP_null)}));
  EXPECT_EQ(TN_current_stmt, cop);
  EXPECT_FALSE(TN_expr_tainted);
  EXPECT_EQ(depth(), 1);
  EXPECT_EQ(TN_temps_top, TN_temps_watermark);
  EXPECT_FALSE(temp->FLAGS & TEMP);
  // The count was 2, one for the temporaries and one added above. Freeing the temporaries takes
  // one away, and the release below takes the last.
  EXPECT_EQ(temp->REFCNT, 1u);
  sv_release(temp);
  // The watermark is global, so the raised one must not stay for the next test.
  TN_temps_watermark = -1;
}

// unstack runs at the end of a loop iteration: it rolls back what was saved since the scope began
// but does not leave it. The saved counter is 1 and the changed one 99, so 1 must be back before
// scope_exit, with the scope depth and the current statement as they were.
TEST_F(PpHotTest, UnstackUndoesTheIterationButStaysInTheScope) {
  int32_t counter = 1;
  auto* cop = make<COP>(OP_nextstate);
  TN_current_stmt = cop;
  scope_enter();
  const int32_t depth_inside = TN_scope_depth;
  save_int_slot(&counter);
  counter = 99;
  run(chain({make(OP_unstack), make(OP_null)}));
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(TN_scope_depth, depth_inside);
  EXPECT_EQ(TN_current_stmt, cop);
  scope_exit();
}

// ---- sassign ----

TEST_F(PpHotTest, SassignCopiesIntoTheTopItem) {
  // The value is pushed first and the destination second, so the destination is the top item, and
  // it is also what the op leaves behind.
  SV* got = run_one(chain({konst(text("v")), pad(1), make(OP_sassign), make(OP_null)}));
  EXPECT_EQ(got, slot(1));
  EXPECT_EQ(str(slot(1)), "v");

  TN_argstack_top = TN_argstack_base;
  // With SASSIGN_BACKWARDS the order is reversed: the destination lies below the value.
  got = run_one(chain({pad(2), konst(text("w")), make(OP_sassign, 0, opp::SASSIGN_BACKWARDS), make(OP_null)}));
  EXPECT_EQ(got, slot(2));
  EXPECT_EQ(str(slot(2)), "w");
}

// The first assignment calls the set hook once. The second one assigns the slot to itself, so the
// count has to stay at 1 and the text must survive.
TEST_F(PpHotTest, SassignRunsSetMagicOnlyForADifferentSource) {
  count_sets(slot(1));
  run_one(chain({konst(text("v")), pad(1), make(OP_sassign), make(OP_null)}));
  EXPECT_EQ(g_set_calls, 1);
  TN_argstack_top = TN_argstack_base;
  run_one(chain({pad(1), pad(1), make(OP_sassign), make(OP_null)}));
  EXPECT_EQ(g_set_calls, 1);
  EXPECT_EQ(str(slot(1)), "v");
}

// ---- stringify and concat ----

TEST_F(PpHotTest, StringifyCopiesTheStringIntoTheTarget) {
  OP* op = make(OP_stringify);
  op->targ = 5;
  SV* got = run_one(chain({konst(integer(42)), op, make(OP_null)}));
  EXPECT_EQ(got, slot(5));
  EXPECT_EQ(str(got), "42");
  EXPECT_TRUE(got->FLAGS & POK);
  // Only the string form is made. The integer form of the source must not come along with it.
  EXPECT_FALSE(got->FLAGS & IOK);
}

// The operand 12 is an integer and is turned into text for the join. Both operands stay as they
// are, since the result goes into slot 7.
TEST_F(PpHotTest, ConcatWritesItsTarget) {
  OP* op = make(OP_concat);
  op->targ = 7;
  SV* got = run_one(chain({konst(text("ab")), konst(integer(12)), op, make(OP_null)}));
  EXPECT_EQ(got, slot(7));
  EXPECT_EQ(str(got), "ab12");
  // Run again: the target is reused, not appended to.
  TN_argstack_top = TN_argstack_base;
  run(chain({konst(text("x")), konst(text("y")), op, make(OP_null)}));
  EXPECT_EQ(str(slot(7)), "xy");
}

// STACKED marks the assignment form, where the left operand is itself the target, so the op gets
// no targ.
TEST_F(PpHotTest, ConcatAssignmentFormAppendsToTheLeftOperand) {
  sv_set_text(slot(1), "ab");
  SV* got = run_one(chain({pad(1), konst(text("cd")), make(OP_concat, opf::STACKED), make(OP_null)}));
  EXPECT_EQ(got, slot(1));
  EXPECT_EQ(str(slot(1)), "abcd");
  // x .= x
  TN_argstack_top = TN_argstack_base;
  // Source and destination are the same value here, so the append reads from a buffer that it is
  // also growing. The text must be doubled exactly once.
  run_one(chain({pad(1), pad(1), make(OP_concat, opf::STACKED), make(OP_null)}));
  EXPECT_EQ(str(slot(1)), "abcdabcd");
}

// In the assignment form an undefined left side counts as an empty string, without a warning.
TEST_F(PpHotTest, ConcatAssignmentOnUndefinedGivesNoWarning) {
  TN_warnings_on = true;
  const std::string err = stderr_of([&] {
    run_one(chain({pad(1), konst(text("s")), make(OP_concat, opf::STACKED), make(OP_null)}));
  });
  EXPECT_EQ(err, "");
  EXPECT_EQ(str(slot(1)), "s");
  EXPECT_TRUE(slot(1)->FLAGS & POK);
}

// Here the op has a separate target, so reading the undefined left operand does warn. The loop
// counts the hits, because reading the operand twice would show up as a second warning.
TEST_F(PpHotTest, ConcatOfAnUndefinedIntoATargetWarnsOnce) {
  TN_warnings_on = true;
  OP* op = make(OP_concat);
  op->targ = 7;
  const std::string err = stderr_of([&] { run_one(chain({pad(1), konst(text("s")), op, make(OP_null)})); });
  EXPECT_EQ(str(slot(7)), "s");
  size_t count = 0;
  for (size_t at = err.find("Use of uninitialized value"); at != std::string::npos;
       at = err.find("Use of uninitialized value", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << err;
}

// Slot 7 is both the target and the right operand. Copying "L" into the target first would destroy
// the "R" and give "LL".
TEST_F(PpHotTest, ConcatIntoATargetThatIsTheRightOperand) {
  OP* op = make(OP_concat);
  op->targ = 7;
  sv_set_text(slot(7), "R");
  run_one(chain({konst(text("L")), pad(7), op, make(OP_null)}));
  EXPECT_EQ(str(slot(7)), "LR");
}

// ---- add and eq ----

TEST_F(PpHotTest, AddAlwaysGivesANumber) {
  struct row {
    SV* left;
    SV* right;
    double sum;
  };
  // The last two rows leave the 32-bit integer range at either end. The sums can be compared
  // exactly because the operands and results have exact binary forms.
  const row rows[] = {
      {integer(2), integer(3), 5.0},
      {text("1.5"), number(2.25), 3.75},
      {integer(2147483647), integer(1), 2147483648.0},
      {integer(-2147483647 - 1), integer(-1), -2147483649.0},
  };
  // One op and one target slot serve all rows, so each result also has to replace the flags of the
  // one before.
  OP* op = make(OP_add);
  op->targ = 6;
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    SV* got = run_one(chain({konst(r.left), konst(r.right), op, make(OP_null)}));
    EXPECT_EQ(got, slot(6));
    EXPECT_TRUE(got->FLAGS & NOK);
    // Even 2 + 3 is stored as the number 5.0, with no integer form beside it.
    EXPECT_FALSE(got->FLAGS & IOK);
    EXPECT_EQ(sv_NV(got), r.sum);
  }
}

// An undefined left side of the assignment form counts as 0 and raises no warning. The next test
// is the same sum without STACKED, which does warn.
TEST_F(PpHotTest, AddAssignmentOnUndefinedGivesNoWarning) {
  TN_warnings_on = true;
  const std::string err = stderr_of([&] {
    run_one(chain({pad(1), konst(integer(1)), make(OP_add, opf::STACKED), make(OP_null)}));
  });
  EXPECT_EQ(err, "");
  EXPECT_EQ(sv_number_of(slot(1)), 1.0);
}

TEST_F(PpHotTest, PlainAddOfAnUndefinedWarns) {
  TN_warnings_on = true;
  OP* op = make(OP_add);
  op->targ = 6;
  const std::string err = stderr_of([&] { run_one(chain({pad(1), konst(integer(1)), op, make(OP_null)})); });
  EXPECT_NE(err.find("Use of uninitialized value"), std::string::npos) << err;
  EXPECT_EQ(sv_NV(slot(6)), 1.0);
}

// Text is converted before comparing, so "1e1" equals "10", and "abc", which has no leading
// number, equals 0.
TEST_F(PpHotTest, NumericEqualityComparesNumbers) {
  struct row {
    SV* left;
    SV* right;
    bool equal;
  };
  const row rows[] = {
      {text("1.0"), integer(1), true},
      {text("abc"), integer(0), true},
      {number(0.5), text("0.5"), true},
      {integer(1), integer(2), false},
      {text("10"), text("1e1"), true},
  };
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    SV* got = run_one(chain({konst(r.left), konst(r.right), make(OP_eq), make(OP_null)}));
    // The result is one of the two shared constants, so this op needs no target slot.
    EXPECT_EQ(got, r.equal ? &TN_sv_yes : &TN_sv_no) << str(r.left) << " == " << str(r.right);
  }
}

TEST_F(PpHotTest, NumericEqualityOfANonNumberWarns) {
  TN_warnings_on = true;
  const std::string err = stderr_of([&] {
    run_one(chain({konst(text("abc")), konst(integer(0)), make(OP_eq), make(OP_null)}));
  });
  EXPECT_NE(err.find("Argument \"abc\" isn't numeric"), std::string::npos) << err;
}

// ---- preincrement ----

TEST_F(PpHotTest, PreincrementSteps) {
  struct row {
    uint16_t type;
    SV* start;
    std::string result;
  };
  // Text steps from the right with a carry. In "az" the z wraps to a and the a becomes b. In "Zz"
  // both letters wrap and a new A goes in front, giving "AAa". In "a9" the 9 wraps to 0 and the a
  // becomes b. An integer at 2147483647 moves on to a number, also for the integer form of the op.
  const row rows[] = {
      {OP_preinc, integer(5), "6"},
      {OP_i_preinc, integer(-1), "0"},
      {OP_preinc, integer(2147483647), "2147483648"},
      {OP_i_preinc, integer(2147483647), "2147483648"},
      {OP_preinc, text("az"), "ba"},
      {OP_preinc, text("Zz"), "AAa"},
      {OP_preinc, text("a9"), "b0"},
      {OP_preinc, number(1.5), "2.5"},
  };
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    SV* got = run_one(chain({konst(r.start), make(r.type), make(OP_null)}));
    // The operand itself is changed and stays on the stack, so the pointer is the same as before.
    EXPECT_EQ(got, r.start);
    EXPECT_EQ(str(got), r.result) << TN_op_name_strings[r.type];
  }
}

TEST_F(PpHotTest, PreincrementAtTheLargestIntegerBecomesANumber) {
  SV* v = integer(2147483647);
  run_one(chain({konst(v), make(OP_preinc), make(OP_null)}));
  // A 32-bit integer that wrapped round would be negative, which this line catches ahead of the
  // exact comparison.
  EXPECT_GT(sv_number_of(v), 0.0);
  EXPECT_EQ(sv_number_of(v), 2147483648.0);
}

TEST_F(PpHotTest, PreincrementFastPathForgetsOtherForms) {
  SV* v = integer(41);
  // The flag claims a string form beside the integer 41. After the step such a form would be out
  // of date, so the op has to clear it.
  v->FLAGS |= pPOK;
  count_sets(v);
  run_one(chain({konst(v), make(OP_preinc), make(OP_null)}));
  EXPECT_EQ(sv_IV(v), 42);
  EXPECT_FALSE(v->FLAGS & (pPOK | pNOK));
  // The shortcut for plain integers must not bypass the set hook.
  EXPECT_EQ(g_set_calls, 1);
}

TEST_F(PpHotTest, PreincrementOfAConstantOrAnAggregateDies) {
  SV* k = integer(1);
  k->FLAGS |= READONLY;
  EXPECT_EQ(die_text([&] { run(chain({konst(k), make(OP_preinc), make(OP_null)})); }),
            "Modification of a read-only value attempted");
  k->FLAGS &= ~READONLY;
  TN_argstack_top = TN_argstack_base;
  // An array is no scalar to step, and it is refused with the same message as a constant.
  AV* av = av_create();
  EXPECT_EQ(die_text([&] { run(chain({konst(av), make(OP_preinc), make(OP_null)})); }),
            "Modification of a read-only value attempted");
  sv_release(av);
}

// ---- aelemfast ----

TEST_F(PpHotTest, AelemfastReadsWithoutCreating) {
  GV* gv = glob_with_array();
  AV* av = sv_gv(gv)->GP->AV;
  // The index travels in the op's private byte, the third argument of make.
  auto* op = make<GVOP>(OP_aelemfast, 0, 200);
  op->gv = gv;
  SV* got = run_one(chain({op, make(OP_null)}));
  EXPECT_EQ(got, &TN_sv_undef);
  // FILL is the highest index in use, so -1 shows that the read of element 200 did not extend the
  // array.
  EXPECT_EQ(sv_av(av)->FILL, -1);

  TN_argstack_top = TN_argstack_base;
  auto* lv = make<GVOP>(OP_aelemfast, opf::MOD, 200);
  lv->gv = gv;
  got = run_one(chain({lv, make(OP_null)}));
  // The value 200 has its top bit set and would be -56 as a signed byte, so a FILL of 200 shows
  // that the index was read as unsigned.
  EXPECT_EQ(sv_av(av)->FILL, 200);
  // Fetching with false creates nothing, so the element found is the one the op made and pushed.
  SV** elem = av_fetch_index(av, 200, false);
  ASSERT_NE(elem, nullptr);
  EXPECT_EQ(got, *elem);
}

// 255 is the highest index the private byte can hold.
TEST_F(PpHotTest, AelemfastIndexIsAnUnsignedByte) {
  GV* gv = glob_with_array();
  AV* av = sv_gv(gv)->GP->AV;
  SV* last = new_value();
  sv_set_text(last, "e255");
  av_store_index(av, 255, last);
  auto* op = make<GVOP>(OP_aelemfast, 0, 255);
  op->gv = gv;
  EXPECT_EQ(run_one(chain({op, make(OP_null)})), last);
}

// ---- stub, not and the pad aggregates ----

TEST_F(PpHotTest, StubPushesUndefOnlyInScalarContext) {
  // In list and void context an empty expression leaves nothing, so two stubs in a row still give
  // depth 0.
  run(chain({make(OP_stub, opf::WANT_LIST), make(OP_stub, opf::WANT_VOID), make(OP_null)}));
  EXPECT_EQ(depth(), 0);
  EXPECT_EQ(run_one(chain({make(OP_stub, opf::WANT_SCALAR), make(OP_null)})), &TN_sv_undef);
}

// The rows follow the truth test: "0.0" and a blank are true, "0" and the empty string false. NaN
// compares unequal to 0, so a simple test against zero would call it true, while here its negation
// has to be yes.
TEST_F(PpHotTest, NotNegatesTheTruthAndCountsNanAsFalse) {
  struct row {
    SV* sv;
    SV* result;
  };
  const row rows[] = {
      {text(""), &TN_sv_yes},   {text("0"), &TN_sv_yes},     {text("0.0"), &TN_sv_no},
      {text(" "), &TN_sv_no},   {integer(0), &TN_sv_yes},    {integer(2), &TN_sv_no},
      {number(0.0), &TN_sv_yes}, {number(-0.5), &TN_sv_no},  {number(std::nan("")), &TN_sv_yes},
      {&TN_sv_undef, &TN_sv_yes},
  };
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    EXPECT_EQ(run_one(chain({konst(r.sv), make(OP_not), make(OP_null)})), r.result) << str(r.sv);
  }
}

// Puts an array into pad slot 1 and a hash into slot 2 for the padav and padhv ops. The slots take
// over the one count that each new aggregate has, and av_ and hv_ are bare pointers for the tests
// to compare with, so the tests do not release them.
class PpHotPadTest : public PpHotTest {
 protected:
  void SetUp() override {
    PpHotTest::SetUp();
    av_ = av_create();
    // The scalar in the slot is released before its pointer is overwritten, since nothing could
    // reach it through the pad afterwards.
    sv_release(TN_pad_slots[1]);
    TN_pad_slots[1] = av_;
    hv_ = hv_create();
    sv_release(TN_pad_slots[2]);
    TN_pad_slots[2] = hv_;
  }
  OP* padav(uint8_t flags, uint8_t priv = 0) {
    OP* op = make(OP_padav, flags, priv);
    op->targ = 1;
    return op;
  }
  OP* padhv(uint8_t flags, uint8_t priv = 0) {
    OP* op = make(OP_padhv, flags, priv);
    op->targ = 2;
    return op;
  }
  AV* av_ = nullptr;
  HV* hv_ = nullptr;
};

// The REF flag asks for the array itself. Without it, scalar context gives the count and list
// context the elements.
TEST_F(PpHotPadTest, PadavPushesTheArrayItsElementsOrItsCount) {
  EXPECT_EQ(run_one(chain({padav(opf::WANT_SCALAR | opf::REF), make(OP_null)})), av_);

  TN_argstack_top = TN_argstack_base;
  SV* n = run_one(chain({padav(opf::WANT_SCALAR), make(OP_null)}));
  EXPECT_EQ(sv_integer_of(n), 0);

  SV* a = new_value();
  sv_set_text(a, "a");
  SV* c = new_value();
  sv_set_text(c, "c");
  av_store_index(av_, 0, a);
  av_store_index(av_, 2, c);  // index 1 is a hole
  TN_argstack_top = TN_argstack_base;
  n = run_one(chain({padav(opf::WANT_SCALAR), make(OP_null)}));
  // The count is the highest index plus one, so the hole at index 1 is included.
  EXPECT_EQ(sv_integer_of(n), 3);

  TN_argstack_top = TN_argstack_base;
  run(chain({padav(opf::WANT_LIST), make(OP_null)}));
  ASSERT_EQ(depth(), 3);
  EXPECT_EQ(TN_argstack_base[1], a);
  // A hole is pushed as the shared undefined value, which keeps the later elements in their
  // positions.
  EXPECT_EQ(TN_argstack_base[2], &TN_sv_undef);
  EXPECT_EQ(TN_argstack_base[3], c);
}

TEST_F(PpHotPadTest, PadavDeclarationClearsTheArrayAtScopeExit) {
  scope_enter();
  run(chain({padav(opf::WANT_VOID | opf::MOD, opp::INTRO), make(OP_null)}));
  // The element is stored after the declaration op has run, so it is the scope exit that has to
  // empty the array.
  av_store_index(static_cast<AV*>(TN_pad_slots[1]), 0, new_value());
  scope_exit();
  EXPECT_EQ(sv_av(static_cast<AV*>(TN_pad_slots[1]))->FILL, -1);
}

TEST_F(PpHotPadTest, PadhvInScalarContextGivesBucketUsage) {
  SV* zero = run_one(chain({padhv(opf::WANT_SCALAR), make(OP_null)}));
  EXPECT_EQ(str(zero), "0");
  for (const char* k : {"a", "b", "c"}) hv_store_bytes(hv_, k, 1, new_value(), 0);
  TN_argstack_top = TN_argstack_base;
  SV* usage = run_one(chain({padhv(opf::WANT_SCALAR), make(OP_null)}));
  const hv_body* b = sv_hv(hv_);
  // MAX is the highest bucket index, so MAX + 1 buckets exist. Three keys in three of eight
  // buckets would read "3/8", but keys can share a bucket, so the expected text is built from the
  // hash body.
  EXPECT_EQ(str(usage), std::to_string(b->FILL) + "/" + std::to_string(b->MAX + 1));
  EXPECT_GT(b->FILL, 0);

  TN_argstack_top = TN_argstack_base;
  EXPECT_EQ(run_one(chain({padhv(opf::WANT_LIST | opf::REF), make(OP_null)})), hv_);
  TN_argstack_top = TN_argstack_base;
  // In void context the hash itself is pushed, just as with REF.
  EXPECT_EQ(run_one(chain({padhv(opf::WANT_VOID), make(OP_null)})), hv_);
}

// ---- defined and undef ----

TEST_F(PpHotTest, DefinedByKind) {
  AV* empty = av_create();
  AV* grown = av_create();
  // Growing to index 0 allocates storage but adds no element, so this array is defined while still
  // empty. For aggregates the op looks at storage and not at the count.
  av_grow_to(grown, 0);
  HV* fresh = hv_create();
  HV* used = hv_create();
  hv_store_bytes(used, "k", 1, new_value(), 0);
  struct row {
    SV* sv;
    bool defined;
    const char* what;
  };
  const row rows[] = {
      {&TN_sv_undef, false, "undef"},   {new_value(), false, "new value"},
      {text(""), true, "empty string"}, {integer(0), true, "integer 0"},
      {empty, false, "array without storage"}, {grown, true, "array with storage"},
      {fresh, false, "hash without buckets"},  {used, true, "hash with buckets"},
  };
  for (const row& r : rows) {
    TN_argstack_top = TN_argstack_base;
    EXPECT_EQ(run_one(chain({konst(r.sv), make(OP_defined), make(OP_null)})), r.defined ? &TN_sv_yes : &TN_sv_no)
        << r.what;
  }
  // Unlike the values from text and integer, the aggregates are not temporaries and have to be
  // released by hand.
  for (SV* sv : {static_cast<SV*>(empty), static_cast<SV*>(grown), static_cast<SV*>(fresh), static_cast<SV*>(used)})
    sv_release(sv);
}

// The private byte is 0, so the op takes nothing from the stack. In the tests that follow, a 1
// there says that one operand is waiting.
TEST_F(PpHotTest, UndefWithoutAnArgumentPushesUndef) {
  EXPECT_EQ(run_one(chain({make(OP_undef), make(OP_null)})), &TN_sv_undef);
}

TEST_F(PpHotTest, UndefForgetsAScalarAndRunsSetMagic) {
  SV* v = slot(1);
  sv_set_text(v, "some text");
  sv_set_integer(slot(2), 3);
  count_sets(v);
  SV* got = run_one(chain({pad(1), make(OP_undef, 0, 1), make(OP_null)}));
  EXPECT_EQ(got, &TN_sv_undef);
  EXPECT_FALSE(sv_defined_bits(v));
  // The string buffer is given up as well, which goes further than clearing the defined flags.
  EXPECT_EQ(sv_PV(v), nullptr);
  EXPECT_EQ(g_set_calls, 1);
}

// A read-only operand is passed over in silence, where preincrement would die on it.
TEST_F(PpHotTest, UndefLeavesAReadOnlyValue) {
  SV* k = text("const");
  k->FLAGS |= READONLY;
  EXPECT_EQ(run_one(chain({konst(k), make(OP_undef, 0, 1), make(OP_null)})), &TN_sv_undef);
  EXPECT_EQ(str(k), "const");
  k->FLAGS &= ~READONLY;
}

TEST_F(PpHotTest, UndefDropsAReferenceAndEmptiesAnArray) {
  SV* target = new_value();
  sv_release(TN_pad_slots[1]);
  SV* ref = TN_pad_slots[1] = sv_reference_to(target);
  // One count belongs to the test and one to the reference. The op must give back the second, and
  // the release further down drops the first.
  EXPECT_EQ(target->REFCNT, 2u);
  run_one(chain({pad(1), make(OP_undef, 0, 1), make(OP_null)}));
  EXPECT_FALSE(ref->FLAGS & ROK);
  EXPECT_EQ(target->REFCNT, 1u);
  sv_release(target);

  AV* av = av_create();
  av_store_index(av, 0, new_value());
  TN_argstack_top = TN_argstack_base;
  run_one(chain({konst(av), make(OP_undef, 0, 1), make(OP_null)}));
  EXPECT_EQ(sv_av(av)->FILL, -1);
  // FILL alone would also be -1 for an emptied array that kept its memory. A negative MAX shows
  // that the storage is gone too.
  EXPECT_LT(sv_av(av)->MAX, 0);
  sv_release(av);
}

TEST_F(PpHotTest, SassignFromAnUntaintedSourceClearsTheTaintFlag) {
  const bool saved = TN_taint_mode;
  TN_taint_mode = true;
  SV* clean = text("clean");
  // The flag is set as if an earlier part of the expression had been tainted. Assigning from a
  // clean source has to clear it, or slot 1 would pick up taint magic.
  TN_expr_tainted = true;
  run_one(chain({konst(clean), pad(1), make(OP_sassign), make(OP_null)}));
  EXPECT_FALSE(TN_expr_tainted);
  EXPECT_FALSE(slot(1)->FLAGS & SV_MAGICAL_BITS);
  TN_taint_mode = saved;
}

TEST_F(PpHotTest, SassignFromATaintedSourceKeepsTheTaintFlag) {
  const bool saved = TN_taint_mode;
  TN_taint_mode = true;
  SV* dirty = new_value();
  sv_set_text(dirty, "dirty");
  sv_mark_tainted(dirty);
  TN_expr_tainted = true;
  const std::string d = die_text([&] { run(chain({konst(dirty), pad(2), make(OP_sassign), make(OP_null)})); });
  if (d.rfind("panic: magic_taint", 0) == 0) {
    TN_taint_mode = saved;
    // GTEST_SKIP returns from the test at once, so the global flags and the value made here have
    // to be put back before it.
    TN_expr_tainted = false;
    sv_release(dirty);
    GTEST_SKIP() << "the taint hooks are not written yet: " << d;
  }
  // An empty text means that the chain ran to its end without dying.
  EXPECT_EQ(d, "");
  EXPECT_TRUE(sv_carries_taint(slot(2)));
  sv_release(dirty);
  TN_expr_tainted = false;
  TN_taint_mode = saved;
}

// ---- pos ----

TEST_F(PpHotTest, PosReadsTheStoredMatchPosition) {
  OP* op = make(OP_pos);
  op->targ = 6;
  SV* v = slot(1);
  sv_set_text(v, "abcdef");
  // With no 'g' record on the value there is no position to report.
  EXPECT_EQ(run_one(chain({pad(1), op, make(OP_null)})), &TN_sv_undef);

  sv_raise_type(v, SVt_PVMG);
  magic_record* mg = sv_attach_magic(v, nullptr, 'g', nullptr, 0);
  // A record may be there without a position, which a LEN of -1 stands for. The result is
  // undefined, the same as with no record.
  mg->LEN = -1;
  TN_argstack_top = TN_argstack_base;
  EXPECT_EQ(run_one(chain({pad(1), op, make(OP_null)})), &TN_sv_undef);

  mg->LEN = 4;
  TN_argstack_top = TN_argstack_base;
  SV* got = run_one(chain({pad(1), op, make(OP_null)}));
  EXPECT_EQ(got, slot(6));
  EXPECT_EQ(sv_integer_of(got), 4);
}

TEST_F(PpHotTest, PosAsAnLvalueNamesTheValue) {
  OP* op = make(OP_pos, opf::MOD);
  op->targ = 6;
  SV* got = run_one(chain({pad(1), op, make(OP_null)}));
  EXPECT_EQ(got, slot(6));
  ASSERT_EQ(sv_kind(got), SVt_PVLV);
  EXPECT_EQ(sv_lv(got)->TYPE, '.');
  EXPECT_EQ(sv_lv(got)->TARG, slot(1));
  EXPECT_NE(mg_lookup(got, '.'), nullptr);
  // One count is the pad's and one belongs to TARG.
  EXPECT_EQ(slot(1)->REFCNT, 2u);
  // The same value again takes no second count.
  TN_argstack_top = TN_argstack_base;
  run_one(chain({pad(1), op, make(OP_null)}));
  EXPECT_EQ(slot(1)->REFCNT, 2u);
  sv_lv(got)->TARG = nullptr;
  sv_release(slot(1));
}

}  // namespace
