// Deferred signal dispatch. Only the pending flag exists yet.
#include "values/signals.h"

#include "core/messages.h"

volatile sig_atomic_t TN_signal_pending = 0;

__attribute__((weak)) OP* signal_dispatch_pending(OP*) {
  fatal_error("panic: signal_dispatch_pending");
}
