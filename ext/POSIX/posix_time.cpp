// Time conversions and process times.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/times.h>

#include "ext/POSIX/posix.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Wraps the C time conversions and process-time calls. The functions that take broken-down time
// check their argument count with time_args_ok, then build a struct tm with time_record, whose
// first parameter skips a leading argument such as the strftime format. Single results go out
// through return_value; times and tzname fill several slots themselves. This text is the usage
// message shared by asctime and mktime.
constexpr const char* TIME_PARAMS =
    "sec, min, hour, mday, mon, year, wday = 0, yday = 0, isdst = 0";

// The broken-down time from the arguments from first on (six to nine);
// the fields past them, and any the platform adds, are zero.
struct tm time_record(const xs_frame& f, int32_t first) {
  struct tm t;
  std::memset(&t, 0, sizeof t);
  // The order must match the argument order in the usage texts, since arguments are stored by
  // position.
  int* const fields[] = {&t.tm_sec,  &t.tm_min,  &t.tm_hour, &t.tm_mday, &t.tm_mon,
                         &t.tm_year, &t.tm_wday, &t.tm_yday, &t.tm_isdst};
  // For strftime with seven arguments, first is 1 and i runs from 1 to 6, which fills seconds to
  // year and leaves the last three fields 0.
  for (int32_t i = first; i < f.items && i - first < 9; ++i)
    *fields[i - first] = sv_integer_of(xs_arg(f, i));
  return t;
}

bool time_args_ok(const xs_frame& f, int32_t first) {
  // With first 0 this accepts 6 to 9 arguments, with first 1 it accepts 7 to 10.
  return f.items >= first + 6 && f.items <= first + 9;
}

// Does not make room, so a function called without arguments must run posix_result_room first, as
// xs_clock does.
void return_value(const xs_frame& f, SV* value) {
  xs_arg(f, 0) = value;
  xs_return(f, 1);
}

void xs_asctime(CV* cv) {
  xs_frame f = xs_enter();
  if (!time_args_ok(f, 0)) xs_usage(cv, TIME_PARAMS);
  struct tm t = time_record(f, 0);
  return_value(f, posix_new_text(std::asctime(&t)));
}

void xs_mktime(CV* cv) {
  xs_frame f = xs_enter();
  if (!time_args_ok(f, 0)) xs_usage(cv, TIME_PARAMS);
  struct tm t = time_record(f, 0);
  // mktime reads the fields as local time and brings those out of range into it, so month 12
  // counts as January of the next year. It ignores wday and yday.
  const time_t when = std::mktime(&t);
  const int saved = errno;
  return_value(f, posix_sysret(when));
  errno = saved;
}

void xs_strftime(CV* cv) {
  xs_frame f = xs_enter();
  if (!time_args_ok(f, 1))
    xs_usage(cv, "fmt, sec, min, hour, mday, mon, year, wday = 0, yday = 0, isdst = 0");
  const char* fmt = sv_string_of(xs_arg(f, 0), nullptr);
  struct tm t = time_record(f, 1);
  // The terminator counts toward the size, so the longest result is 127 bytes.
  char buffer[128];
  // 0 is an empty expansion or one that did not fit: the empty string.
  const size_t len = std::strftime(buffer, sizeof buffer, fmt, &t);
  if (len == 0) buffer[0] = '\0';
  return_value(f, sv_make_temp(sv_new_bytes(buffer, len)));
}

void xs_ctime(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "time");
  // A fraction is dropped toward zero, so 1.9 becomes 1 and -1.9 becomes -1.
  const time_t when = posix_truncated(xs_arg(f, 0));
  return_value(f, posix_new_text(std::ctime(&when)));
}

void xs_difftime(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "time1, time2");
  const time_t t1 = posix_truncated(xs_arg(f, 0));
  const time_t t2 = posix_truncated(xs_arg(f, 1));
  return_value(f, sv_make_temp(sv_new_number(std::difftime(t1, t2))));
}

void xs_clock(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  posix_result_room(f, 1);
  // A clock result of -1 reaches the script as the number -1, because posix_new_whole has no
  // failure case.
  return_value(f, posix_new_whole(std::clock()));
}

void xs_times(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  struct tms t;
  std::memset(&t, 0, sizeof t);
  const clock_t elapsed = ::times(&t);
  // Saved before the five results are made, since their allocation could overwrite the errno left
  // by times.
  const int saved = errno;
  posix_result_room(f, 5);
  xs_arg(f, 0) = posix_new_whole(elapsed);
  xs_arg(f, 1) = posix_new_whole(t.tms_utime);
  xs_arg(f, 2) = posix_new_whole(t.tms_stime);
  xs_arg(f, 3) = posix_new_whole(t.tms_cutime);
  xs_arg(f, 4) = posix_new_whole(t.tms_cstime);
  xs_return(f, 5);
  errno = saved;
}

void xs_tzset(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  tzset();
  xs_return(f, 0);
}

void xs_tzname(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  posix_result_room(f, 2);
  // The C library fills tzname when tzset or a local time conversion runs, so the names reflect
  // the last such call. Element 0 is the standard-time name, element 1 the daylight-time name.
  xs_arg(f, 0) = posix_new_text(tzname[0]);
  xs_arg(f, 1) = posix_new_text(tzname[1]);
  xs_return(f, 2);
}

const posix_function rows[] = {
    {"POSIX::asctime", xs_asctime},   {"POSIX::clock", xs_clock},
    {"POSIX::ctime", xs_ctime},       {"POSIX::times", xs_times},
    {"POSIX::difftime", xs_difftime}, {"POSIX::mktime", xs_mktime},
    {"POSIX::strftime", xs_strftime}, {"POSIX::tzset", xs_tzset},
    {"POSIX::tzname", xs_tzname},
};

}  // namespace

posix_function_list posix_time_functions() {
  return {rows, static_cast<int32_t>(sizeof rows / sizeof rows[0])};
}
