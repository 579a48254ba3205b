// Native functions: registration, the argument frame, usage errors and the
// bootstrap's version check.
#include <gtest/gtest.h>

#include <string>

#include "compiler/op_sub.h"
#include "core/callsub.h"
#include "tests/unit/op_build_fixture.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_set.h"

namespace {

// sum(a, b): one result, a + b.
void xs_sum(CV* cv) {
  xs_frame f = xs_enter();
  // xs_usage dies, so the argument reads below can rely on exactly two arguments. It takes the
  // function's name from the CV.
  if (f.items != 2) xs_usage(cv, "a, b");
  const IV a = sv_integer_of(xs_arg(f, 0));
  const IV b = sv_integer_of(xs_arg(f, 1));
  // Growing the stack here must not lose the frame.
  TN_argstack_top = argstack_room(TN_argstack_top, 5000);
  // Adding as unsigned makes overflow wrap instead of being undefined. Both arguments are already
  // read, so the result can take the slot of the first; as a temporary it needs no owner.
  xs_arg(f, 0) = sv_make_temp(sv_new_integer(static_cast<IV>(static_cast<UV>(a) + static_cast<UV>(b))));
  xs_return(f, 1);
}

// nothing(...): no result.
void xs_nothing(CV*) {
  xs_frame f = xs_enter();
  // Zero results also drops the arguments from the stack.
  xs_return(f, 0);
}

// A bootstrap compiled at version "1.03".
void xs_boot(CV*) {
  xs_frame f = xs_enter();
  // Dies on a mismatch, so the true result below means that the versions agreed.
  xs_version_check(f, "1.03");
  xs_arg(f, 0) = &TN_sv_yes;
  xs_return(f, 1);
}

// Registers native functions and calls them through their XSUB pointer. No sub-call op runs, so
// the helpers do its stack work themselves. The block lists are swapped for empty ones because
// registering a BEGIN, INIT or END queues it there.
class XsubTest : public OpBuildFixture {
 protected:
  void SetUp() override {
    OpBuildFixture::SetUp();
    saved_begin_ = TN_begin_subs;
    saved_init_ = TN_init_subs;
    saved_end_ = TN_end_subs;
    TN_begin_subs = TN_init_subs = TN_end_subs = nullptr;
  }
  void TearDown() override {
    sv_release(TN_begin_subs);
    sv_release(TN_init_subs);
    sv_release(TN_end_subs);
    TN_begin_subs = saved_begin_;
    TN_init_subs = saved_init_;
    TN_end_subs = saved_end_;
    OpBuildFixture::TearDown();
  }

  // Calls fn as the sub-call op would: mark, arguments, then the function.
  // The results left above the mark.
  static std::vector<SV*> call(CV* cv, std::initializer_list<SV*> args) {
    mark_push(TN_argstack_top);
    // The mark is an index, not a pointer, so it still holds after the function has grown and
    // possibly moved the stack, as xs_sum does.
    const int32_t at = *TN_mark_top;
    TN_argstack_top = argstack_room(TN_argstack_top, static_cast<int32_t>(args.size()));
    for (SV* a : args) argstack_push(a);
    sv_cv(cv)->XSUB(cv);
    // Results run from just above the mark to the top, inclusive. With none, the top equals the
    // mark and the range is empty.
    std::vector<SV*> out(TN_argstack_base + at + 1, TN_argstack_top + 1);
    // Takes the results off the stack; the returned pointers own nothing.
    TN_argstack_top = TN_argstack_base + at;
    return out;
  }
  static SV* temp_iv(IV iv) { return sv_make_temp(sv_new_integer(iv)); }
  // Length 0 makes sv_new_bytes measure the text itself.
  static SV* temp_pv(const char* text) { return sv_make_temp(sv_new_bytes(text, 0)); }

  std::string death_at_mark(const std::function<void()>& f) {
    // A die skips both xs_return and the cleanup in call, so the stack top and the mark are put
    // back by hand. They are raw pointers, so f must not move either stack.
    SV** top = TN_argstack_top;
    int32_t* mark = TN_mark_top;
    std::string msg = death_of(f);
    TN_argstack_top = top;
    TN_mark_top = mark;
    return msg;
  }

