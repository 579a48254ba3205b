// Micro-benchmarks of the argument stack and the run loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "compiler/op.h"
#include "core/runloop.h"
#include "core/stacks.h"

namespace {

void ensure_stacks() {
  static bool made = false;
  if (!made) {
    alloc_stacks();
    made = true;
  }
}

// Pushes eight items with the room check a handler makes, then pops them.
void BM_ArgstackPushPop(benchmark::State& state) {
  ensure_stacks();
  SV* item = &TN_sv_undef;
  for (auto _ : state) {
    SV** top = argstack_room(TN_argstack_top, 8);
    for (int i = 0; i < 8; ++i) *++top = item;
    benchmark::DoNotOptimize(top);
    top -= 8;
    TN_argstack_top = top;
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_ArgstackPushPop);

OP* bench_next(OP* = TN_current_op) { return TN_current_op->next; }

// Dispatch over a chain of trivial ops.
void BM_RunLoopDispatch(benchmark::State& state) {
  ensure_stacks();
  const auto length = static_cast<size_t>(state.range(0));
  std::vector<OP> ops(length);
  for (size_t i = 0; i < length; ++i) {
    ops[i].ppaddr = bench_next;
    ops[i].next = i + 1 < length ? &ops[i + 1] : nullptr;
  }
  for (auto _ : state) {
    TN_current_op = &ops[0];
    TN_run_loop();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length));
}
BENCHMARK(BM_RunLoopDispatch)->Arg(64)->Arg(1024);

}  // namespace
