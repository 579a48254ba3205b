// Assignments: scalar versus list, the common-variable test and the
// rewrite of an assignment of split.
#include <gtest/gtest.h>

#include "compiler/op_build.h"
#include "compiler/op_pattern.h"
#include "compiler/op_tree.h"
#include "compiler/op_tables.h"
#include "compiler/opcodes.h"
#include "compiler/pad.h"
#include "values/av.h"
#include "tests/unit/glob_test_support.h"
#include "values/sv_convert.h"

namespace {

// Builds small op trees by hand and checks what the assignment and pattern builders make of them.
// The fixture gives each test a fresh pad, because ops take their targets from the global pad
// pointers, and its helpers build the variables, constants, lists and split calls. The OpAssign
// tests pass these to op_make_assign and look at the type, flags and kids of the result. The
// OpPattern tests use the same fixture under another name, creating an op with op_make_pattern and
// completing it with op_make_runtime_pattern.
class OpAssign : public GlobFixture {
 protected:
  // A pad of its own for the op targets.
  void SetUp() override {
    GlobFixture::SetUp();
    // The pad globals belong together, so all four are saved before any is changed and TearDown
    // puts all four back.
    saved_pad_ = TN_current_pad;
    saved_slots_ = TN_pad_slots;
    saved_names_ = TN_pad_names;
    saved_scan_ = TN_pad_scan_index;
    TN_current_pad = av_create();
    av_store_index(TN_current_pad, 0, nullptr);
    // Read after the store into slot 0, since TN_pad_slots has to match the array's storage as it
    // stands then.
    TN_pad_slots = sv_av(TN_current_pad)->ARRAY;
    TN_pad_names = av_create();
    TN_pad_scan_index = 0;
  }
  void TearDown() override {
    TN_current_pad = saved_pad_;
    TN_pad_slots = saved_slots_;
    TN_pad_names = saved_names_;
    TN_pad_scan_index = saved_scan_;
    GlobFixture::TearDown();
  }
  AV* saved_pad_ = nullptr;
  SV** saved_slots_ = nullptr;
  AV* saved_names_ = nullptr;
  int32_t saved_scan_ = 0;

