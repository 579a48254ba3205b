// pack and unpack: an input is TEMPLATE NUL DATA NUL ITEM NUL ITEM ...;
// an item starting with '#' is passed as the number its rest reads as.
// The template unpacks the data in list and scalar context, packs the
// items, and unpacks what it packed. Counts of six digits and more are
// skipped: a count of millions ends the process with the out-of-memory
// exit, as it should, which ends the run, and hundreds of thousands of
// values per input make the sanitized run time out.
#include "tests/fuzz/fuzz_driver.h"

namespace {

const char* const PROGRAM = R"(
sub fuzz_pack {
  my ($t, $d, @a) = @_;
  @a = map { /^#(.*)/s ? 0 + $1 : $_ } @a;
  my @v = unpack $t, $d;
  my $one = unpack $t, $d;
  my $p = pack $t, @a;
  my @w = unpack $t, $p;
  $p = pack $t, @v;
}
)";

bool has_long_count(const uint8_t* data, size_t size) {
  size_t run = 0;
  for (size_t i = 0; i < size && data[i] != 0; ++i) {
    run = (data[i] >= '0' && data[i] <= '9') ? run + 1 : 0;
    if (run >= 6) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (has_long_count(data, size)) return 0;
  fuzz_start(PROGRAM);
  fuzz_call("main::fuzz_pack", fuzz_split(data, size, 16));
  return 0;
}
