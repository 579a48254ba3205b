// The run loop: calls the current op's handler and continues with the op
// it returns until a handler returns null.
//
// Handler convention: a handler takes no arguments, reads its own op from
// TN_current_op and returns the op to run next. It works on a local copy
// of TN_argstack_top (the last item) and stores it back before returning
// or calling anything that uses the stack; before pushing more than it
// popped it makes room (argstack_room / argstack_extend). A list operand
// starts after the top mark, which the consuming handler pops. The wanted
// context is op_flags & opf::WANT_MASK (0: that of the enclosing sub).
#pragma once

#include <csignal>
#include <cstdint>

struct OP;

// The -D flags and the pending-signal word side by side, so that the run
// loop tests both with one load. Each word is written by one side only (the
// flags by the program, the pending word by the signal handler and the
// dispatcher), so a signal landing between a read and a write of the flags
// loses nothing. Read as TN_debug_flags and TN_signal_pending.
struct alignas(8) run_loop_watch {
  uint32_t debug_flags;
  volatile sig_atomic_t signal_pending;
};
static_assert(sizeof(run_loop_watch) == 8);
extern run_loop_watch TN_run_loop_watch;

extern int (*TN_run_loop)();   // every place that runs ops calls through it
extern OP* TN_current_op;      // the op being executed
extern bool TN_expr_tainted;   // the current expression read tainted data

// Runs ops from TN_current_op on; returns 0.
int op_dispatch_loop();
