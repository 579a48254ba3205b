// Deferred signal dispatch: the native handler only records a signal;
// script handlers run between ops.
#pragma once

#include <csignal>
#include <cstdio>

#include "core/runloop.h"

struct OP;

// Non-zero while a caught signal waits for its script handler.
inline constexpr volatile sig_atomic_t& TN_signal_pending = TN_run_loop_watch.signal_pending;

// Runs the script handlers of the pending signals; returns the op to run
// next (normally next itself).
OP* signal_dispatch_pending(OP* next);
// The same from inside a long-running op (a match, a sort, a join) at a
// point where script code may run: a handler's die that lands in an eval
// of the current run loop jumps there.
void signal_dispatch_inside_op();

// After a read of stream failed: when a caught signal interrupted it, runs
// the pending handlers, clears the stream's error and gives true (the
// caller reads again); otherwise false.
bool signal_retry_interrupted(FILE* stream);
