// End-of-file test, the buffered and unbuffered position calls and the
// binary-mode request.
#include <cerrno>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

#include "core/messages.h"
#include "core/runloop.h"
#include "sys/io.h"
#include "values/gv.h"

namespace {

// The input stream of the handle of gv, or null when it is not open.
FILE* input_stream(GV* gv) {
  if (!gv || sv_kind(gv) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(gv)->GP;
  if (!gp || !gp->IO) return nullptr;
  return static_cast<FILE*>(sv_io(gp->IO)->IFP);
}

// Reads one character and pushes it back; true when there was none.
bool stream_at_end(FILE* stream) {
  const int c = std::getc(stream);
  if (c == EOF) return true;
  std::ungetc(c, stream);
  return false;
}

}  // namespace

bool io_at_eof(GV* gv) {
  FILE* stream = input_stream(gv);
  if (!stream) return true;
  while (stream_at_end(stream)) {
    if (!TN_current_op || !(TN_current_op->flags & opf::SPECIAL)) return true;
    stream = io_next_argv_file(gv);
    if (!stream) return true;
  }
  return false;
}

int64_t io_tell(GV* gv) {
  FILE* stream = input_stream(gv);
  if (!stream) {
    if (TN_warnings_on) warn_message("tell() on unopened file");
    errno = EBADF;
    return -1;
  }
  return ftello(stream);
}

bool io_seek(GV* gv, int64_t offset, int32_t whence) {
  FILE* stream = input_stream(gv);
  if (!stream) {
    if (TN_warnings_on) warn_message("seek() on unopened file");
    errno = EBADF;
    return false;
  }
  return fseeko(stream, static_cast<off_t>(offset), whence) >= 0;
}

int64_t io_sysseek(GV* gv, int64_t offset, int32_t whence) {
  FILE* stream = input_stream(gv);
  if (!stream) {
    if (TN_warnings_on) warn_message("sysseek() on unopened file");
    errno = EBADF;
    return -1;
  }
  return lseek(fileno(stream), static_cast<off_t>(offset), whence);
}

bool io_binmode(FILE*, char, int32_t mode) {
  if (mode != 1) fatal_error("panic: unsetting binmode");
  return true;
}
