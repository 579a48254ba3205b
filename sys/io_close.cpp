// Closing the streams of an I/O value and of a handle.
#include <cerrno>
#include <cstdio>

#include "core/pipe.h"
#include "core/jump.h"
#include "core/messages.h"
#include "sys/io.h"
#include "values/gv.h"
#include "values/sv.h"
#include "values/sv_pending.h"

// Closes a handle's streams in the way its TYPE byte selects. io_close_glob finds the IO body,
// passes it to io_close_streams and only then sets TYPE to CLOSED, since the byte is still needed.
// Both stream pointers are cleared even when closing fails, so a second close gives EBADF instead
// of touching a freed stream.
bool io_close_streams(IO* io) {
  io_body* b = sv_io(io);
  auto* in = static_cast<FILE*>(b->IFP);
  auto* out = static_cast<FILE*>(b->OFP);
  if (!in) {
    errno = EBADF;
    return false;
  }
  bool ok;
  if (b->TYPE == '|') {
    const int32_t status = pipe_close(in);
    // A status of 256 is stored as 256 and makes the close return false; only 0 counts as success.
    TN_child_status = status == -1 ? -1 : (status & 0xffff);
    ok = TN_child_status == 0;
  } else if (b->TYPE == '-') {
    ok = true;  // the standard streams stay open
  } else if (out) {
    // A write that failed earlier fails the close too; its error number
    // stays unless the close itself finds one.
    const bool failed_before = std::ferror(out) != 0;
    const int before = errno;
    errno = 0;
    ok = std::fclose(out) == 0 && !failed_before;
    const int closing = errno;
    if (out != in) std::fclose(in);
    // With before 0, an earlier write error and a successful fclose give EIO, so failure never
    // leaves errno 0.
    errno = closing ? closing : (ok || before ? before : EIO);
  } else {
    ok = std::fclose(in) == 0;
  }
  b->IFP = nullptr;
  b->OFP = nullptr;
  return ok;
}

const char* io_handle_name(GV* gv) {
  GP* gp = sv_gv(gv)->GP;
  GV* named = gp && gp->EGV ? gp->EGV : gv;
  const char* name = sv_gv(named)->NAME;
  return name ? name : "";
}

bool io_close_glob(GV* gv, bool explicit_close) {
  if (!gv) gv = TN_argv_glob;
  if (!gv || sv_kind(gv) != SVt_PVGV) {
    if (explicit_close) errno = EBADF;
    return false;
  }
  GP* gp = sv_gv(gv)->GP;
  IO* io = gp ? gp->IO : nullptr;
  if (!io) {
    if (explicit_close) {
      if (TN_warnings_on) warn_message("Close on unopened file <%s>", io_handle_name(gv));
      errno = EBADF;
    }
    return false;
  }
  const bool ok = io_close_streams(io);
  io_body* b = sv_io(io);
  // An implicit close, such as the ARGV walk's for a skipped file, keeps these counters.
  if (explicit_close) {
    b->LINES = 0;
    b->PAGE = 0;
    b->LINES_LEFT = b->PAGE_LEN;
  }
  b->TYPE = iot::CLOSED;
  return ok;
}
