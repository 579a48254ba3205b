// Pads: slot allocation and reuse, name entries and their visible ranges,
// declaration diagnostics, and capturing lexicals of enclosing code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/padtree_fixture.h"
#include "values/hv.h"

namespace {

// Checks the pad, the array of slots in which compiled code keeps its lexicals and temporaries,
// together with the parallel list of names. A name goes through three states: pending after
// pad_add_my_name, visible once pad_intro_pending gives it a sequence range, and ended when its
// scope closes. Lookups compare that range with a sequence number, so the tests move
// TN_seq_counter by hand where it matters. The capture tests further down chain subs through their
// outer sub and look a name up from the innermost one.
class PadTest : public PadTreeFixture {
 protected:
  static SV* name_entry(int32_t slot) { return pad_name_at(TN_pad_names, slot); }
  // A die arrives as a tarn_jump. If f returns normally the result is empty, so a missing die
  // shows up as a mismatch with the expected text.
  static std::string die_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const tarn_jump&) {
      return last_die_message();
    }
    return "";
  }
};

TEST_F(PadTest, TemporariesSkipNamedSlotsAndFreedSlotsAreHandedOutAgain) {
  const int32_t lex = declare("$a");
  EXPECT_EQ(lex, 1);
  EXPECT_EQ(pad_sv(lex)->FLAGS & (PADMY | PADBUSY), PADMY | PADBUSY);
  const int32_t t1 = pad_alloc(OP_add, PADTMP);
  const int32_t t2 = pad_alloc(OP_add, PADTMP);
  const int32_t t3 = pad_alloc(OP_add, PADTMP);
  EXPECT_EQ(t1, 2);  // slot 1 has a name
  EXPECT_EQ(t2, 3);
  EXPECT_EQ(t3, 4);
  EXPECT_TRUE(pad_sv(t1)->FLAGS & PADTMP);
  // TN_pad_slots is a direct pointer into the pad's array. The array can move when it grows, so
  // the pointer has to follow it.
  EXPECT_EQ(TN_pad_slots, sv_av(TN_current_pad)->ARRAY);

  // Freeing slot 2 lets the search start below it again. The next request gets 2, and the one
  // after passes 3 and 4, still in use, and gets 5.
  pad_free(t1);
  EXPECT_FALSE(pad_sv(t1)->FLAGS & PADTMP);
  EXPECT_EQ(pad_alloc(OP_add, PADTMP), t1);  // below the scan position: found again
  EXPECT_EQ(pad_alloc(OP_add, PADTMP), 5);

  // A lexical always goes to the end.
  EXPECT_EQ(declare("$b"), 6);
}

TEST_F(PadTest, SwipeHandsTheValueOverAndLeavesAFreshTarget) {
  const int32_t t = pad_alloc(OP_add, PADTMP);
  pad_alloc(OP_add, PADTMP);
  SV* old = pad_sv(t);
  ++old->REFCNT;  // the test's hold, to look at it afterwards
  pad_swipe(t);
  EXPECT_NE(pad_sv(t), old);
  EXPECT_EQ(pad_sv(t)->FLAGS & (PADBUSY | PADTMP), PADBUSY | PADTMP);
  EXPECT_FALSE(old->FLAGS & PADTMP);
  EXPECT_EQ(old->REFCNT, 2u);  // the pad's count went with it
  EXPECT_EQ(TN_pad_scan_index, t - 1);
  // There are two counts to drop: the test's own hold and the one the pad gave up with the value.
  sv_release(old);
  sv_release(old);
}

