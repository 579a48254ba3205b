// Closing the streams of an I/O value.
#include <cerrno>
#include <cstdio>

#include "core/jump.h"
#include "values/sv.h"
#include "values/sv_pending.h"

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
    TN_child_status = status == -1 ? -1 : (status & 0xffff);
    ok = TN_child_status == 0;
  } else if (b->TYPE == '-') {
    ok = true;  // the standard streams stay open
  } else if (out && out != in) {
    ok = std::fclose(out) == 0;
    std::fclose(in);
  } else {
    ok = std::fclose(in) == 0;
  }
  b->IFP = nullptr;
  b->OFP = nullptr;
  return ok;
}
