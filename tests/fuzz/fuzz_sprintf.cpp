// sprintf: an input is FORMAT NUL ARG NUL ARG ...; an argument starting
// with '#' is passed as the number its rest reads as.
#include "tests/fuzz/fuzz_driver.h"

namespace {

const char* const PROGRAM = R"(
sub fuzz_sprintf {
  my $f = shift;
  my @a = map { /^#(.*)/s ? 0 + $1 : $_ } @_;
  my $r = sprintf $f, @a;
  $r = sprintf $f, $a[0], $a[1];
}
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start(PROGRAM);
  fuzz_call("main::fuzz_sprintf", fuzz_split(data, size, 16));
  return 0;
}
