// Micro-benchmarks of value allocation and release from the arenas.
#include <benchmark/benchmark.h>

#include "values/sv.h"
#include "values/sv_free.h"
#include "values/sv_new.h"

namespace {

// A head and an integer body taken from the free lists and given back.
void BM_HeadAndIvBodyTakeGive(benchmark::State& state) {
  for (auto _ : state) {
    SV* sv = sv_head_take();
    sv->body = body_iv_take();
    sv->REFCNT = 1;
    sv->FLAGS = SVt_IV | IOK | pIOK;
    sv_IV(sv) = 42;
    benchmark::DoNotOptimize(sv);
    body_iv_give(sv->body);
    sv_head_free(sv);
  }
}
BENCHMARK(BM_HeadAndIvBodyTakeGive);

// The integer constructor and the release that frees it.
void BM_NewIntegerRelease(benchmark::State& state) {
  for (auto _ : state) {
    SV* sv = sv_new_integer(42);
    benchmark::DoNotOptimize(sv);
    sv_release(sv);
  }
}
BENCHMARK(BM_NewIntegerRelease);

// A number value, whose body comes from the number-slot list.
void BM_NewNumberRelease(benchmark::State& state) {
  for (auto _ : state) {
    SV* sv = sv_new_number(2.5);
    benchmark::DoNotOptimize(sv);
    sv_release(sv);
  }
}
BENCHMARK(BM_NewNumberRelease);

// A short string value: head, string body and a buffer from malloc.
void BM_NewStringRelease(benchmark::State& state) {
  for (auto _ : state) {
    SV* sv = sv_new_bytes("hello", 5);
    benchmark::DoNotOptimize(sv);
    sv_release(sv);
  }
}
BENCHMARK(BM_NewStringRelease);

}  // namespace
