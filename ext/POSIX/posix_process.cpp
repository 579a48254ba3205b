// Descriptors, processes and files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compiler/op_tables.h"
#include "core/messages.h"
#include "core/runloop.h"
#include "core/taint.h"
#include "ext/POSIX/posix.h"
#include "values/mg.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// A value that can take a string: a scalar kind or a glob copy.
bool holds_string(SV* sv) {
  // Relies on the order of the kind values: everything up to SVt_PVLV counts as a scalar. A glob
  // passes only with the FAKE flag, so a real glob is refused.
  const uint32_t kind = sv_kind(sv);
  return kind <= SVt_PVLV || (kind == SVt_PVGV && (sv->FLAGS & FAKE));
}

// _exit ends the process at once, without atexit handlers or flushing of stdio buffers. Control
// does not come back, hence no xs_return.
void xs_exit(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "status");
  ::_exit(sv_integer_of(xs_arg(f, 0)));
}

// std::abort raises SIGABRT and does not return, so this body has no result to leave either.
void xs_abort(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  std::abort();
}

// The status goes straight from the system call to posix_return_status, with nothing in between
// that could change errno. The other short wrappers here follow the same pattern.
void xs_close(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "fd");
  posix_return_status(f, ::close(sv_integer_of(xs_arg(f, 0))));
}

void xs_dup(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "fd");
  posix_return_status(f, ::dup(sv_integer_of(xs_arg(f, 0))));
}

void xs_dup2(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "fd1, fd2");
  // Converting into named locals fixes the order of the two conversions; written as arguments of
  // the call, their order would be unspecified.
  const int fd1 = sv_integer_of(xs_arg(f, 0));
  const int fd2 = sv_integer_of(xs_arg(f, 1));
  posix_return_status(f, ::dup2(fd1, fd2));
}

void xs_lseek(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "fd, offset, whence");
  const int fd = sv_integer_of(xs_arg(f, 0));
  const off_t offset = posix_truncated(xs_arg(f, 1));
  const int whence = sv_integer_of(xs_arg(f, 2));
  // The whole new offset: one past 32 bits comes back as a number.
  posix_return_status(f, ::lseek(fd, offset, whence));
}

// Settles which value is the buffer, checks the count, prepares the storage and then reads
// straight into it. The checks and the reservation come before the system call, so a refusal there
// takes no bytes from the descriptor. At end of file read gives 0 and the buffer becomes an empty
// string.
void xs_read(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "fd, buffer, nbytes");
  SV* buffer = xs_arg(f, 1);
  // A reference to a scalar (or a glob copy) reads into it; a reference to
  // anything else is itself the buffer and is replaced by the bytes read.
  if ((buffer->FLAGS & ROK) && sv_RV(buffer) && holds_string(sv_RV(buffer)))
    buffer = sv_RV(buffer);
  if (!holds_string(buffer))
    fatal_error("Can't coerce %s to string in %s", sv_kind_name(buffer, false),
                TN_current_op ? TN_op_name_strings[TN_current_op->type] : "POSIX::read");
  const int fd = sv_integer_of(xs_arg(f, 0));
  const IV nbytes = sv_integer_of(xs_arg(f, 2));
  // Refused before the cast to size_t, where -1 would turn into the largest possible size.
  if (nbytes < 0) {
    errno = EINVAL;
    posix_return_status(f, -1);
    return;
  }
  // The order matters: the value is made writable, then a glob copy becomes a plain scalar, and
  // only then is string storage reserved in it.
  if (buffer->FLAGS & SV_WRITE_GUARD_BITS) sv_make_writable(buffer);
  if (sv_kind(buffer) == SVt_PVGV) sv_glob_to_plain(buffer);
  // One byte more than nbytes is needed, because a full read still has to be followed by the NUL
  // at room[got].
  char* room = sv_reserve(buffer, sv_checked_length(static_cast<uint64_t>(nbytes), 1));
  const ssize_t got = ::read(fd, room, static_cast<size_t>(nbytes));
  const int saved = errno;
  if (got >= 0) {
    // The length follows what arrived, not what was asked for: a request for 100 bytes that gets
    // 12 leaves a length of 12 and a NUL at index 12.
    sv_CUR(buffer) = static_cast<int32_t>(got);
    room[got] = '\0';
    // The bytes were written behind the value's back, so the flags describing its former content
    // are dropped before it is marked as a string.
    buffer->FLAGS &= ~SV_FORGET_BITS;
    buffer->FLAGS |= POK | pPOK;
    if (TN_taint_mode) sv_mark_tainted(buffer);
    // The set hook runs last, when text, length, flags and taint are all in place for it to see.
    if (buffer->FLAGS & SMG) mg_run_set(buffer);
  } else if (saved == EINTR) {
    // An interrupted read is not repeated: waiting signals are dispatched and the script gets the
    // failure with EINTR.
    posix_dispatch_signals();
  }
  // Hooks and signal handlers may have changed errno, so the value from read is put back before
  // the status is returned.
  errno = saved;
  posix_return_status(f, got);
}

