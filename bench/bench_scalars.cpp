// Micro-benchmarks of scalar conversions and string appends, each beside a
// plain C or C++ baseline doing the same work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "values/sv.h"
#include "values/sv_convert.h"
#include "values/sv_free.h"
#include "values/sv_new.h"
#include "values/sv_set.h"

namespace {

constexpr size_t kAppendTarget = size_t{1} << 20;  // 1 MB
constexpr char kPiece[] = "abcdefghijklmnop";       // 16 bytes

void integer_args(benchmark::internal::Benchmark* b) {
  b->Arg(7)->Arg(12345)->Arg(1234567890)->Arg(-2147483648LL);
}

// ---- Integer to string ----

// An integer store, then its text (built and cached by the conversion).
void BM_IntegerToString(benchmark::State& state) {
  const auto iv = static_cast<IV>(state.range(0));
  SV* sv = sv_new_integer(0);
  for (auto _ : state) {
    sv_set_integer(sv, iv);
    int32_t len = 0;
    char* text = sv_to_string(sv, &len);
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(len);
  }
  sv_release(sv);
}
BENCHMARK(BM_IntegerToString)->Apply(integer_args);

// The digits alone, into a local buffer.
void BM_IntegerDigits(benchmark::State& state) {
  const auto iv = static_cast<IV>(state.range(0));
  char buf[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(iv);
    benchmark::DoNotOptimize(sv_integer_digits(buf, iv));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IntegerDigits)->Apply(integer_args);

void BM_IntegerSnprintfBaseline(benchmark::State& state) {
  const auto iv = static_cast<int>(state.range(0));
  char buf[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(iv);
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%d", iv));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IntegerSnprintfBaseline)->Apply(integer_args);

// ---- String to number ----

const char* const kNumberTexts[] = {"12345", "3.25e10", " 42 "};

// A string store, then its number (computed and cached by the conversion).
void BM_StringToNumber(benchmark::State& state) {
  const char* text = kNumberTexts[state.range(0)];
  const size_t len = std::strlen(text);
  state.SetLabel(std::string("\"") + text + "\"");
  SV* sv = sv_new_bytes("", 0);
  for (auto _ : state) {
    sv_set_bytes(sv, text, len);
    benchmark::DoNotOptimize(sv_to_number(sv));
  }
  sv_release(sv);
}
BENCHMARK(BM_StringToNumber)->DenseRange(0, 2);

void BM_StringStrtodBaseline(benchmark::State& state) {
  const char* text = kNumberTexts[state.range(0)];
  state.SetLabel(std::string("\"") + text + "\"");
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strtod(text, nullptr));
  }
}
BENCHMARK(BM_StringStrtodBaseline)->DenseRange(0, 2);

// ---- Appends ----

// Grows a new string by 16-byte pieces to 1 MB, then frees it.
void BM_AppendBytesTo1MB(benchmark::State& state) {
  for (auto _ : state) {
    SV* sv = sv_new_bytes("", 0);
    for (size_t n = 0; n < kAppendTarget; n += sizeof kPiece - 1)
      sv_append_bytes(sv, kPiece, sizeof kPiece - 1);
    benchmark::DoNotOptimize(sv_PV(sv));
    sv_release(sv);
  }
  state.SetItemsProcessed(state.iterations() * (kAppendTarget / (sizeof kPiece - 1)));
  state.SetBytesProcessed(state.iterations() * kAppendTarget);
}
BENCHMARK(BM_AppendBytesTo1MB);

void BM_AppendStdStringBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    for (size_t n = 0; n < kAppendTarget; n += sizeof kPiece - 1) s.append(kPiece, sizeof kPiece - 1);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetItemsProcessed(state.iterations() * (kAppendTarget / (sizeof kPiece - 1)));
  state.SetBytesProcessed(state.iterations() * kAppendTarget);
}
BENCHMARK(BM_AppendStdStringBaseline);

// Appends the string form of a value to a new string until it holds 1 MB:
// range 0 a string value, range 1 an integer (its text cached by the first
// append).
void BM_AppendValueTo1MB(benchmark::State& state) {
  SV* src = state.range(0) == 0 ? sv_new_bytes("piece", 5) : sv_new_integer(1234567);
  int32_t piece = 0;
  sv_to_string(src, &piece);
  state.SetLabel(state.range(0) == 0 ? "string" : "integer");
  for (auto _ : state) {
    SV* dst = sv_new_bytes("", 0);
    for (size_t n = 0; n < kAppendTarget; n += static_cast<size_t>(piece)) sv_append_value(dst, src);
    benchmark::DoNotOptimize(sv_PV(dst));
    sv_release(dst);
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(kAppendTarget / static_cast<size_t>(piece)));
  sv_release(src);
}
BENCHMARK(BM_AppendValueTo1MB)->DenseRange(0, 1);

}  // namespace
