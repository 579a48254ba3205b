// The pattern compiler and the matcher. An input is
//   FLAGS NUL PATTERN NUL SUBJECT
// where the bits of FLAGS's first byte pick the modifiers and the uses of
// the compiled pattern (list match, substitution, split, capture reads).
#include <string>
#include <vector>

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

// A quantified group with a quantifier inside, as in (\w+)* or (\S?\w)+:
// a failing match backtracks through every split of the subject, which
// takes time exponential in its length. The matcher runs pending signal
// handlers meanwhile, so a script bounds it with alarm; the fuzzer skips it.
bool has_nested_quantifier(const std::string& pattern) {
  std::vector<bool> inner;  // per open group: a quantifier seen inside
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (c == '(') {
      inner.push_back(false);
    } else if (c == ')') {
      if (inner.empty()) continue;
      const bool quantified_inside = inner.back();
      inner.pop_back();
      const char after = i + 1 < pattern.size() ? pattern[i + 1] : 0;
      if (quantified_inside && (after == '*' || after == '+' || after == '{')) return true;
      if (!inner.empty()) inner.back() = inner.back() || quantified_inside;
    } else if ((c == '*' || c == '+' || c == '{' || (c == '?' && i > 0 && pattern[i - 1] != '(')) &&
               !inner.empty()) {
      inner.back() = true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_start(PROGRAM);
  std::vector<std::string> parts = fuzz_split(data, size, 3);
  parts.resize(3);
  if (has_nested_quantifier(parts[1])) return 0;
  fuzz_call("main::fuzz_regex", parts);
  return 0;
}
