// Deferred signal dispatch: the native handler only records a signal;
// script handlers run between ops.
#pragma once

#include <csignal>

struct OP;

// Non-zero while a caught signal waits for its script handler.
extern volatile sig_atomic_t TN_signal_pending;

// Runs the script handlers of the pending signals; returns the op to run
// next (normally next itself).
OP* signal_dispatch_pending(OP* next);
