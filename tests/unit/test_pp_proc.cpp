// The process and clock ops run on hand-built op records: broken-down
// times of fixed seconds, the status a child leaves in $?, and the ops
// that must die.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/jump.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "pad_ops_fixture.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Calls single op handlers straight from TN_op_handlers, without the dispatch loop. run pushes the
// operands on the argument stack, builds one op, calls its handler and takes the results off
// again; die_of wraps run for handlers that leave by a tarn_jump. In the calls here priv equals
// the number of operands passed and stays 0 when there are none. SetUp and TearDown bracket every
// test because the time zone and TN_child_status belong to the whole process and would otherwise
// leak into later tests.
class PpProcTest : public PadOpsFixture {
 protected:
  PpProcTest() : PadOpsFixture({.last_slot = 4}) {}

  void SetUp() override {
    PadOpsFixture::SetUp();
    open_block();
    const char* tz = std::getenv("TZ");
    // An unset TZ and an empty one mean different things to the C library, so whether it was set
    // is kept apart from its text.
    had_tz_ = tz != nullptr;
    if (tz) saved_tz_ = tz;
    // Under UTC localtime must give the same fields as gmtime, which lets one table serve both
    // ops. tzset makes the library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    saved_status_ = TN_child_status;
  }

  void TearDown() override {
    if (had_tz_)
      setenv("TZ", saved_tz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    TN_child_status = saved_status_;
    PadOpsFixture::TearDown();
  }

  // Runs the handler of type on the operands; the items it left.
  std::vector<SV*> run(uint16_t type, uint8_t flags, std::initializer_list<SV*> operands, uint8_t priv = 0) {
    // The pushes start from the pointer argstack_room returns, and TN_argstack_top is moved only
    // once they are done. The stack has to be at its base on entry, because the results are
    // collected from there.
    SV** top = argstack_room(TN_argstack_top, static_cast<int32_t>(operands.size()));
    for (SV* sv : operands) *++top = sv;
    TN_argstack_top = top;
    OP* o = op(type, flags, priv);
    OP* next = TN_op_handlers[type](TN_current_op);
    EXPECT_EQ(next, o->next);
    // Results lie from base + 1 up to and including the top, hence the + 1 at both ends; a top
    // still at the base gives an empty list.
    std::vector<SV*> items(TN_argstack_base + 1, TN_argstack_top + 1);
    TN_argstack_top = TN_argstack_base;
    return items;
  }

  static SV* number(NV nv) { return sv_make_temp(sv_new_number(nv)); }

  static std::string text(SV* sv) {
    int32_t len = 0;
    const char* p = sv_string_of(sv, &len);
    return std::string(p, static_cast<size_t>(len));
  }

  static std::vector<IV> integers(const std::vector<SV*>& items) {
    std::vector<IV> out;
    for (SV* sv : items) out.push_back(sv_integer_of(sv));
    return out;
  }

  // The message of the die the handler of type must end with.
  std::string die_of(uint16_t type, uint8_t flags, std::initializer_list<SV*> operands, uint8_t priv = 0) {
    try {
      run(type, flags, operands, priv);
    } catch (const tarn_jump&) {
      // The jump left run before its own reset, so the stack is emptied here for the next call.
      TN_argstack_top = TN_argstack_base;
      return last_die_message();
    }
    ADD_FAILURE() << "no die";
    return "";
  }

 private:
  bool had_tz_ = false;
  std::string saved_tz_;
  int32_t saved_status_ = 0;
};

struct broken_case {
  NV seconds;
  // In the order of struct tm, with months and days of the year from 0 and years from 1900. For
  // 1e9 that is second 40, minute 46, hour 1, day 9, month 8 (September), year 101, weekday 0
  // (Sunday), day 251, no summer time.
  std::vector<IV> fields;
  const char* text;
};

TEST_F(PpProcTest, BrokenDownTimesOfFixedSeconds) {
  // The rows include the second before the epoch, a leap day (29 February 2000 is day 31 + 29 - 1
  // = 59) and a fraction: 12.9 is cut to 12, not rounded to 13.
  const broken_case cases[] = {
      {0, {0, 0, 0, 1, 0, 70, 4, 0, 0}, "Thu Jan  1 00:00:00 1970"},
      {-1, {59, 59, 23, 31, 11, 69, 3, 364, 0}, "Wed Dec 31 23:59:59 1969"},
      {1e9, {40, 46, 1, 9, 8, 101, 0, 251, 0}, "Sun Sep  9 01:46:40 2001"},
      {951782400, {0, 0, 0, 29, 1, 100, 2, 59, 0}, "Tue Feb 29 00:00:00 2000"},
      // Past 2038 the seconds only fit a number.
      {2147483648.0, {8, 14, 3, 19, 0, 138, 2, 18, 0}, "Tue Jan 19 03:14:08 2038"},
      {4102444800.0, {0, 0, 0, 1, 0, 200, 5, 0, 0}, "Fri Jan  1 00:00:00 2100"},
      {12.9, {12, 0, 0, 1, 0, 70, 4, 0, 0}, "Thu Jan  1 00:00:12 1970"},
  };
  for (uint16_t type : {OP_localtime, OP_gmtime}) {
    for (const broken_case& c : cases) {
      EXPECT_EQ(integers(run(type, opf::WANT_LIST | opf::KIDS, {number(c.seconds)}, 1)), c.fields)
          << type << " " << c.seconds;
      const std::vector<SV*> scalar = run(type, opf::WANT_SCALAR | opf::KIDS, {number(c.seconds)}, 1);
      ASSERT_EQ(scalar.size(), 1u);
      EXPECT_EQ(text(scalar[0]), c.text) << type << " " << c.seconds;
    }
  }
}

TEST_F(PpProcTest, SecondsNoClockCanHoldGiveNothingOrUndefined) {
  // The first two lie far outside 64 bits. The third is NaN, which compares false with any bound,
  // so a check for "too small or too large" alone would not catch it.
  for (NV bad : {1e300, -1e300, 0.0 / 0.0}) {
    EXPECT_TRUE(run(OP_gmtime, opf::WANT_LIST | opf::KIDS, {number(bad)}, 1).empty()) << bad;
    const std::vector<SV*> scalar = run(OP_gmtime, opf::WANT_SCALAR | opf::KIDS, {number(bad)}, 1);
    ASSERT_EQ(scalar.size(), 1u);
    // Compared by address: the result has to be the shared undefined value itself.
    EXPECT_EQ(scalar[0], &TN_sv_undef) << bad;
  }
}

TEST_F(PpProcTest, WithoutOperandTheClockIsRead) {
  // The two direct readings bracket the op's own, so the check holds however long the calls take.
  const time_t before = time(nullptr);
  const std::vector<SV*> t = run(OP_time, opf::WANT_SCALAR, {});
  const std::vector<SV*> fields = run(OP_gmtime, opf::WANT_LIST, {});
  const time_t after = time(nullptr);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_GE(sv_number_of(t[0]), static_cast<NV>(before));
  EXPECT_LE(sv_number_of(t[0]), static_cast<NV>(after));
  ASSERT_EQ(fields.size(), 9u);
  struct tm now {};
  gmtime_r(&after, &now);
  EXPECT_EQ(sv_integer_of(fields[5]), now.tm_year);
}

TEST_F(PpProcTest, TimesGivesTheUserTimeAloneOutsideListContext) {
  EXPECT_EQ(run(OP_tms, opf::WANT_SCALAR, {}).size(), 1u);
  const std::vector<SV*> all = run(OP_tms, opf::WANT_LIST, {});
  ASSERT_EQ(all.size(), 4u);
  for (SV* sv : all) EXPECT_GE(sv_number_of(sv), 0.0);
}

TEST_F(PpProcTest, AlarmGivesTheSecondsLeftOnThePreviousOne) {
  EXPECT_EQ(sv_integer_of(run(OP_alarm, opf::WANT_SCALAR | opf::KIDS, {number(30)}, 1).at(0)), 0);
  // Setting 0 cancels the alarm, so no SIGALRM reaches the later tests, and returns what was left
  // of the 30 seconds: 29 if a second boundary went by.
  const IV left = sv_integer_of(run(OP_alarm, opf::WANT_SCALAR | opf::KIDS, {number(0)}, 1).at(0));
  EXPECT_GE(left, 29);
  EXPECT_LE(left, 30);
  EXPECT_EQ(sv_integer_of(run(OP_sleep, opf::WANT_SCALAR | opf::KIDS, {number(0)}, 1).at(0)), 0);
}

TEST_F(PpProcTest, ChildStatusReachesDollarQuestionThroughWaitpid) {
  const std::vector<SV*> forked = run(OP_fork, opf::WANT_SCALAR, {});
  ASSERT_EQ(forked.size(), 1u);
  ASSERT_TRUE(forked[0]->FLAGS & IOK);
  const IV pid = sv_IV(forked[0]);
  // The child is a copy of the test program; _exit ends it here without running the remaining
  // tests or flushing output buffers it shares with the parent.
  if (pid == 0) _exit(3);
  // waitpid reads 0 and negative ids as groups or any child, so only a positive id may go on.
  ASSERT_GT(pid, 0);
  const std::vector<SV*> reaped =
      run(OP_waitpid, opf::WANT_SCALAR, {sv_make_temp(sv_new_integer(pid)), number(0)}, 2);
  ASSERT_EQ(reaped.size(), 1u);
  EXPECT_EQ(sv_integer_of(reaped[0]), pid);
  // A wait status keeps the exit code in its second byte: 3 becomes 768.
  EXPECT_EQ(TN_child_status, 3 << 8);

  // Nothing is left to wait for.
  EXPECT_EQ(sv_integer_of(run(OP_wait, opf::WANT_SCALAR, {}).at(0)), -1);
  EXPECT_EQ(TN_child_status, -1);
}

TEST_F(PpProcTest, OpsThatDieNameThemselves) {
  EXPECT_EQ(die_of(OP_getpriority, opf::WANT_SCALAR, {number(0), number(0)}, 2),
            "The getpriority() function is unimplemented");
  EXPECT_EQ(die_of(OP_setpriority, opf::WANT_SCALAR, {number(0), number(0), number(1)}, 3),
            "The setpriority() function is unimplemented");
  // One more than the own process id is neither 0 nor that id, the two values the next test shows
  // to be accepted.
  EXPECT_EQ(die_of(OP_getpgrp, opf::WANT_SCALAR | opf::KIDS, {number(static_cast<NV>(getpid()) + 1)}, 1),
            "POSIX getpgrp can't take an argument");
}

TEST_F(PpProcTest, GetpgrpTakesZeroOrTheOwnProcessId) {
  const IV group = static_cast<IV>(getpgrp());
  EXPECT_EQ(sv_integer_of(run(OP_getpgrp, opf::WANT_SCALAR, {}).at(0)), group);
  EXPECT_EQ(sv_integer_of(run(OP_getpgrp, opf::WANT_SCALAR | opf::KIDS, {number(0)}, 1).at(0)), group);
  EXPECT_EQ(sv_integer_of(run(OP_getpgrp, opf::WANT_SCALAR | opf::KIDS,
                              {number(static_cast<NV>(getpid()))}, 1)
                              .at(0)),
            group);
}

}  // namespace
