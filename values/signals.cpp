// Deferred signal dispatch: the pending flag, and the retry of a stream
// read that a caught signal interrupted.
#include "values/signals.h"

#include <cerrno>

#include "core/runloop.h"

bool signal_retry_interrupted(FILE* stream) {
  if (!std::ferror(stream) || errno != EINTR || !TN_signal_pending) return false;
  std::clearerr(stream);
  signal_dispatch_pending(TN_current_op);
  return true;
}
