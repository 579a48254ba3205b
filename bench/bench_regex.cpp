// Micro-benchmarks of the pattern executor on a 1 MB subject: a literal
// search (the check string and Boyer-Moore), a search led by a class (the
// start-class scan), a pattern that backtracks at every word, and memmem on
// the same subject for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/op.h"
#include "core/jump.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/savestack.h"
#include "regex/regexp.h"

namespace {

constexpr size_t SUBJECT_BYTES = 1 << 20;

// Lower-case words of 2 to 9 letters separated by blanks, from a fixed
// generator, with the searched texts placed near the end.
const std::string& subject() {
  static const std::string text = [] {
    std::string s;
    s.reserve(SUBJECT_BYTES + 64);
    uint32_t x = 12345;
    auto next = [&x] {
      x = x * 1103515245u + 12345u;
      return (x >> 16) & 0x7fff;
    };
    while (s.size() < SUBJECT_BYTES - 32) {
      const uint32_t len = 2 + next() % 8;
      for (uint32_t i = 0; i < len; ++i) s += static_cast<char>('a' + next() % 26);
      s += ' ';
    }
    s += "needle Q42 ";
    s.resize(SUBJECT_BYTES, 'z');
    return s;
  }();
  return text;
}

void ensure_save_stack() {
  static bool made = false;
  if (!made) {
    constexpr int32_t words = 1 << 20;
    TN_save_entries = static_cast<save_word*>(guarded_malloc(words * sizeof(save_word)));
    TN_save_top = 0;
    TN_save_capacity = words;
    made = true;
  }
}

// Compiles the pattern, or reports why it could not be compiled.
regexp* compile_or_skip(benchmark::State& state, const char* pattern) {
  ensure_save_stack();
  std::string text = pattern;
  PMOP pm{};
  try {
    return TN_regex_compile_hook(text.data(), text.data() + text.size(), &pm);
  } catch (const tarn_jump&) {
    state.SkipWithError(last_die_message().c_str());
    return nullptr;
  }
}

void run_pattern(benchmark::State& state, const char* pattern, int expected) {
  regexp* rx = compile_or_skip(state, pattern);
  if (!rx) return;
  std::string s = subject();
  char* b = s.data();
  for (auto _ : state) {
    const int r = TN_regex_exec_hook(rx, b, b + s.size(), b, 0, nullptr, nullptr, 0);
    if (r != expected) {
      state.SkipWithError("unexpected match result");
      break;
    }
    benchmark::DoNotOptimize(rx->group_start[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
  regfree(rx);
}

void BM_RegexLiteral(benchmark::State& state) { run_pattern(state, "needle", 1); }
BENCHMARK(BM_RegexLiteral);

void BM_RegexClassLed(benchmark::State& state) { run_pattern(state, "[A-Z]\\d\\d", 1); }
BENCHMARK(BM_RegexClassLed);

// A complex repeat: at every position the loop walks the rest of the word,
// trying both alternatives per letter, before the missing digit fails it.
void BM_RegexBacktracking(benchmark::State& state) { run_pattern(state, "(?:ab|\\w)+\\d", 1); }
BENCHMARK(BM_RegexBacktracking);

void BM_MemmemLiteral(benchmark::State& state) {
  const std::string& s = subject();
  for (auto _ : state) {
    const void* p = memmem(s.data(), s.size(), "needle", 6);
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_MemmemLiteral);

}  // namespace
