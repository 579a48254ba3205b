// Terminal control, terminal and user names, and system configuration.
#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "ext/POSIX/posix.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Wraps terminal control, name lookups and configuration queries as script functions. Each wrapper
// checks its argument count, converts the arguments, makes the C call and passes the outcome on at
// once, names through return_text and numbers through posix_return_status. Both routes keep the
// errno that the C call left. The table at the end pairs script names with wrappers.
void return_text(const xs_frame& f, const char* text) {
  const int saved = errno;
  posix_result_room(f, 1);
  xs_arg(f, 0) = posix_new_text(text);
  errno = saved;
  xs_return(f, 1);
}

void xs_tcdrain(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "fd");
  posix_return_status(f, tcdrain(sv_integer_of(xs_arg(f, 0))));
}

// fd and one integer: tcflow, tcflush and tcsendbreak.
template <int (*call)(int, int)>
void xs_fd_and_integer(CV* cv, const char* params) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, params);
  const int fd = sv_integer_of(xs_arg(f, 0));
  const int value = sv_integer_of(xs_arg(f, 1));
  posix_return_status(f, call(fd, value));
}

// A table row holds a function that takes the CV alone, so these three wrappers supply the usage
// text that the shared template needs.
void xs_tcflow(CV* cv) { xs_fd_and_integer<tcflow>(cv, "fd, action"); }
void xs_tcflush(CV* cv) { xs_fd_and_integer<tcflush>(cv, "fd, queue_selector"); }
void xs_tcsendbreak(CV* cv) { xs_fd_and_integer<tcsendbreak>(cv, "fd, duration"); }

void xs_ctermid(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items > 1) xs_usage(cv, "s = 0");
  // The optional argument is counted but not read. Null makes ctermid use its own static buffer.
  return_text(f, ctermid(nullptr));
}

void xs_cuserid(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items > 1) xs_usage(cv, "s = 0");
  return_text(f, cuserid(nullptr));
}

void xs_ttyname(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "fd");
  // ttyname gives null for a descriptor that is not a terminal, and the script then gets a
  // temporary with no value and can look at errno.
  return_text(f, ttyname(sv_integer_of(xs_arg(f, 0))));
}

void xs_fpathconf(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "fd, name");
  const int fd = sv_integer_of(xs_arg(f, 0));
  const int name = sv_integer_of(xs_arg(f, 1));
  // fpathconf answers -1 both for an error and for a limit that does not exist, and both reach the
  // script as no value. Only an error sets errno, so a script that must tell them apart has to
  // clear errno before the call.
  posix_return_status(f, fpathconf(fd, name));
}

void xs_pathconf(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "filename, name");
  const char* filename = sv_string_of(xs_arg(f, 0), nullptr);
  const int name = sv_integer_of(xs_arg(f, 1));
  posix_return_status(f, pathconf(filename, name));
}

void xs_sysconf(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "name");
  // A long result above 2147483647 still arrives, as a floating-point number made by
  // posix_new_whole.
  posix_return_status(f, sysconf(sv_integer_of(xs_arg(f, 0))));
}

const posix_function rows[] = {
    {"POSIX::tcdrain", xs_tcdrain},     {"POSIX::tcflow", xs_tcflow},
    {"POSIX::tcflush", xs_tcflush},     {"POSIX::tcsendbreak", xs_tcsendbreak},
    {"POSIX::ctermid", xs_ctermid},     {"POSIX::cuserid", xs_cuserid},
    {"POSIX::ttyname", xs_ttyname},     {"POSIX::fpathconf", xs_fpathconf},
    {"POSIX::pathconf", xs_pathconf},   {"POSIX::sysconf", xs_sysconf},
};

}  // namespace

posix_function_list posix_terminal_functions() {
  return {rows, static_cast<int32_t>(sizeof rows / sizeof rows[0])};
}