TEST_F(PadTest, ThePadTraceNamesTheSlotAndTheOp) {
  TN_debug_flags = dbg::X;
  const std::string out = stderr_of([] {
    const int32_t t = pad_alloc(OP_add, PADTMP);
    pad_free(t);
  });
  TN_debug_flags = 0;
  EXPECT_NE(out.find(" alloc 1 for add\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" free 1\n"), std::string::npos) << out;
  EXPECT_EQ(out.rfind("Pad 0x", 0), 0u);
}

TEST_F(PadTest, InconsistentPadStateIsAPanic) {
  struct Case {
    const char* expect;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"panic: pad_sv po", [] { pad_sv(0); }},
      {"panic: pad_free po", [] { pad_free(0); }},
      {"panic: pad_swipe po", [] { pad_swipe(0); }},
  };
  for (const Case& c : cases) EXPECT_EQ(die_of(c.run), c.expect);

  SV** real = TN_pad_slots;
  // With this array in place TN_pad_slots no longer matches the current pad. All three functions
  // must notice the mismatch and panic instead of working on the wrong slots.
  SV* stale[4] = {};
  TN_pad_slots = stale;
  EXPECT_EQ(die_of([] { pad_alloc(OP_add, PADTMP); }), "panic: pad_alloc");
  EXPECT_EQ(die_of([] { pad_free(1); }), "panic: pad_free curpad");
  EXPECT_EQ(die_of([] { pad_swipe(1); }), "panic: pad_swipe curpad");
  // A null pointer is a different case from a wrong one: pad_free returns quietly.
  TN_pad_slots = nullptr;
  pad_free(1);  // no pad: nothing to do
  TN_pad_slots = real;
}

TEST_F(PadTest, AnEntryIsPendingUntilItsStatementEnds) {
  char name[TOKEN_TEXT_SIZE] = "@list";
  const int32_t slot = pad_add_my_name(name);
  SV* entry = name_entry(slot);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(sv_kind(entry), static_cast<uint32_t>(SVt_PVNV));
  EXPECT_STREQ(sv_PV(entry), "@list");
  // A pending entry has the low bound 999999999 and the high bound 0, an empty range, so lookups
  // pass it by.
  EXPECT_EQ(sv_NV(entry), 999999999.0);
  EXPECT_EQ(sv_IV(entry), 0);
  EXPECT_EQ(sv_kind(pad_sv(slot)), static_cast<uint32_t>(SVt_PVAV));
  EXPECT_EQ(pad_sv(slot)->FLAGS & (PADMY | PADBUSY), PADMY | PADBUSY);
  EXPECT_EQ(TN_pad_intro_first, slot);
  EXPECT_EQ(TN_pad_intro_last, slot);

  // Introducing at sequence 7 makes 7 the low bound and 999999999 the high one, and moves the
  // counter to 8. As the low bound is excluded, the name is visible from 8 on.
  TN_seq_counter = 7;
  EXPECT_EQ(pad_intro_pending(), 7u);
  EXPECT_EQ(TN_seq_counter, 8u);
  EXPECT_EQ(sv_NV(entry), 7.0);
  EXPECT_EQ(sv_IV(entry), 999999999);
  // Zero means that no name is pending; slot 0 is not a valid slot.
  EXPECT_EQ(TN_pad_intro_first, 0);
  EXPECT_EQ(TN_pad_name_fill, slot);

  char hash[TOKEN_TEXT_SIZE] = "%h";
  EXPECT_EQ(sv_kind(pad_sv(pad_add_my_name(hash))), static_cast<uint32_t>(SVt_PVHV));
}

TEST_F(PadTest, VisibleRangeExcludesTheLowBoundAndIncludesTheHighOne) {
  // The range 5 to 8 covers 6, 7 and 8.
  SV* entry = pad_name_create("$v", 5, 8);
  const struct {
    uint32_t seq;
    bool visible;
  } cases[] = {{4, false}, {5, false}, {6, true}, {8, true}, {9, false}};
  for (const auto& c : cases) EXPECT_EQ(pad_name_visible_at(entry, c.seq), c.visible) << c.seq;
  sv_IV(entry) = -1;  // 0xffffffff: open-ended, compared unsigned
  EXPECT_TRUE(pad_name_visible_at(entry, 3000000000u));
  sv_release(entry);
}

TEST_F(PadTest, ADeclarationInitialisedFromItsOwnNameReadsTheOuterVariable) {
  const int32_t outer = declare("$x");
  char name[TOKEN_TEXT_SIZE] = "$x";
  const int32_t inner = pad_add_my_name(name);
  // The inner $x is still pending, so the search goes on to the outer one. After pad_intro_pending
  // the same lookup finds the inner one.
  EXPECT_EQ(pad_lookup_lexical("$x"), outer);  // my $x = $x
  pad_intro_pending();
  EXPECT_EQ(pad_lookup_lexical("$x"), inner);
  EXPECT_EQ(pad_lookup_lexical("$nothing"), -1);
}

TEST_F(PadTest, NamesDeclaredInABlockEndWithIt) {
  const int32_t outer = declare("$o");
  // Opening a block raises the floor to the last name so far and returns the old floor, which has
  // to be handed back on closing.
  const int32_t floor = block_scope_open(true);
  EXPECT_EQ(TN_pad_name_floor, outer);
  const int32_t inner = declare("$i");
  EXPECT_EQ(pad_lookup_lexical("$i"), inner);
  // Closing returns an op tree that belongs to the caller, so it is freed here even though the
  // block had no body.
  op_tree_free(block_scope_close(floor, nullptr));
  EXPECT_EQ(pad_lookup_lexical("$i"), -1);
  EXPECT_EQ(pad_lookup_lexical("$o"), outer);
  EXPECT_EQ(TN_pad_name_floor, 0);
  // The entry stays in the list after the block. Its open end was replaced by a real sequence
  // number, and that is what hides it from later lookups.
  EXPECT_NE(sv_IV(name_entry(inner)), 999999999);
}

TEST_F(PadTest, RedeclaringInTheSameScopeWarnsOnceAndAnInnerBlockDoesNot) {
  TN_warnings_on = true;
  std::string out = stderr_of([] {
    declare("$x");
    declare("$x");
  });
  EXPECT_NE(out.find("\"my\" variable $x masks earlier declaration in same scope"), std::string::npos);
  // Searching again from just behind the first match proves that there is no second warning.
  EXPECT_EQ(out.find("masks", out.find("masks") + 1), std::string::npos);
  out = stderr_of([] {
    // The new block raises the floor above the earlier $x, so that one no longer counts as being
    // in the same scope.
    const int32_t floor = block_scope_open(true);
    declare("$x");
    op_tree_free(block_scope_close(floor, nullptr));
  });
  EXPECT_EQ(out, "");
}

TEST_F(PadTest, PunctuationDigitAndControlNamesCannotBeLexicals) {
  // A control byte is shown as a caret and the character 0x40 above it: 0x17 becomes ^W and 0x01
  // becomes ^A. In the last case the x after the control byte does not appear in the message.
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {{"$_", "$_"}, {"$1", "$1"}, {"$\x17", "$^W"}, {"@;", "@;"}, {"$\x01x", "$^A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(die_of([&] { declare(c.name); }),
              std::string("Can't use global ") + c.shown + " in \"my\"")
        << c.shown;
  }
  // The underscore is refused only when it stands alone; as the start of a longer name it is
  // allowed.
  EXPECT_GT(declare("$_private"), 0);
  EXPECT_GT(declare("$Abc"), 0);
}

TEST_F(PadTest, ATypedDeclarationKeepsItsClass) {
  HV* klass = hv_create();
  TN_my_class_stash = klass;
  const int32_t slot = declare("$obj");
  SV* entry = name_entry(slot);
  EXPECT_TRUE(entry->FLAGS & OBJECT);
  EXPECT_EQ(sv_kind(entry), static_cast<uint32_t>(SVt_PVMG));
  EXPECT_EQ(sv_STASH(entry), klass);
  // One count is the test's own and the other belongs to the name entry, which keeps the class
  // alive.
  EXPECT_EQ(klass->REFCNT, 2u);
  EXPECT_EQ(die_of([] { declare("@objs"); }),
            "Can't declare class for non-scalar @objs in \"my\"");
  // The global is cleared before the test drops its count, so that no later declaration picks up
  // this class.
  TN_my_class_stash = nullptr;
  sv_release(klass);
}

TEST_F(PadTest, PendingNamesAtTheEndOfABlockAreNeverIntroduced) {
  TN_warnings_on = false;  // given anyway
  declare("$seen");
  const std::string out = stderr_of([&] {
    char name[TOKEN_TEXT_SIZE] = "$late";
    pad_add_my_name(name);
    // Closing down to 0 ends all the names at once. $late is still pending at that point and is
    // reported, while $seen has been introduced and is just given its end.
    pad_close_scope_names(0);
  });
  EXPECT_NE(out.find("$late never introduced"), std::string::npos);
  EXPECT_EQ(out.find("$seen"), std::string::npos);
  // The introduced name ended with the scope.
  ++TN_seq_counter;
  // The high bound is inclusive, so the name drops out only once the counter has moved past the
  // sequence at which the scope closed.
  EXPECT_EQ(pad_lookup_lexical("$seen"), -1);
}

// ---- capture from enclosing subs ----

class CaptureTest : public PadTest {
 protected:
  // $v declared in `owner`, visible from the next statement on.
  int32_t declare_in(CV* owner, const char* name) {
    // The owner becomes the sub being compiled, so the name lands in its pad. It stays current
    // until the next compile_sub.
    compile_sub(owner);
    return declare(name);
  }
};

TEST_F(CaptureTest, AnAnonymousSubBecomesAClosureOfItsDirectOuterSub) {
  CV* outer = new_sub(main_, 0);
  const int32_t outer_slot = declare_in(outer, "$v");
  CV* anon = new_sub(outer, CV_ANON);
  compile_sub(anon);
  // The name is not in the pad of anon, so the search moves to the outer sub. What it finds there
  // is entered in anon's own list as a FAKE entry with an open end, which later lookups hit
  // directly.
  const int32_t slot = pad_lookup_lexical("$v");
  ASSERT_GT(slot, 0);
  SV* fake = name_entry(slot);
  EXPECT_TRUE(fake->FLAGS & FAKE);
  EXPECT_EQ(sv_IV(fake), 999999999);
  EXPECT_TRUE(sv_cv(anon)->FLAGS & CV_CLONE);
  EXPECT_EQ(pad_sv(slot), &TN_sv_undef);  // the clone takes the value at run time
  EXPECT_NE(outer_slot, 0);
  // Found again in the sub itself from now on.
  EXPECT_EQ(pad_lookup_lexical("$v"), slot);
}

TEST_F(CaptureTest, ANamedSubSharesTheValueAndWarnsThatItWillNotStayShared) {
  CV* outer = new_sub(main_, 0);
  const int32_t outer_slot = declare_in(outer, "$v");
  // The value is held on to before compile_sub makes the pad of the named sub current, since
  // pad_sv would then read that one.
  SV* value = *av_fetch_index(pad_of(outer), outer_slot, false);
  CV* named = new_sub(outer, 0);
  compile_sub(named);
  TN_warnings_on = true;
  int32_t slot = 0;
  const std::string out = stderr_of([&] { slot = pad_lookup_lexical("$v"); });
  EXPECT_NE(out.find("Variable \"$v\" will not stay shared"), std::string::npos);
  EXPECT_EQ(pad_sv(slot), value);
  // Both pads hold the same value, one count each. A named sub is not cloned, so it takes the
  // value while compiling.
  EXPECT_EQ(value->REFCNT, 2u);
  EXPECT_FALSE(sv_cv(named)->FLAGS & CV_CLONE);
}

TEST_F(CaptureTest, CapturingThroughAnonymousSubsMarksEachOfThemAClosure) {
  CV* outer = new_sub(main_, 0);
  declare_in(outer, "$v");
  CV* middle = new_sub(outer, CV_ANON);
  CV* inner = new_sub(middle, CV_ANON);
  compile_sub(inner);
  // The lookup runs in inner alone, yet middle must be marked too: inner can get the variable at
  // run time only from the copy of middle that created it.
  ASSERT_GT(pad_lookup_lexical("$v"), 0);
  EXPECT_TRUE(sv_cv(inner)->FLAGS & CV_CLONE);
  EXPECT_TRUE(sv_cv(middle)->FLAGS & CV_CLONE);
}

TEST_F(CaptureTest, ANamedSubInBetweenMakesTheVariableUnavailable) {
  CV* outer = new_sub(main_, 0);
  declare_in(outer, "$v");
  // The same chain as in the test before, but middle is a named sub. It is not cloned, so it
  // cannot pass the variable on, and the lookup warns instead.
  CV* middle = new_sub(outer, 0);
  CV* inner = new_sub(middle, CV_ANON);
  compile_sub(inner);
  TN_warnings_on = true;
  const std::string out = stderr_of([] { pad_lookup_lexical("$v"); });
  EXPECT_NE(out.find("Variable \"$v\" may be unavailable"), std::string::npos);
  EXPECT_FALSE(sv_cv(middle)->FLAGS & CV_CLONE);
}

TEST_F(CaptureTest, EvalCodeSeesTheNamesVisibleWhereTheEvalRanButRequireDoesNot) {
  const int32_t m = declare_in(main_, "$m");
  COP at{};
  // The statement takes the current number and the counter moves on, which places the eval after
  // the introduction of $m and inside its range.
  at.cop_seq = TN_seq_counter;  // the statement that runs the eval
  ++TN_seq_counter;
  sv_cv(main_)->DEPTH = 1;
  stack_record* rec = TN_current_stack_record;
  // The eval is set up by hand as the one context on the stack. The code compiled below has no
  // outer sub, so the lookup can reach main only through this entry and its old_stmt.
  context_entry& cx = rec->contexts[0];
  cx = context_entry{};
  cx.type = CXT_EVAL;
  cx.old_stmt = &at;
  cx.eval.opener_type = CX_EVAL_BY_ENTEREVAL;
  rec->context_index = 0;

  CV* eval_code = new_sub(nullptr, CV_UNIQUE);
  compile_sub(eval_code);
  const int32_t slot = pad_lookup_lexical("$m");
  ASSERT_GT(slot, 0);
  EXPECT_EQ(pad_sv(slot), *av_fetch_index(pad_of(main_), m, false));

  // Only the opener type changes, yet the lookup now stops at this context, because a required
  // file does not share the lexicals of the code that loads it.
  cx.eval.opener_type = CX_EVAL_BY_REQUIRE;
  CV* required = new_sub(nullptr, CV_UNIQUE);
  compile_sub(required);
  EXPECT_EQ(pad_lookup_lexical("$m"), -1);
  // The context points at a local COP, so it has to come off the stack before the test returns.
  rec->context_index = -1;
  sv_cv(main_)->DEPTH = 0;
}

}  // namespace
