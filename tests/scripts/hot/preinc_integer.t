# The integer form of preincrement under use integer.

=== under use integer the largest integer does not wrap either
--- e
use integer; my $m = 2147483647; ++$m; print $m, "\n";
--- stdout
2147483648