  // LOOKUP_ADD makes the glob on first use, and later lookups of the name find the same one, which
  // the split test relies on.
  GV* glob(const char* name, uint32_t kind) { return gv_lookup(name, LOOKUP_ADD, kind); }
  // $name, @name as a deref of a gv op (what the check routines make).
  OP* scalar_var(const char* name) {
    return op_make_unary(OP_rv2sv, 0, op_make_gv(OP_gv, 0, glob(name, SVt_PV)));
  }
  OP* array_var(const char* name) {
    return op_make_unary(OP_rv2av, 0, op_make_gv(OP_gv, 0, glob(name, SVt_PVAV)));
  }
  OP* constant(IV v) {
    SV* sv = sv_create(0);
    sv_set_integer(sv, v);
    return op_make_sv(OP_const, 0, sv);
  }
  // The parentheses mark is what the trees here use for a written list such as ($x, $y).
  OP* paren_list(OP* a, OP* b) {
    return op_mark_parens(op_make_list(OP_list, 0, a, b));
  }
  // split(pattern, string, limit) with the pushre first, as its check
  // routine leaves it.
  OP* split_of(IV limit) {
    OP* pushre = op_make_pattern(OP_pushre, 0);
    OP* l = op_make_list(OP_split, 0, pushre, scalar_var("line"));
    // The limit is appended last, so a test can reach it through the split's last kid.
    return op_append(OP_split, l, constant(limit));
  }
};

TEST_F(OpAssign, ListOrScalarLeftSide) {
  // A missing left side counts as a list, and an array does so without parentheses.
  EXPECT_TRUE(op_assign_is_list(nullptr));
  EXPECT_TRUE(op_assign_is_list(array_var("a")));
  EXPECT_TRUE(op_assign_is_list(paren_list(scalar_var("x"), scalar_var("y"))));
  EXPECT_FALSE(op_assign_is_list(scalar_var("x")));
}

TEST_F(OpAssign, SwappingTwoScalarsIsCommon) {
  // Both variables stand on both sides. With x = 1 and y = 2, storing into x first would leave y
  // only the new 2, so the values need copying beforehand, and the flag asks for that.
  OP* o = op_make_assign(0, paren_list(scalar_var("x"), scalar_var("y")), 0,
                         paren_list(scalar_var("y"), scalar_var("x")));
  ASSERT_EQ(o->type, OP_aassign);
  EXPECT_TRUE(o->private_ & opp::AASSIGN_COMMON);
}

TEST_F(OpAssign, ConstantsToScalarsAreNotCommon) {
  OP* o = op_make_assign(0, paren_list(scalar_var("x"), scalar_var("y")), 0,
                         paren_list(constant(1), constant(2)));
  ASSERT_EQ(o->type, OP_aassign);
  // Constants cannot be changed by storing into x or y, so no copying is needed.
  EXPECT_FALSE(o->private_ & opp::AASSIGN_COMMON);
}

TEST_F(OpAssign, ScalarAssignmentPutsTheValueFirst) {
  OP* value = constant(7);
  OP* o = op_make_assign(0, scalar_var("x"), 0, value);
  ASSERT_EQ(o->type, OP_sassign);
  // The kids are in the opposite order to the arguments of op_make_assign, which takes the left
  // side first.
  EXPECT_EQ(static_cast<BINOP*>(o)->first, value);
  EXPECT_EQ(static_cast<BINOP*>(o)->last->type, OP_rv2sv);
}

TEST_F(OpAssign, ReadlineReadsStraightIntoTheTarget) {
  OP* line = op_make_unary(OP_readline, 0, op_make_gv(OP_gv, 0, glob("STDIN", SVt_PVIO)));
  OP* o = op_make_assign(0, scalar_var("x"), 0, line);
  // No assignment is left to run: the readline carries the STACKED flag and stores into the target
  // itself.
  EXPECT_EQ(o->type, OP_null);
  EXPECT_TRUE(line->flags & opf::STACKED);
}

TEST_F(OpAssign, OperatorAssignmentIsAStackedBinary) {
  // A non-zero third argument names the operator, as in $x += 1, and the result is that operator
  // alone with no assignment op around it.
  OP* o = op_make_assign(0, scalar_var("x"), OP_add, constant(1));
  EXPECT_EQ(o->type, OP_add);
  EXPECT_TRUE(o->flags & opf::STACKED);
}

TEST_F(OpAssign, SplitIntoAPackageArrayBecomesTheSplit) {
  OP* split = split_of(0);
  OP* o = op_make_assign(0, array_var("words"), 0, split);
  // The assignment op is gone and the split itself comes back.
  ASSERT_EQ(o, split);
  auto* pushre = static_cast<PMOP*>(op_first_kid(split));
  ASSERT_EQ(pushre->type, OP_pushre);
  // The pushre keeps the target array's glob in pmreplroot, a field declared with another type,
  // hence the cast.
  EXPECT_EQ(reinterpret_cast<GV*>(pushre->pmreplroot), glob("words", SVt_PVAV));
  EXPECT_TRUE(pushre->pmflags & pmf::ONCE);
  EXPECT_EQ(split->flags & opf::WANT_MASK, 0);
}

TEST_F(OpAssign, SplitIntoTwoScalarsGetsALimitOfThree) {
  OP* split = split_of(0);
  OP* o = op_make_assign(0, paren_list(scalar_var("a"), scalar_var("b")), 0, split);
  ASSERT_EQ(o->type, OP_aassign);
  OP* limit = static_cast<LISTOP*>(split)->last;
  ASSERT_EQ(limit->type, OP_const);
  // The limit of 0 is replaced by one more than the number of targets: two fields for $a and $b,
  // and a third that takes the rest unsplit.
  EXPECT_EQ(sv_to_integer(static_cast<SVOP*>(limit)->sv), 3);
}

}  // namespace

