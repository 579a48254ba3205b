// The pattern compiler and the matcher. An input is
//   FLAGS NUL PATTERN NUL SUBJECT
// where the bits of FLAGS's first byte pick the modifiers and the uses of
// the compiled pattern (list match, substitution, split, capture reads).
#include "tests/fuzz/fuzz_driver.h"

namespace {

const char* const PROGRAM = R"(
sub fuzz_regex {
  my ($f, $p, $s) = @_;
  $f = ord $f;
  my $m = '';
  $m .= 'i' if $f & 1;
  $m .= 'm' if $f & 2;
  $m .= 's' if $f & 4;
  $m .= 'x' if $f & 8;
  my $re = length $m ? qr/(?$m)$p/ : qr/$p/;
  my @all = $s =~ /$re/g;
  if ($f & 16) { (my $t = $s) =~ s/$re/<$&>/g; }
  if ($f & 32) { my @parts = split /$re/, $s; }
  if ($f & 64) {
    if ($s =~ $re) { my @seen = ($1, $+, $`, $', "@-", "@+"); }
  }
  if ($f & 128) { (my $t = $s) =~ s/$re/lc $&/ge; my $n = () = $s =~ /$re/gc; }
}
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start(PROGRAM);
  std::vector<std::string> parts = fuzz_split(data, size, 3);
  parts.resize(3);
  fuzz_call("main::fuzz_regex", parts);
  return 0;
}
