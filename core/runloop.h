// The run loop: calls the current op's handler and continues with the op
// it returns until a handler returns null.
//
// Handler convention: a handler is called with its own op, which is also
// TN_current_op (the run loop sets both; a direct call from another
// handler passes TN_current_op), and returns the op to run next. It may
// run that op itself through run_next_here. It works on a local copy
// of TN_argstack_top (the last item) and stores it back before returning
// or calling anything that uses the stack; before pushing more than it
// popped it makes room (argstack_room / argstack_extend). A list operand
// starts after the top mark, which the consuming handler pops. The wanted
// context is op_flags & opf::WANT_MASK (0: that of the enclosing sub).
#pragma once

#include <csignal>
#include <cstdint>

#include "compiler/op.h"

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

// True when a -D flag is set or a signal is pending: both halves in one load.
[[gnu::always_inline]] inline bool run_loop_watched() {
  uint64_t watch;
  __builtin_memcpy(&watch, &TN_run_loop_watch, sizeof watch);
  return watch != 0;
}

extern int (*TN_run_loop)();   // every place that runs ops calls through it
extern OP* TN_current_op;      // the op being executed
extern bool TN_expr_tainted;   // the current expression read tainted data

// Nested dispatches left before a handler's own run_next_here hands the
// next op back to the run loop, which refills it at each op. The budget
// bounds the native stack where a dispatch is not compiled as a jump.
extern int32_t TN_tail_budget;
inline constexpr int32_t RUN_TAIL_BUDGET = 32;

// Runs next from the end of the handler that found it, when no -D flag or
// pending signal waits for the run loop's test and the budget allows: the
// same as the run loop running it, from a dispatch site of the handler's
// own, which the branch predictor tells apart from the others. Else next
// goes back to the run loop.
[[gnu::always_inline]] inline OP* run_next_here(OP* next) {
  if (next && !run_loop_watched() && TN_tail_budget > 0) {
    --TN_tail_budget;
    TN_current_op = next;
    return next->ppaddr(next);
  }
  return next;
}

// Runs ops from TN_current_op on; returns 0.
int op_dispatch_loop();