 private:
  AV* saved_begin_ = nullptr;
  AV* saved_init_ = nullptr;
  AV* saved_end_ = nullptr;
};

TEST_F(XsubTest, ARegisteredFunctionIsTheGlobsSub) {
  CV* cv = xsub_register("Ext::sum", xs_sum, "Ext.c");
  GV* gv = gv_lookup("Ext::sum", 0, SVt_PVCV);
  ASSERT_NE(gv, nullptr);
  EXPECT_EQ(sv_gv(gv)->GP->CV, cv);
  EXPECT_EQ(sv_cv(cv)->XSUB, xs_sum);
  EXPECT_EQ(sv_cv(cv)->GV, gv);
  EXPECT_EQ(sv_cv(cv)->FILEGV, gv_fetch_source_file("Ext.c"));
  EXPECT_FALSE(sv_cv(cv)->FLAGS & CV_ANON);

  // Without a name the CV is anonymous: the __ANON__ glob exists but its sub slot stays empty, so
  // the test owns the CV.
  CV* anon = xsub_register(nullptr, xs_sum, "Ext.c");
  EXPECT_TRUE(sv_cv(anon)->FLAGS & CV_ANON);
  EXPECT_EQ(sv_gv(gv_lookup("__ANON__", 0, SVt_PVCV))->GP->CV, nullptr);
  sv_release(anon);
}

TEST_F(XsubTest, RegisteringAgainReplacesAndWarnsUnderW) {
  CV* first = xsub_register("Ext::f", xs_sum, "Ext.c");
  // Keeps the first CV alive to show that the glob dropped its own count on replacement.
  ++first->REFCNT;
  TN_warnings_on = true;
  CV* second = nullptr;
  EXPECT_EQ(stderr_of([&] { second = xsub_register("Ext::f", xs_nothing, "Ext.c"); }),
            "Subroutine Ext::f redefined at -e line 7.\n");
  EXPECT_NE(second, first);
  EXPECT_EQ(first->REFCNT, 1u);
  sv_release(first);
  // Package autouse is exempt here too, as it is for subs with a body.
  EXPECT_EQ(stderr_of([&] {
              xsub_register("autouse::g", xs_sum, "a.c");
              xsub_register("autouse::g", xs_sum, "a.c");
            }),
            "");
  TN_warnings_on = false;
  EXPECT_EQ(stderr_of([&] { xsub_register("Ext::f", xs_sum, "Ext.c"); }), "");
}

TEST_F(XsubTest, AStubIsReusedAndACachedMethodReplaced) {
  // The second argument asks for a stub if there is no such sub. Registration fills that same CV,
  // so references taken earlier reach the function.
  CV* stub = get_sub_by_name("Ext::declared", true);
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(xsub_register("Ext::declared", xs_sum, "Ext.c"), stub);
  EXPECT_EQ(sv_cv(stub)->XSUB, xs_sum);

  GV* gv = gv_lookup("Ext::cached", LOOKUP_ADD, SVt_PVCV);
  GP* gp = sv_gv(gv)->GP;
  gp->CV = xsub_register(nullptr, xs_nothing, "x.c");
  // A nonzero generation marks the glob's CV as a cached method, not a definition of its own.
  // Replacing it is therefore no redefinition and stays silent with warnings on.
  gp->CVGEN = 5;
  TN_warnings_on = true;
  CV* cv = nullptr;
  EXPECT_EQ(stderr_of([&] { cv = xsub_register("Ext::cached", xs_sum, "Ext.c"); }), "");
  EXPECT_EQ(gp->CV, cv);
  // Zero again: the glob now has a sub of its own.
  EXPECT_EQ(gp->CVGEN, 0u);
}

TEST_F(XsubTest, SpecialBlocksAreQueuedNotRun) {
  CV* b = xsub_register("Ext::BEGIN", xs_nothing, "Ext.c");
  CV* e1 = xsub_register("END", xs_nothing, "Ext.c");
  CV* e2 = xsub_register("END", xs_nothing, "Ext.c");
  CV* i = xsub_register("INIT", xs_nothing, "Ext.c");
  // The last index is 0, so one entry is waiting; a BEGIN from native code is not run on
  // registration.
  ASSERT_EQ(av_last_index(TN_begin_subs), 0);
  EXPECT_EQ(sv_av(TN_begin_subs)->ARRAY[0], b);
  ASSERT_EQ(av_last_index(TN_end_subs), 1);
  // END blocks go to the front, as with compiled ones, and the glob's slot is left empty.
  EXPECT_EQ(sv_av(TN_end_subs)->ARRAY[0], e2);
  EXPECT_EQ(sv_av(TN_end_subs)->ARRAY[1], e1);
  EXPECT_EQ(sv_av(TN_init_subs)->ARRAY[0], i);
  EXPECT_EQ(sv_gv(gv_lookup("END", 0, SVt_PVCV))->GP->CV, nullptr);
  EXPECT_EQ(sv_gv(gv_lookup("Ext::BEGIN", 0, SVt_PVCV))->GP->CV, nullptr);
}

TEST_F(XsubTest, ResultsReplaceTheArgumentsAboveTheMark) {
  CV* sum = xsub_register("Ext::sum", xs_sum, "Ext.c");
  // Compared after the call: call pushes a mark that the function itself has to pop.
  int32_t* marks = TN_mark_top;
  std::vector<SV*> out = call(sum, {temp_iv(2), temp_iv(40)});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(sv_integer_of(out[0]), 42);
  EXPECT_EQ(TN_mark_top, marks) << "the function pops its mark";
  out = call(sum, {temp_iv(2147483647), temp_iv(1)});
  EXPECT_EQ(sv_integer_of(out[0]), -2147483647 - 1);  // 32-bit wrap

  CV* none = xsub_register("Ext::none", xs_nothing, "Ext.c");
  EXPECT_TRUE(call(none, {temp_iv(1), temp_iv(2)}).empty());
}

TEST_F(XsubTest, AWrongArgumentCountDiesWithTheUsage) {
  CV* sum = xsub_register("Ext::sum", xs_sum, "Ext.c");
  // One argument instead of two. The text joins the CV's full name with the parameter list given
  // to xs_usage.
  EXPECT_EQ(death_at_mark([&] { call(sum, {temp_iv(1)}); }), "Usage: Ext::sum(a, b)");
}

TEST_F(XsubTest, TheBootstrapChecksTheModuleVersion) {
  CV* boot = xsub_register("Fcntl::bootstrap", xs_boot, "Fcntl.c");
  // No version variable: no check.
  std::vector<SV*> out = call(boot, {temp_pv("Fcntl")});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], &TN_sv_yes);

  // An explicit version wins.
  EXPECT_EQ(call(boot, {temp_pv("Fcntl"), temp_pv("1.03")}).size(), 1u);
  EXPECT_EQ(death_at_mark([&] { call(boot, {temp_pv("Fcntl"), temp_pv("2.0")}); }),
            "Fcntl object version 1.03 does not match bootstrap parameter 2.0");

  // $VERSION, then $XS_VERSION when that is defined.
  SV* version = get_scalar_by_name("Fcntl::VERSION", true);
  // Only $VERSION is set, so it is the one compared and the one named in the message.
  sv_set_text(version, "1.02");
  EXPECT_EQ(death_at_mark([&] { call(boot, {temp_pv("Fcntl")}); }),
            "Fcntl object version 1.03 does not match $Fcntl::VERSION 1.02");
  SV* xs_version = get_scalar_by_name("Fcntl::XS_VERSION", true);
  // $VERSION still holds the wrong 1.02, so passing here shows that $XS_VERSION takes its place.
  sv_set_text(xs_version, "1.03");
  EXPECT_EQ(call(boot, {temp_pv("Fcntl")}).size(), 1u);
  // The message names the variable that was actually compared.
  sv_set_text(xs_version, "0.9");
  EXPECT_EQ(death_at_mark([&] { call(boot, {temp_pv("Fcntl")}); }),
            "Fcntl object version 1.03 does not match $Fcntl::XS_VERSION 0.9");
}

}  // namespace
