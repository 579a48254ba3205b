// The run loop.
#include "core/runloop.h"

#include "compiler/op.h"
#include "core/debug.h"
#include "core/messages.h"
#include "values/signals.h"

// First in the release link's block of hot handlers (tools/hot_functions.txt):
// its alignment keeps the block's addresses, and so the run loop's jump
// targets, where they are when code placed before the block changes size.
// The block itself starts 0x1d00 bytes past the 64 KiB boundary (the
// placement that measured best of those tried); the bytes before it trap.
extern "C" [[gnu::used, gnu::noinline, gnu::aligned(65536), gnu::naked]] void tn_hot_block_start() {
  asm(".skip 0x1d00, 0xcc");
}

int (*TN_run_loop)() = op_dispatch_loop;
OP* TN_current_op = nullptr;
run_loop_watch TN_run_loop_watch{};
bool TN_expr_tainted = false;
int32_t TN_tail_budget = 0;

namespace {

// Pending signals and the -D hooks, run before the current op's handler.
[[gnu::noinline]] void run_loop_slow_step() {
  if (TN_signal_pending) {
    TN_current_op = signal_dispatch_pending(TN_current_op);
    if (!TN_current_op) return;
  }
  const uint32_t flags = TN_debug_flags;
  if (flags & dbg::s) debug_dump_argstack();
  if (flags & dbg::t) debug_trace_op(TN_current_op);
  if (flags & dbg::P) profile_count_op(TN_current_op);
}

}  // namespace

int op_dispatch_loop() {
  if (!TN_current_op) {
    warn_message("NULL OP IN RUN");
    return 0;
  }
  OP* op = TN_current_op;
  do {
    // One test per op covers both the debug flags and pending signals.
    if (run_loop_watched()) [[unlikely]] {
      run_loop_slow_step();
      op = TN_current_op;
      if (!op) break;
    }
    TN_tail_budget = RUN_TAIL_BUDGET;
  } while ((TN_current_op = op = op->ppaddr(op)) != nullptr);
  TN_expr_tainted = false;
  return 0;
}
