// The tokenizer and the parser: each input is compiled as a program text
// and never run.
#include "tests/fuzz/fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start("0");
  fuzz_compile(data, size);
  return 0;
}
