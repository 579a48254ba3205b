// Cloning anonymous sub prototypes into closures.
#include <gtest/gtest.h>

#include "compiler/op_sub.h"
#include "tests/unit/op_build_fixture.h"
#include "values/hv.h"

namespace {

// Clones a hand-built closure prototype and checks which pad values the clones share and which
// they own. Three subs are nested: outer_ declares $x, proto_ captures it and adds lexicals, a
// temporary and an inner closure prototype of its own. Slots go into the pad of the sub being
// compiled, so SetUp has to switch subs with compile_sub before it declares anything. The tests
// then clone proto_ and compare slots by index, since a clone's pad has the same layout.
class CloneTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    outer_ = new_sub(main_, 0);
    compile_sub(outer_);
    x_ = declare("$x");
    sv_cv(outer_)->DEPTH = 1;  // running: its variables can be captured

    proto_ = new_sub(outer_, CV_ANON);
    compile_sub(proto_);
    // Finding $x from inside proto_ adds a capture slot to its pad and marks proto_ with CV_CLONE.
    captured_ = pad_lookup_lexical("$x");
    y_ = declare("$y");
    list_ = declare("@list");
    tmp_ = pad_alloc(OP_add, PADTMP);
    inner_ = new_sub(proto_, CV_ANON | CV_CLONE);
    code_ = pad_alloc(OP_anoncode, PADMY);
    // The name "&" marks the slot as holding an inner sub.
    av_store_index(names_of(proto_), code_, pad_name_create("&", 0, 0));
    ++inner_->REFCNT;  // the pad's count; the fixture keeps its own
    av_store_index(pad_of(proto_), code_, inner_);
    compile_sub(main_);
  }
  void TearDown() override {
    // Must come before the base teardown, because emptying a sub with a nonzero depth dies.
    sv_cv(outer_)->DEPTH = 0;
    OpBuildFixture::TearDown();
  }

  static SV* slot(CV* cv, int32_t ix) { return sv_av(pad_of(cv))->ARRAY[ix]; }

  CV* outer_ = nullptr;
  CV* proto_ = nullptr;
  CV* inner_ = nullptr;
  // x_ is an index into outer_'s pad; the others index proto_'s pad and the pads of its clones.
  int32_t x_ = 0, captured_ = 0, y_ = 0, list_ = 0, tmp_ = 0, code_ = 0;
};

TEST_F(CloneTest, TheCaptureIsSharedAndEveryOtherLexicalIsFresh) {
  ASSERT_TRUE(sv_cv(proto_)->FLAGS & CV_CLONE);  // capturing made it a closure prototype
  CV* a = cv_clone(proto_);
  CV* b = cv_clone(proto_);
  // Cloning works on the new sub's pad and has to put the compiling sub and current pad back.
  EXPECT_EQ(TN_compiling_sub, main_);
  EXPECT_EQ(TN_current_pad, pad_of(main_));

  for (CV* c : {a, b}) {
    cv_body* cb = sv_cv(c);
    EXPECT_EQ(cb->FLAGS & (CV_CLONED | CV_ANON | CV_CLONE), CV_CLONED | CV_ANON);
    EXPECT_EQ(cb->OUTSIDE, outer_);
    EXPECT_EQ(slot(c, captured_), slot(outer_, x_));
    SV* args = slot(c, 0);
    ASSERT_EQ(sv_kind(args), SVt_PVAV);
    EXPECT_EQ(sv_av(args)->FLAGS & (AV_REAL | AV_REIFY), AV_REIFY);
    EXPECT_EQ(slot(c, y_)->FLAGS & (PADMY | PADBUSY), PADMY | PADBUSY);
    EXPECT_EQ(sv_kind(slot(c, list_)), SVt_PVAV);
    EXPECT_EQ(slot(c, tmp_)->FLAGS & (PADTMP | PADBUSY), PADTMP | PADBUSY);
    // The inner closure prototype is cloned with this clone as its outer sub.
    SV* inner = slot(c, code_);
    ASSERT_EQ(sv_kind(inner), SVt_PVCV);
    EXPECT_NE(inner, inner_);
    EXPECT_EQ(sv_cv(inner)->OUTSIDE, c);
    // It keeps CV_CLONE although it is itself a clone, so it can still serve as a prototype.
    EXPECT_TRUE(sv_cv(inner)->FLAGS & CV_CLONE);
    EXPECT_TRUE(sv_cv(inner)->FLAGS & CV_CLONED);
  }
  EXPECT_NE(slot(a, y_), slot(b, y_));
  EXPECT_NE(slot(a, list_), slot(b, list_));
  EXPECT_EQ(slot(a, captured_), slot(b, captured_));
  EXPECT_EQ(inner_->REFCNT, 2u);  // the clones gave their counts back
  sv_release(a);
  sv_release(b);
}

TEST_F(CloneTest, AnOuterSubThatIsNotRunningLeavesThePrototypeValue) {
  // At depth 0 there is no running $x to share.
  sv_cv(outer_)->DEPTH = 0;
  CV* a = cv_clone(proto_);
  EXPECT_NE(slot(a, captured_), slot(outer_, x_));
  sv_release(a);
}

TEST_F(CloneTest, TheCloneSharesTheTreeAndCopiesThePrototype) {
  OP* root = base(OP_leavesub);
  sv_cv(proto_)->ROOT = root;
  sv_cv(proto_)->START = root;
  sv_set_text(proto_, "$@");
  // Here the outer sub is given by the caller instead of taken from the prototype.
  CV* a = cv_clone_into(proto_, main_);
  EXPECT_EQ(sv_cv(a)->ROOT, root);
  EXPECT_EQ(sv_cv(a)->START, root);
  EXPECT_EQ(sv_cv(a)->OUTSIDE, main_);
  ASSERT_TRUE(a->FLAGS & POK);
  EXPECT_STREQ(sv_PV(a), "$@");
  sv_release(a);  // a clone never frees the shared tree
  EXPECT_EQ(sv_cv(proto_)->ROOT, root);
  // The prototype lets go of the tree before the test frees it, or it would be freed twice.
  sv_cv(proto_)->ROOT = nullptr;
  sv_cv(proto_)->START = nullptr;
  op_tree_free(root);
}

TEST_F(CloneTest, TheMainProgramIsNeverCloned) {
  // The failed assertion can jump out with scopes still open, so the loop below closes them down
  // to this depth.
  const int32_t depth = TN_scope_depth;
  EXPECT_NE(death_of([&] { cv_clone(main_); }).find("Assertion failed"), std::string::npos);
  while (TN_scope_depth > depth) scope_exit();
}

}  // namespace