namespace {

using OpPattern = OpAssign;

OP* text_constant(const char* text) {
  SV* sv = sv_create(0);
  sv_set_text(sv, text);
  return op_make_sv(OP_const, 0, sv);
}

TEST_F(OpPattern, NewPatternOpsChainFromThePackageNewestFirst) {
  OP* a = op_make_pattern(OP_match, 0);
  OP* b = op_make_pattern(OP_match, 0);
  // The package's PMROOT is the head of the chain, so the op made last is found first.
  EXPECT_EQ(sv_hv(TN_current_package)->PMROOT, b);
  EXPECT_EQ(static_cast<PMOP*>(b)->pmnext, a);
}

TEST_F(OpPattern, SplitOnASingleSpaceSkipsLeadingWhiteSpace) {
  auto* pm = static_cast<PMOP*>(op_make_pattern(OP_match, opf::SPECIAL));
  op_make_runtime_pattern(pm, text_constant(" "), nullptr);
  ASSERT_NE(pm->pmrx, nullptr);
  EXPECT_TRUE(pm->pmflags & pmf::SKIPWHITE);
  auto* lit = static_cast<PMOP*>(op_make_pattern(OP_match, opf::SPECIAL));
  // As a C++ literal this is the three-character pattern \s+. It also matches white space but must
  // not get the flag for skipping it at the start.
  op_make_runtime_pattern(lit, text_constant("\\s+"), nullptr);
  EXPECT_TRUE(lit->pmflags & pmf::SPACE_ONLY);
  EXPECT_FALSE(lit->pmflags & pmf::SKIPWHITE);
}

TEST_F(OpPattern, RunTimePatternIsCompiledByARegcompKid) {
  auto* pm = static_cast<PMOP*>(op_make_pattern(OP_match, 0));
  op_make_runtime_pattern(pm, scalar_var("pat"), nullptr);
  // The pattern text is known only at run time, so nothing is compiled yet.
  EXPECT_EQ(pm->pmrx, nullptr);
  OP* kid = op_first_kid(pm);
  ASSERT_NE(kid, nullptr);
  ASSERT_EQ(kid->type, OP_regcomp);
  // The regcomp points back to the match it has to supply with a compiled pattern.
  EXPECT_EQ(static_cast<LOGOP*>(kid)->other, pm);
  // Without the re-eval hint the expression is wrapped in regcreset, which
  // runs first.
  EXPECT_EQ(kid->next->type, OP_regcreset);
}

TEST_F(OpPattern, ConstantReplacementIsPutBeforeThePatternKids) {
  auto* pm = static_cast<PMOP*>(op_make_pattern(OP_subst, 0));
  op_make_runtime_pattern(pm, text_constant("a"), text_constant("b"));
  EXPECT_TRUE(pm->pmflags & pmf::CONST);
  // A constant needs no evaluation after each match, so no separate replacement tree is kept.
  EXPECT_EQ(pm->pmreplroot, nullptr);
}

TEST_F(OpPattern, MatchVariableReplacementNeedsSubstcont) {
  auto* pm = static_cast<PMOP*>(op_make_pattern(OP_subst, 0));
  // $1 has a new value after every match, so the replacement cannot be computed once in advance
  // and gets a substcont.
  op_make_runtime_pattern(pm, text_constant("(a)"), scalar_var("1"));
  EXPECT_FALSE(pm->pmflags & pmf::CONST);
  ASSERT_NE(pm->pmreplroot, nullptr);
  EXPECT_EQ(pm->pmreplroot->type, OP_substcont);
  EXPECT_EQ(pm->pmreplroot->next, nullptr);
}

TEST_F(OpPattern, PlainVariableReplacementIsConstantForACompiledPattern) {
  auto* pm = static_cast<PMOP*>(op_make_pattern(OP_subst, 0));
  op_make_runtime_pattern(pm, text_constant("a"), scalar_var("x"));
  EXPECT_TRUE(pm->pmflags & pmf::CONST);
  auto* rt = static_cast<PMOP*>(op_make_pattern(OP_subst, 0));
  // With the pattern itself unknown until run time, CONST is not decided here. The op records that
  // the replacement has only plain variables and still gets a substcont.
  op_make_runtime_pattern(rt, scalar_var("pat"), scalar_var("x"));
  EXPECT_TRUE(rt->pmflags & pmf::REPL_VARS_ONLY);
  ASSERT_NE(rt->pmreplroot, nullptr);
  EXPECT_EQ(rt->pmreplroot->type, OP_substcont);
}

}  // namespace
