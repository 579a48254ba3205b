// The clock ops: time, times, localtime and gmtime, alarm and sleep.
#include <sys/times.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <ctime>

#include "compiler/op.h"
#include "compiler/opcodes.h"
#include "core/runloop.h"
#include "core/stacks.h"
#include "ops/pp.h"
#include "ops/pp_conventions.h"
#include "ops/pp_ctl.h"
#include "values/signals.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// The handlers take any operand off the argument stack, ask the C library for clock data and push
// the answer. Single counts go through push_target_wide into the op's target, while times and
// localtime push fresh temporaries after reserving room for them. want_list picks between the list
// and the scalar form. gmtime re-enters the localtime handler, which tells the two apart by op
// type.
constexpr const char* DAY_NAMES[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* MONTH_NAMES[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The want bits on the current op decide; context_want_of_sub is asked only when they say unknown.
bool want_list() {
  const uint8_t bits = TN_current_op->flags & opf::WANT_MASK;
  if (bits != opf::WANT_UNKNOWN) return bits == opf::WANT_LIST;
  return context_want_of_sub() == CXW_LIST;
}

// A system value that may not fit 32 bits: an integer when it does, else a
// number.
void set_wide(SV* sv, int64_t value) {
  // 2147483647 is stored as an integer, 2147483648 as a number, so the cast to IV never has to
  // hold more than 32 bits.
  if (value >= INT32_MIN && value <= INT32_MAX)
    sv_set_integer(sv, static_cast<IV>(value));
  else
    sv_set_number(sv, static_cast<NV>(value));
}

OP* push_target_wide(int64_t value) {
  SV* targ = pp_target();
  set_wide(targ, value);
  return pp_push_target(targ);
}

// Seconds given to localtime or gmtime, read as a number so that times
// past 2038 still convert; false when no clock time can hold it.
bool seconds_of(SV* sv, time_t* when) {
  const NV n = sv_number_of(sv);
  // Written as a negated range test so that NaN, for which both comparisons are false, is rejected
  // too. The bounds lie just inside the 64-bit range of about 9.22e18.
  if (!(n > -9.0e18 && n < 9.0e18)) return false;
  *when = static_cast<time_t>(std::trunc(n));
  return true;
}

// Does not check for space: the caller must have called argstack_room for as many pushes as it
// makes.
void push_temp_integer(IV value) {
  SV* sv = sv_new_temp();
  sv_set_integer(sv, value);
  *++TN_argstack_top = sv;
}

void push_temp_number(NV value) {
  SV* sv = sv_new_temp();
  sv_set_number(sv, value);
  *++TN_argstack_top = sv;
}

}  // namespace

OP* pp_time(OP*) { return push_target_wide(static_cast<int64_t>(time(nullptr))); }

OP* pp_tms(OP* op) {
  struct tms ticks {};
  times(&ticks);
  long rate = sysconf(_SC_CLK_TCK);
  // The fallback also keeps the divisor above zero. At 100 ticks per second, 250 ticks become 2.5
  // seconds.
  if (rate <= 0) rate = 100;
  const NV per_second = static_cast<NV>(rate);
  TN_argstack_top = argstack_room(TN_argstack_top, 4);
  push_temp_number(static_cast<NV>(ticks.tms_utime) / per_second);
  // A scalar caller gets the user time alone.
  if (want_list()) {
    push_temp_number(static_cast<NV>(ticks.tms_stime) / per_second);
    push_temp_number(static_cast<NV>(ticks.tms_cutime) / per_second);
    push_temp_number(static_cast<NV>(ticks.tms_cstime) / per_second);
  }
  return op->next;
}

// localtime and gmtime share this handler; the op type chooses.
OP* pp_localtime(OP* op) {
  time_t when = 0;
  bool valid = true;
  if (op->flags & opf::KIDS)
    valid = seconds_of(*TN_argstack_top--, &when);
  else
    when = time(nullptr);

  struct tm parts {};
  const struct tm* broken = nullptr;
  if (valid) {
    if (op->type == OP_localtime) {
      // localtime_r need not read TZ again by itself, so a zone the script has changed is picked
      // up here first.
      tzset();
      broken = localtime_r(&when, &parts);
    } else {
      broken = gmtime_r(&when, &parts);
    }
  }
  // The full year must be a script integer too.
  if (broken && broken->tm_year > INT32_MAX - 1900) broken = nullptr;

  if (want_list()) {
    // A failed conversion gives a list caller the empty list; a scalar caller gets undef further
    // down.
    if (!broken) return op->next;
    TN_argstack_top = argstack_room(TN_argstack_top, 9);
    push_temp_integer(broken->tm_sec);
    push_temp_integer(broken->tm_min);
    push_temp_integer(broken->tm_hour);
    push_temp_integer(broken->tm_mday);
    // Month and year go out as the C library counts them: January is 0 and 2024 is 124. Only the
    // text form adds 1900.
    push_temp_integer(broken->tm_mon);
    push_temp_integer(broken->tm_year);
    push_temp_integer(broken->tm_wday);
    push_temp_integer(broken->tm_yday);
    push_temp_integer(broken->tm_isdst);
    return op->next;
  }

  TN_argstack_top = argstack_room(TN_argstack_top, 1);
  // The weekday and month index the name tables, so values outside them must not reach the
  // formatting.
  if (!broken || broken->tm_wday < 0 || broken->tm_wday > 6 || broken->tm_mon < 0 || broken->tm_mon > 11) {
    *++TN_argstack_top = &TN_sv_undef;
    return op->next;
  }
  // For gmtime(0) this gives "Thu Jan  1 00:00:00 1970", the day padded with a blank to two
  // places.
  SV* text = sv_new_formatted("%s %s %2d %02d:%02d:%02d %d", DAY_NAMES[broken->tm_wday],
                              MONTH_NAMES[broken->tm_mon], broken->tm_mday, broken->tm_hour,
                              broken->tm_min, broken->tm_sec, broken->tm_year + 1900);
  *++TN_argstack_top = sv_make_temp(text);
  return op->next;
}

OP* pp_gmtime(OP*) { return pp_localtime(); }

OP* pp_alarm(OP*) {
  const IV seconds = sv_integer_of(*TN_argstack_top--);
  // alarm returns the seconds left on the previous alarm, 0 if there was none; an argument of 0
  // cancels it.
  const unsigned left = alarm(static_cast<unsigned>(seconds));
  return push_target_wide(static_cast<int64_t>(left));
}

OP* pp_sleep(OP*) {
  const time_t before = time(nullptr);
  if (TN_current_op->flags & opf::KIDS) {
    const IV seconds = sv_integer_of(*TN_argstack_top--);
    sleep(static_cast<unsigned>(seconds));
  } else {
    pause();
  }
  // A caught signal ended the wait: its script handler runs now.
  if (TN_signal_pending) signal_dispatch_pending(TN_current_op);
  // Read after the signal handlers have run, so their time counts in the result. It is elapsed
  // clock time in whole seconds, not the number asked for.
  const time_t after = time(nullptr);
  return push_target_wide(static_cast<int64_t>(after - before));
}
