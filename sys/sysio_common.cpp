// Shared steps of the system-level I/O ops.
#include "sys/sysio.h"

#include <cerrno>

#include "core/runloop.h"
#include "sys/pp_tie.h"
#include "values/gv.h"
#include "values/mg.h"
#include "values/signals.h"

// Resolves handle operands to their I/O body or input stream, hands calls on tied handles to the
// tie object, and tells callers when to repeat an interrupted call. A null operand, a non-glob and
// a glob without I/O all give null.
io_body* sysio_body(SV* handle) {
  if (!handle || sv_kind(handle) != SVt_PVGV) return nullptr;
  GP* gp = sv_gv(handle)->GP;
  return gp && gp->IO ? sv_io(gp->IO) : nullptr;
}

FILE* sysio_input_stream(SV* handle) {
  io_body* b = sysio_body(handle);
  return b ? static_cast<FILE*>(b->IFP) : nullptr;
}

bool sysio_call_tied(SV** first, int32_t mark, const char* method) {
  SV* handle = *first;
  if (!handle || !(handle->FLAGS & RMG)) return false;
  magic_record* mg = mg_lookup(handle, 'q');
  if (!mg) return false;
  tie_call_handle_method(mg->OBJ, mark, method);
  return true;
}

bool sysio_retry_interrupted() {
  // errno is read before any handler runs, since a handler may change it.
  if (errno != EINTR) return false;
  if (TN_signal_pending) signal_dispatch_pending(TN_current_op);
  return true;
}
