// sprintf: an input is FORMAT NUL ARG NUL ARG ...; an argument starting
// with '#' is passed as the number its rest reads as. Widths and
// precisions stay below a million: larger ones end the process with the
// out-of-memory exit, as they should, which ends the run.
#include "tests/fuzz/fuzz_driver.h"

namespace {

const char* const PROGRAM = R"(
sub fuzz_sprintf {
  my $f = shift;
  my @a = map { /^#(.*)/s ? 0 + $1 : $_ } @_;
  if ($f =~ /\*/) { for (@a) { $_ = 0 if abs($_) >= 1e6 } }
  my $r = sprintf $f, @a;
  $r = sprintf $f, $a[0], $a[1];
}
)";

bool has_long_number(const uint8_t* data, size_t size) {
  size_t run = 0;
  for (size_t i = 0; i < size && data[i] != 0; ++i) {
    run = (data[i] >= '0' && data[i] <= '9') ? run + 1 : 0;
    if (run >= 7) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (has_long_number(data, size)) return 0;
  fuzz_start(PROGRAM);
  fuzz_call("main::fuzz_sprintf", fuzz_split(data, size, 16));
  return 0;
}
