// Closing a command pipe: the stream is closed and its child awaited with
// the keyboard signals ignored, so that an interrupt reaches the child only.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>

#include "core/lifecycle.h"
#include "core/pipe.h"
#include "core/runloop.h"
#include "values/av.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/signals.h"

int32_t pipe_close(FILE* stream) {
  const int fd = fileno(stream);
  int32_t pid = 0;
  if (TN_pipe_pids && fd >= 0) {
    SV** slot = av_fetch_index(TN_pipe_pids, fd, false);
    if (slot && *slot && *slot != &TN_sv_undef) {
      pid = sv_integer_of(*slot);
      SV* old = *slot;
      *slot = &TN_sv_undef;
      sv_release(old);
    }
  }
  const int closed = std::fclose(stream);
  const int close_errno = errno;

  int status = 0;
  int32_t reaped;
  int wait_errno;
  for (;;) {
    struct sigaction hup, intr, quit;
    signal_install_save(SIGHUP, SIG_IGN, &hup);
    signal_install_save(SIGINT, SIG_IGN, &intr);
    signal_install_save(SIGQUIT, SIG_IGN, &quit);
    reaped = reap_child(pid, &status, 0);
    wait_errno = errno;
    signal_reinstall(SIGHUP, &hup);
    signal_reinstall(SIGINT, &intr);
    signal_reinstall(SIGQUIT, &quit);
    if (reaped != -1 || wait_errno != EINTR) break;
    // A caught signal broke the wait: its script handler runs (with the
    // interpreter's own actions back in place) before waiting again.
    if (TN_signal_pending) signal_dispatch_pending(TN_current_op);
  }

  if (closed != 0) {
    errno = close_errno;
    return -1;
  }
  if (reaped < 0) {
    errno = wait_errno;
    return reaped;
  }
  if (status == 0) return 0;
  errno = 0;
  return status;
}
