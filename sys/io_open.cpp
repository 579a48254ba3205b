// Attaching streams to a handle: mode-and-name texts, raw opens,
// duplication, pipes and the reuse of low descriptors.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/pipe.h"
#include "core/lifecycle.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "core/startup.h"
#include "sys/io.h"
#include "values/av.h"
#include "values/gv.h"
#include "values/sv_new.h"
#include "values/sv_pending.h"
#include "values/sv_set.h"

namespace {

// What an open is building: the streams it keeps from before, the mode
// text and the flags of the steps.
struct open_state {
  io_body* b;
  FILE* saved_in = nullptr;
  FILE* saved_out = nullptr;
  char saved_type = iot::CLOSED;
  bool writable = false;
  bool keep_fd = false;
  char mode[3] = {0, 0, 0};
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char* skip_space(char* p) {
  while (is_space(*p)) ++p;
  return p;
}

// Step 2: closes what the handle held, keeping a low descriptor's streams.
void close_old_streams(open_state& st, GV* gv) {
  io_body* b = st.b;
  auto* in = static_cast<FILE*>(b->IFP);
  auto* out = static_cast<FILE*>(b->OFP);
  if (!in) return;
  const int d = fileno(in);
  if (b->TYPE == iot::STANDARD) {
    // a standard stream stays open
  } else if (d <= TN_exec_keep_fd_limit) {
    st.saved_in = in;
    st.saved_out = out;
    st.saved_type = b->TYPE;
  } else {
    int result;
    if (b->TYPE == iot::PIPE) {
      result = pipe_close(in);
    } else if (out && out != in) {
      result = std::fclose(out);
      std::fclose(in);
    } else {
      result = std::fclose(in);
    }
    if (result == -1 && d > TN_exec_keep_fd_limit) {
      std::fprintf(stderr, "Warning: unable to close filehandle %s properly.\n", io_handle_name(gv));
    }
  }
  b->IFP = nullptr;
  b->OFP = nullptr;
}

// Step 3: a raw open with open(2) flags and permission bits.
FILE* open_raw(open_state& st, const char* name, int32_t flags, int32_t perm) {
  static const char types[4] = {iot::READ, iot::WRITE, iot::READ_WRITE, iot::READ_WRITE};
  const int m = flags & 3;
  st.b->TYPE = types[m];
  st.writable = m != 0;
  const int fd = ::open(name, flags, static_cast<mode_t>(perm));
  if (fd == -1) return nullptr;
  const bool append = (flags & O_APPEND) != 0;
  const char* mode = m == 0 ? "r" : m == 1 ? (append ? "a" : "w") : (append ? "a+" : "r+");
  FILE* stream = fdopen(fd, mode);
  if (!stream) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return stream;
}

// The leading decimal digits of p as a descriptor; -1 when too large.
int leading_descriptor(const char* p) {
  int64_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > INT_MAX) return -1;
  }
  return static_cast<int>(n);
}

// Step 5: "&" (duplicate) or "&=" (wrap) a descriptor or another handle's.
// Sets *refused when the name after '&' names no handle.
FILE* open_dup(open_state& st, char* p, FILE* supplied, bool* refused) {
  ++p;  // the '&'
  if (*p == '=') {
    ++p;
    st.keep_fd = true;
  }
  if (!*p && supplied) return supplied;
  p = skip_space(p);
  int fd;
  if (*p >= '0' && *p <= '9') {
    fd = leading_descriptor(p);
  } else {
    GV* other = gv_lookup(p, 0, SVt_PVIO);
    IO* io = other && sv_kind(other) == SVt_PVGV && sv_gv(other)->GP ? sv_gv(other)->GP->IO : nullptr;
    if (!io) {
      errno = EINVAL;
      *refused = true;
      return nullptr;
    }
    io_body* ob = sv_io(io);
    if (ob->IFP) {
      fd = fileno(static_cast<FILE*>(ob->IFP));
      if (ob->TYPE == iot::SOCKET) st.b->TYPE = iot::SOCKET;
    } else {
      fd = -1;
    }
  }
  if (fd < 0) {
    errno = EBADF;
    return nullptr;
  }
  if (!st.keep_fd) {
    fd = dup(fd);
    if (fd < 0) return nullptr;
  }
  FILE* stream = fdopen(fd, st.mode);
  if (!stream && !st.keep_fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
  }
  return stream;
}

// The piped-open service, with the taint checks of a command and every
// output stream flushed first (the child inherits unwritten buffers).
FILE* open_pipe(const char* command, const char* mode) {
  if (TN_taint_mode) {
    if (std::strcmp(command, "-") != 0) taint_check_env();
    taint_check("Insecure dependency in %s%s", "piped open");
  }
  std::fflush(nullptr);
  return pipe_open(command, mode);
}

