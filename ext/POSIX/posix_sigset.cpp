// Signal sets (POSIX::SigSet) and the calls on the process's signal mask.
#include <cerrno>
#include <csignal>
#include <cstring>

#include "core/memory.h"
#include "ext/POSIX/posix.h"
#include "values/pointer_objects.h"
#include "values/sv_convert.h"
#include "values/sv_new.h"

namespace {

// Gives scripts objects that own a native sigset_t, and passes those sets to the calls on the
// signal mask. Creation allocates a set, empties it, adds the listed signals and ties it to an
// object; DESTROY takes the pointer back and frees it with the matching guarded_free. In between,
// the other functions reach the set through posix_sigset_arg and work on it directly. The first
// argument of new is converted but does not choose the class, so signal numbers start at index 1.
void xs_sigset_new(CV*) {
  xs_frame f = xs_enter();
  if (f.items > 0) sv_string_of(xs_arg(f, 0), nullptr);
  auto* set = static_cast<sigset_t*>(guarded_malloc(sizeof(sigset_t)));
  // A sigset_t has to be initialised before sigaddset may touch it.
  sigemptyset(set);
  // The result of sigaddset is not looked at: a number it refuses is left out and creation goes
  // on.
  for (int32_t i = 1; i < f.items; ++i) sigaddset(set, sv_integer_of(xs_arg(f, i)));
  posix_return_object(f, POSIX_SIGSET_CLASS, set);
}

void xs_sigset_destroy(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "sigset");
  guarded_free(pointer_object_release(xs_arg(f, 0), POSIX_SIGSET_CLASS, "sigset"));
  xs_return(f, 0);
}

// Serves addset and delset. The signal number is converted before the set's pointer is fetched, so
// no conversion runs between obtaining the pointer and using it.
template <int (*op)(sigset_t*, int)>
void xs_sigset_signal_op(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "sigset, sig");
  const int sig = sv_integer_of(xs_arg(f, 1));
  sigset_t* set = posix_sigset_arg(xs_arg(f, 0), "sigset");
  posix_return_status(f, op(set, sig));
}

// Serves emptyset and fillset, which replace the whole content of the existing set and need no
// signal number.
template <int (*op)(sigset_t*)>
void xs_sigset_whole_op(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "sigset");
  posix_return_status(f, op(posix_sigset_arg(xs_arg(f, 0), "sigset")));
}

// The answer is 1, 0 or -1 for an invalid number, and it is returned as a plain integer because 0
// is an ordinary answer here.
void xs_sigset_ismember(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 2) xs_usage(cv, "sigset, sig");
  const int sig = sv_integer_of(xs_arg(f, 1));
  const int member = sigismember(posix_sigset_arg(xs_arg(f, 0), "sigset"), sig);
  const int saved = errno;
  xs_arg(f, 0) = sv_make_temp(sv_new_integer(member));
  errno = saved;
  xs_return(f, 1);
}

void xs_sigpending(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "sigset");
  posix_return_status(f, sigpending(posix_sigset_arg(xs_arg(f, 0), "sigset")));
}

void xs_sigprocmask(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items < 2 || f.items > 3) xs_usage(cv, "how, sigset, oldsigset = 0");
  const int how = sv_integer_of(xs_arg(f, 0));
  sigset_t* set = posix_sigset_arg(xs_arg(f, 1), "sigset");
  sigset_t* old = f.items > 2 ? posix_sigset_arg(xs_arg(f, 2), "oldsigset") : nullptr;
  // The interpreter thread's mask is the process's mask for the script.
  const int err = pthread_sigmask(how, set, old);
  // pthread_sigmask returns its error number and does not set errno. The number is moved into
  // errno and the status becomes -1, so the script sees the usual convention.
  if (err) errno = err;
  posix_return_status(f, err ? -1 : 0);
}

void xs_sigsuspend(CV* cv) {
  xs_frame f = xs_enter();
  if (f.items != 1) xs_usage(cv, "signal_mask");
  // The given mask is in force only during the wait; the former one is back when sigsuspend
  // returns, with -1 and EINTR after a caught signal. Handlers are dispatched after that, and
  // errno is kept across them.
  const int status = sigsuspend(posix_sigset_arg(xs_arg(f, 0), "signal_mask"));
  const int saved = errno;
  posix_dispatch_signals();
  errno = saved;
  posix_return_status(f, status);
}

const posix_function sigset_rows[] = {
    {"POSIX::SigSet::new", xs_sigset_new},
    {"POSIX::SigSet::DESTROY", xs_sigset_destroy},
    {"POSIX::SigSet::addset", xs_sigset_signal_op<sigaddset>},
    {"POSIX::SigSet::delset", xs_sigset_signal_op<sigdelset>},
    {"POSIX::SigSet::emptyset", xs_sigset_whole_op<sigemptyset>},
    {"POSIX::SigSet::fillset", xs_sigset_whole_op<sigfillset>},
    {"POSIX::SigSet::ismember", xs_sigset_ismember},
};

// Kept apart from the object methods because the boot asks for the two groups through separate
// functions.
const posix_function mask_rows[] = {
    {"POSIX::sigpending", xs_sigpending},
    {"POSIX::sigprocmask", xs_sigprocmask},
    {"POSIX::sigsuspend", xs_sigsuspend},
};

}  // namespace

posix_function_list posix_sigset_functions() {
  return {sigset_rows, static_cast<int32_t>(sizeof sigset_rows / sizeof sigset_rows[0])};
}

posix_function_list posix_signal_mask_functions() {
  return {mask_rows, static_cast<int32_t>(sizeof mask_rows / sizeof mask_rows[0])};
}
