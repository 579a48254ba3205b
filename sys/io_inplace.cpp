// In-place editing under -i. For each file: the original is opened for
// reading on ARGV; with a backup extension it is moved to its backup name;
// the edited text is printed through ARGVOUT into a private file in the
// same directory, created with the original's mode and owner. When the
// next file starts (or the list or the program ends) that file is closed
// and, only if every write and the close succeeded, renamed over the
// original's name. On a failure it is removed, the original goes back to
// its name, and the failure is reported: the original is never lost.
#include "sys/io_inplace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/memory.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/taint.h"
#include "core/switches.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/sv_convert.h"
#include "values/sv_pending.h"

GV* TN_argvout_glob = nullptr;
char* TN_inplace_name = nullptr;
int32_t TN_inplace_mode = 0;
int32_t TN_inplace_out_fd = -1;

namespace {

// The edit under way: the private file and the backup, both owned.
struct pending_edit {
  char* temp_name = nullptr;
  char* backup_name = nullptr;
  FILE* stream = nullptr;
  pid_t owner = 0;  // the process that started it; a forked child leaves it alone
};

pending_edit pending;

void clear_pending() {
  guarded_free(pending.temp_name);
  guarded_free(pending.backup_name);
  pending = pending_edit{};
  TN_inplace_mode = 0;
  TN_inplace_out_fd = -1;
}

char* concat(const char* a, size_t alen, const char* b, size_t blen) {
  char* out = static_cast<char*>(guarded_malloc(static_cast<ptrdiff_t>(alen + blen + 1)));
  std::memcpy(out, a, alen);
  std::memcpy(out + alen, b, blen);
  out[alen + blen] = '\0';
  return out;
}

// The backup name: every '*' of the extension replaced by the name, or,
// without one, the extension appended to it.
char* backup_name_of(const char* name, const char* ext) {
  const size_t name_len = std::strlen(name);
  if (!std::strchr(ext, '*')) return concat(name, name_len, ext, std::strlen(ext));
  char* out = dup_string("");
  for (const char* p = ext; *p; ++p) {
    char* longer = *p == '*' ? concat(out, std::strlen(out), name, name_len)
                             : concat(out, std::strlen(out), p, 1);
    guarded_free(out);
    out = longer;
  }
  return out;
}

// A new private file beside name (mode 0600 until the old mode is given);
// its descriptor, or -1 with errno set.
int create_beside(const char* name, char** temp_out) {
  const char* slash = std::strrchr(name, '/');
  const char* tail = "/.inplace-XXXXXX";
  char* temp = slash ? concat(name, static_cast<size_t>(slash - name), tail, std::strlen(tail))
                     : concat(tail + 1, std::strlen(tail + 1), "", 0);
  const int fd = mkstemp(temp);
  if (fd < 0) {
    const int saved = errno;
    guarded_free(temp);
    errno = saved;
    return -1;
  }
  *temp_out = temp;
  return fd;
}

GV* stdout_glob() { return gv_lookup("STDOUT", LOOKUP_ADD, SVt_PVIO); }

// ARGVOUT's I/O body, the glob made on first use.
io_body* argvout_body() {
  if (!TN_argvout_glob) TN_argvout_glob = gv_lookup("ARGVOUT", LOOKUP_ADD, SVt_PVIO);
  gv_ensure_io(TN_argvout_glob);
  return sv_io(sv_gv(TN_argvout_glob)->GP->IO);
}

// Moves the original back from its backup name after a failed edit.
void restore_backup(const char* name) {
  if (pending.backup_name && std::rename(pending.backup_name, name) != 0) {
    warn_message("Can't rename %s to %s: %s", pending.backup_name, name, std::strerror(errno));
  }
}

}  // namespace

bool inplace_begin(SV* name_sv, bool dash) {
  const char* name = sv_string_of(name_sv, nullptr);
  guarded_free(TN_inplace_name);
  TN_inplace_name = dup_string(name);
  if (TN_taint_mode) taint_check("Insecure dependency in %s%s", "inplace open");
  if (dash) {
    io_set_default_output(stdout_glob());
    return true;
  }
  const struct stat old = TN_stat_scratch;
  if (!S_ISREG(old.st_mode)) {
    warn_message("Can't do inplace edit: %s is not a regular file", name);
    return false;
  }
  const char* ext = TN_inplace_ext;
  char* backup = nullptr;
  if (*ext) {
    backup = backup_name_of(name, ext);
    if (std::rename(name, backup) != 0) {
      warn_message("Can't rename %s to %s: %s, skipping file", name, backup, std::strerror(errno));
      guarded_free(backup);
      return false;
    }
  }
  pending.backup_name = backup;
  char* temp = nullptr;
  errno = 0;
  const int fd = create_beside(name, &temp);
  FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!out) {
    const int saved = errno;
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp);
      guarded_free(temp);
    }
    warn_message("Can't do inplace edit on %s: %s", name, std::strerror(saved));
    restore_backup(name);
    clear_pending();
    return false;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (fstat(fd, &TN_stat_scratch) == 0 &&
      (TN_stat_scratch.st_uid != old.st_uid || TN_stat_scratch.st_gid != old.st_gid)) {
    // Left unchecked: without the rights the file keeps the owner it got.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
  }
  fchmod(fd, old.st_mode & 07777);
  pending.temp_name = temp;
  pending.stream = out;
  pending.owner = getpid();
  TN_inplace_mode = static_cast<int32_t>(old.st_mode & 07777);
  TN_inplace_out_fd = fd;

  io_body* b = argvout_body();
  if (b->IFP) io_close_glob(TN_argvout_glob, false);
  b->IFP = out;
  b->OFP = out;
  b->TYPE = iot::WRITE;
  io_set_default_output(TN_argvout_glob);
  return true;
}

void inplace_finish_pending() {
  if (!pending.temp_name) return;
  if (pending.owner != getpid()) {
    clear_pending();
    return;
  }
  const char* name = TN_inplace_name;
  int failure = 0;
  io_body* b = argvout_body();
  if (b->IFP == pending.stream) {
    FILE* out = pending.stream;
    if (std::fflush(out) != 0) failure = errno;
    if (!failure && std::ferror(out)) failure = EIO;
    // Writing may have cleared the set-id bits: they are given back.
    if (TN_inplace_mode & 06000) fchmod(fileno(out), static_cast<mode_t>(TN_inplace_mode));
    if (std::fclose(out) != 0 && !failure) failure = errno ? errno : EIO;
    b->IFP = nullptr;
    b->OFP = nullptr;
    b->TYPE = iot::CLOSED;
  }
  if (!failure && std::rename(pending.temp_name, name) != 0) {
    const int saved = errno;
    if (pending.backup_name) {
      warn_message("Can't rename %s to %s: %s, skipping file", pending.temp_name, name,
                   std::strerror(saved));
    } else {
      warn_message("Can't remove %s: %s, skipping file", name, std::strerror(saved));
    }
    ::unlink(pending.temp_name);
    restore_backup(name);
  } else if (failure) {
    warn_message("Can't write inplace edit of %s: %s, original kept", name, std::strerror(failure));
    ::unlink(pending.temp_name);
    restore_backup(name);
  }
  clear_pending();
}

void inplace_end_of_list() {
  io_body* b = argvout_body();
  if (b->IFP) io_close_glob(TN_argvout_glob, false);
  io_set_default_output(stdout_glob());
}

void io_inplace_teardown() {
  inplace_finish_pending();
  guarded_free(TN_inplace_name);
  TN_inplace_name = nullptr;
}