// Step 4: the mode-and-name text. *name_out receives the name, for the
// newline warning of a failed read.
FILE* open_text(open_state& st, const char* text, int32_t len, FILE* supplied, bool* refused,
                const char** name_out) {
  const size_t n = len > 0 ? static_cast<size_t>(len) : 0;
  char* copy = static_cast<char*>(guarded_malloc(n + 1));
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  save_free_buffer(copy);
  size_t end = n;
  while (end > 0 && is_space(copy[end - 1])) --end;
  copy[end] = '\0';
  char* p = copy;
  st.b->TYPE = *p;
  *name_out = p;
  if (*p == '+' && end > 1 && copy[end - 1] != '|') {
    st.mode[1] = '+';
    st.writable = true;
    ++p;
  }
  if (*p == '|') {
    p = skip_space(p + 1);
    size_t clen = std::strlen(p);
    if (clen > 0 && p[clen - 1] == '|') {
      p[--clen] = '\0';
      if (TN_warnings_on) warn_message("Can't do bidirectional pipe");
    }
    st.writable = true;
    st.b->TYPE = iot::PIPE;
    *name_out = p;
    return open_pipe(p, "w");
  }
  if (*p == '>') {
    if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "open");
    ++p;
    if (*p == '>') {
      ++p;
      st.b->TYPE = iot::APPEND;
      st.mode[0] = 'a';
    } else {
      st.mode[0] = 'w';
    }
    st.writable = true;
    if (*p == '&') return open_dup(st, p, supplied, refused);
    p = skip_space(p);
    *name_out = p;
    if (std::strcmp(p, "-") == 0) {
      st.b->TYPE = iot::STANDARD;
      return stdout;
    }
    return std::fopen(p, st.mode);
  }
  if (*p == '<') {
    p = skip_space(p + 1);
    st.mode[0] = 'r';
    if (*p == '&') return open_dup(st, p, supplied, refused);
    *name_out = p;
    if (std::strcmp(p, "-") == 0) {
      st.b->TYPE = iot::STANDARD;
      return stdin;
    }
    return std::fopen(p, st.mode);
  }
  if (end > 1 && copy[end - 1] == '|') {
    size_t e = end - 1;
    while (e > 0 && is_space(copy[e - 1])) --e;
    copy[e] = '\0';
    p = skip_space(p);
    st.b->TYPE = iot::PIPE;
    *name_out = p;
    return open_pipe(p, "r");
  }
  st.b->TYPE = iot::READ;
  p = skip_space(p);
  *name_out = p;
  if (std::strcmp(p, "-") == 0) {
    st.b->TYPE = iot::STANDARD;
    return stdin;
  }
  return std::fopen(p, "r");
}

// Step 6: the open failed; the handle gets back what it kept.
bool open_failed(open_state& st, const char* name, bool warn_newline) {
  const int saved = errno;
  if (warn_newline && TN_warnings_on && st.b->TYPE == iot::READ && name &&
      std::strchr(name, '\n')) {
    warn_message("Unsuccessful %s on filename containing newline", "open");
  }
  st.b->IFP = st.saved_in;
  st.b->OFP = st.saved_out;
  st.b->TYPE = st.saved_type;
  errno = saved;
  return false;
}

// Moves the child's process id recorded for descriptor from to descriptor to.
void move_pipe_pid(int from, int to) {
  if (!TN_pipe_pids || from < 0 || to < 0) return;
  SV** slot = av_fetch_index(TN_pipe_pids, from, false);
  IV pid = 0;
  if (slot && *slot) pid = sv_integer_of(*slot);
  SV** target = av_fetch_index(TN_pipe_pids, to, true);
  if (target && *target) sv_set_integer(*target, pid);
  if (slot && *slot) sv_set_integer(*slot, 0);
}

}  // namespace

bool io_open(GV* gv, const char* text, int32_t len, bool raw, int32_t flags, int32_t perm,
             FILE* supplied) {
  gv_ensure_io(gv);
  open_state st;
  st.b = sv_io(sv_gv(gv)->GP->IO);
  TN_fork_pid = 1;
  close_old_streams(st, gv);

  bool refused = false;
  const char* name = nullptr;
  FILE* stream;
  if (raw) {
    name = text;
    stream = open_raw(st, text, flags, perm);
  } else {
    stream = open_text(st, text, len, supplied, &refused, &name);
  }
  if (!stream) return open_failed(st, name, !refused);

  io_body* b = st.b;
  if (b->TYPE != '\0' && b->TYPE != iot::PIPE && b->TYPE != iot::STANDARD) {
    if (fstat(fileno(stream), &TN_stat_scratch) < 0) {
      const int saved = errno;
      std::fclose(stream);
      errno = saved;
      return open_failed(st, name, true);
    }
  }
  if (st.saved_in) {
    const int k = fileno(st.saved_in);
    if (st.saved_out) {
      std::fflush(st.saved_out);
      if (st.saved_out != st.saved_in) std::fclose(st.saved_out);
    }
    const int n = fileno(stream);
    if (n != k) {
      dup2(n, k);
      move_pipe_pid(n, k);
      if (!st.keep_fd) std::fclose(stream);
    }
    stream = st.saved_in;
    clearerr(stream);
  }
  const int fd = fileno(stream);
  fcntl(fd, F_SETFD, fd > TN_exec_keep_fd_limit ? FD_CLOEXEC : 0);
  b->IFP = stream;
  if (!st.writable) return true;
  if (b->TYPE == iot::SOCKET ||
      (b->TYPE == iot::WRITE && S_ISCHR(TN_stat_scratch.st_mode))) {
    // The output stream gets a descriptor of its own, so that closing the
    // two streams closes each descriptor once.
    const int out_fd = dup(fd);
    FILE* out = out_fd >= 0 ? fdopen(out_fd, "w") : nullptr;
    if (!out) {
      const int saved_dup = errno;
      if (out_fd >= 0) ::close(out_fd);
      errno = saved_dup;
      const int saved = errno;
      std::fclose(stream);
      b->IFP = nullptr;
      b->OFP = nullptr;
      b->TYPE = iot::CLOSED;
      errno = saved;
      return false;
    }
    b->OFP = out;
  } else {
    b->OFP = stream;
  }
  return true;
}
