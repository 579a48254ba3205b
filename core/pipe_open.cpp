// Opening a command connected by a pipe, or forking a copy of the
// interpreter with one (the command "-").
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/pipe.h"
#include "core/taint.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/hv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"
#include "sys/io.h"
#include "sys/proc.h"

HV* TN_reaped_status = nullptr;
AV* TN_pipe_pids = nullptr;

namespace {

// fork, retried every 5 seconds while the system is short of processes.
pid_t fork_retrying() {
  for (;;) {
    const pid_t pid = fork();
    if (pid >= 0 || errno != EAGAIN) return pid;
    sleep(5);
  }
}

void record_child_pid(int fd, pid_t pid) {
  if (!TN_pipe_pids) TN_pipe_pids = av_create();
  SV** slot = av_fetch_index(TN_pipe_pids, fd, true);
  if (slot && *slot) {
    if (sv_kind(*slot) < SVt_IV) sv_raise_type(*slot, SVt_IV);
    sv_set_integer(*slot, static_cast<IV>(pid));
  }
}

// The child of a forking open: $$ becomes its own pid and no status
// reaped by the parent is left to report.
void become_forked_child() {
  GV* gv = gv_lookup("$", LOOKUP_ADD, SVt_PV);
  if (gv) sv_set_integer(sv_gv(gv)->GP->SV, static_cast<IV>(getpid()));
  TN_fork_pid = 0;
  if (TN_reaped_status) hv_empty(TN_reaped_status);
}

}  // namespace

FILE* pipe_open(const char* command, const char* mode) {
  const bool forking = std::strcmp(command, "-") == 0;
  if (!forking && TN_taint_mode) {
    taint_check_env();
    taint_check("Insecure %s%s", "EXEC");
  }
  int ends[2];
  if (pipe(ends) < 0) return nullptr;
  const bool parent_writes = mode[0] == 'w';
  const int parent_end = parent_writes ? 1 : 0;
  const int child_end = parent_writes ? 0 : 1;
  const int child_fd = parent_writes ? 0 : 1;  // stdin for "w", stdout for "r"

  std::fflush(nullptr);
  const pid_t pid = fork_retrying();
  if (pid < 0) {
    const int saved = errno;
    close(ends[0]);
    close(ends[1]);
    errno = saved;
    if (forking) fatal_error("Can't fork");
    return nullptr;
  }
  if (pid == 0) {
    close(ends[parent_end]);
    if (ends[child_end] != child_fd) {
      dup2(ends[child_end], child_fd);
      close(ends[child_end]);
    }
    if (forking) {
      become_forked_child();
      return nullptr;
    }
    const size_t len = std::strlen(command);
    char* copy = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(len + 1)));
    std::memcpy(copy, command, len + 1);
    proc_exec_command(copy);
    _exit(1);
  }

  if (!forking) proc_exec_cleanup();
  close(ends[child_end]);
  int fd = ends[parent_end];
  if (fd < ends[child_end]) {
    // Keep the parent's descriptor at the higher number, as the other
    // end was, so that low descriptors stay free.
    const int moved = dup2(fd, ends[child_end]);
    if (moved >= 0) {
      close(fd);
      fd = moved;
    }
  }
  record_child_pid(fd, pid);
  TN_fork_pid = static_cast<int32_t>(pid);
  return fdopen(fd, mode);
}