void xs_write(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 3) xs_usage(cv, "fd, buffer, nbytes");
  const int fd = sv_integer_of(xs_arg(f, 0));
  int32_t len = 0;
  const char* bytes = sv_string_of(xs_arg(f, 1), &len);
  const IV nbytes = sv_integer_of(xs_arg(f, 2));
  // A negative count is an error, but one that is too large is merely clipped below: asking for 10
  // bytes of "abc" writes 3.
  if (nbytes < 0) {
    errno = EINVAL;
    posix_return_status(f, -1);
    return;
  }
  // Never past the end of the string.
  const size_t count = static_cast<size_t>(nbytes < len ? nbytes : len);
  const ssize_t put = ::write(fd, bytes, count);
  // As in xs_read, the call is not retried, and errno is kept across the handlers so that the
  // script still sees EINTR.
  if (put < 0 && errno == EINTR) {
    const int saved = errno;
    posix_dispatch_signals();
    errno = saved;
  }
  posix_return_status(f, put);
}

// Success returns the read end and then the write end. Failure returns an empty list, so a list
// assignment in the script can tell the two apart by count.
void xs_pipe(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  int fds[2];
  if (::pipe(fds) < 0) {
    xs_return(f, 0);
    return;
  }
  posix_result_room(f, 2);
  xs_arg(f, 0) = sv_make_temp(sv_new_integer(fds[0]));
  xs_arg(f, 1) = sv_make_temp(sv_new_integer(fds[1]));
  xs_return(f, 2);
}

void xs_nice(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "incr");
  // The result is dropped, but the argument is still converted, so any effect of that conversion
  // happens before the call is reported as not implemented.
  sv_integer_of(xs_arg(f, 0));
  posix_not_implemented("nice");
}

void xs_uname(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  posix_not_implemented("uname");
}

void xs_setpgid(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "pid, pgid");
  const pid_t pid = posix_truncated_int(xs_arg(f, 0));
  const pid_t pgid = posix_truncated_int(xs_arg(f, 1));
  posix_return_status(f, ::setpgid(pid, pgid));
}

void xs_setsid(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  const pid_t id = ::setsid();
  posix_return_whole(f, id);
}

void xs_tcgetpgrp(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "fd");
  posix_return_whole(f, ::tcgetpgrp(sv_integer_of(xs_arg(f, 0))));
}

void xs_tcsetpgrp(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "fd, pgrp_id");
  const int fd = sv_integer_of(xs_arg(f, 0));
  const pid_t pgrp = posix_truncated_int(xs_arg(f, 1));
  posix_return_status(f, ::tcsetpgrp(fd, pgrp));
}

// pause returns only after a signal has been caught, with -1 and EINTR. The script's handlers are
// then dispatched, and errno is held across them.
void xs_pause(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 0) xs_usage(cv, "");
  const int status = ::pause();
  const int saved = errno;
  posix_dispatch_signals();
  errno = saved;
  posix_return_status(f, status);
}

// access tests with the real user and group ids, not the effective ones, so its answer can differ
// from what open would do.
void xs_access(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "filename, mode");
  const char* filename = sv_string_of(xs_arg(f, 0), nullptr);
  const int mode = posix_truncated_int(xs_arg(f, 1));
  posix_return_status(f, ::access(filename, mode));
}

void xs_mkfifo(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "filename, mode");
  const char* filename = sv_string_of(xs_arg(f, 0), nullptr);
  const mode_t mode = static_cast<mode_t>(posix_truncated(xs_arg(f, 1)));
  // Making a fifo changes the file system, so in taint mode the check is unconditional, where
  // xs_open lets its flags decide.
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "mkfifo");
  posix_return_status(f, ::mkfifo(filename, mode));
}

void xs_tmpnam(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items > 1) xs_usage(cv, "s = 0");
  // A name no file has: made unique by creating the file, which then goes
  // again (what the C library's tmpnam guarantees, without its link warning).
  char name[] = P_tmpdir "/fileXXXXXX";
  // mkstemp writes the chosen characters over the X's in name, which therefore has to be a
  // writable array and not a pointer to a literal.
  const int fd = ::mkstemp(name);
  // Closing, unlinking and building the result can each change errno, so the outcome of mkstemp is
  // saved here and restored at the end.
  const int saved = errno;
  if (fd >= 0) {
    ::close(fd);
    ::unlink(name);
  }
  posix_result_room(f, 1);
  xs_arg(f, 0) = posix_new_text(fd >= 0 ? name : nullptr);
  errno = saved;
  xs_return(f, 1);
}

const posix_function rows[] = {
    {"POSIX::_exit", xs_exit},         {"POSIX::abort", xs_abort},
    {"POSIX::close", xs_close},        {"POSIX::dup", xs_dup},
    {"POSIX::dup2", xs_dup2},          {"POSIX::lseek", xs_lseek},
    {"POSIX::nice", xs_nice},          {"POSIX::pipe", xs_pipe},
    {"POSIX::read", xs_read},          {"POSIX::setpgid", xs_setpgid},
    {"POSIX::setsid", xs_setsid},      {"POSIX::tcgetpgrp", xs_tcgetpgrp},
    {"POSIX::tcsetpgrp", xs_tcsetpgrp}, {"POSIX::uname", xs_uname},
    {"POSIX::write", xs_write},        {"POSIX::tmpnam", xs_tmpnam},
    {"POSIX::mkfifo", xs_mkfifo},      {"POSIX::access", xs_access},
    {"POSIX::pause", xs_pause},
};

}  // namespace

posix_function_list posix_process_functions() {
  return {rows, static_cast<int32_t>(sizeof rows / sizeof rows[0])};
}
