// Emptying code values and closing the streams of I/O values.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "compiler/op.h"
#include "tests/unit/value_test_support.h"
#include "values/av.h"
#include "values/sv_free.h"
#include "values/sv_pending.h"

namespace {

// Values are raised to the code or I/O type and their body fields filled by hand; the tests then
// empty or close them and read what is left. Where a link is meant to be dropped, the test holds a
// count of its own so that it can still look at the target afterwards.
class CodeAndHandles : public IsolatedValues {
 protected:
  static CV* new_code_value() {
    SV* sv = new_value();
    sv_raise_type(sv, SVt_PVCV);
    return static_cast<CV*>(sv);
  }
  static IO* new_io_value() {
    SV* sv = new_value();
    sv_raise_type(sv, SVt_PVIO);
    return static_cast<IO*>(sv);
  }
};

TEST_F(CodeAndHandles, EmptyingACodeValueReleasesItsLinksAndPadList) {
  CV* cv = new_code_value();
  SV* glob = new_value();
  SV* outside = new_value();
  AV* padlist = av_create();
  AV* pad = av_create();
  // The pad list now owns the pad, so freeing the list must free the pad too.
  av_append(padlist, pad);
  cv_body* b = sv_cv(cv);
  b->GV = static_cast<GV*>(glob);
  b->OUTSIDE = static_cast<CV*>(outside);
  b->PADLIST = reinterpret_cast<pad_list*>(padlist);
  b->FLAGS = CV_ANON;
  cv->FLAGS |= POK | pPOK;  // a prototype
  // One count for the code value's link and one for the test: 2 before, 1 after.
  glob->REFCNT = 2;
  outside->REFCNT = 2;
  cv_destroy_body(cv);
  EXPECT_EQ(b->GV, nullptr);
  EXPECT_EQ(b->OUTSIDE, nullptr);
  EXPECT_EQ(b->PADLIST, nullptr);
  EXPECT_EQ(b->FLAGS, 0);
  EXPECT_EQ(cv->FLAGS & (POK | pPOK), 0u);
  EXPECT_EQ(glob->REFCNT, 1u);
  EXPECT_EQ(outside->REFCNT, 1u);
  EXPECT_TRUE(sv_is_free(padlist));
  EXPECT_TRUE(sv_is_free(pad));
  sv_release(glob);
  sv_release(outside);
  sv_release(cv);
}

TEST_F(CodeAndHandles, ARunningSubCannotBeEmptied) {
  CV* cv = new_code_value();
  OP root{};
  // A root together with a depth of 1 makes the sub look as if it were running.
  sv_cv(cv)->ROOT = &root;
  sv_cv(cv)->DEPTH = 1;
  EXPECT_EQ(die_text([&] { cv_destroy_body(cv); }), "Can't undef active subroutine");
  // The root lives on the test's stack, so it must be unlinked before the release can try to free
  // it.
  sv_cv(cv)->ROOT = nullptr;
  sv_cv(cv)->DEPTH = 0;
  sv_release(cv);
}

TEST_F(CodeAndHandles, ClosingStreams) {
  IO* io = new_io_value();
  // Cleared so that EBADF can only come from the call.
  errno = 0;
  EXPECT_FALSE(io_close_streams(io));  // no input stream
  EXPECT_EQ(errno, EBADF);

  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // Both slots share one FILE, which must not be closed twice.
  sv_io(io)->IFP = f;
  sv_io(io)->OFP = f;
  EXPECT_TRUE(io_close_streams(io));  // one stream closed once
  EXPECT_EQ(sv_io(io)->IFP, nullptr);
  EXPECT_EQ(sv_io(io)->OFP, nullptr);

  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  sv_io(io)->IFP = in;
  sv_io(io)->OFP = out;
  EXPECT_TRUE(io_close_streams(io));  // both closed

  sv_io(io)->IFP = stdin;
  // Type '-' marks a standard stream: its slots are cleared but the stream is left open.
  sv_io(io)->TYPE = '-';
  EXPECT_TRUE(io_close_streams(io));  // the standard stream stays open
  EXPECT_NE(fileno(stdin), -1);
  EXPECT_EQ(sv_io(io)->IFP, nullptr);
  sv_io(io)->TYPE = 0;
  sv_release(io);
}

}  // namespace
