// The tokenizer and the parser: each input is compiled as a program text
// and never run. Inputs with a range whose right end is a string literal
// are skipped: the folder builds such a list at compile time, and a long
// right end asks for more items than memory holds (the out-of-memory exit,
// as it should be, which ends the run).
#include <cstring>

#include "tests/fuzz/fuzz_driver.h"

namespace {

bool has_string_range(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] != '.' || data[i + 1] != '.') continue;
    size_t j = i + 2;
    while (j < size && (data[j] == '.' || data[j] == ' ' || data[j] == '\t' || data[j] == '\n')) ++j;
    if (j < size && std::strchr("'\"q", data[j]) && data[j] != 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (has_string_range(data, size)) return 0;
  fuzz_start("0");
  fuzz_compile(data, size);
  return 0;
}
