# The integer forms under use integer: signed 32-bit arithmetic that wraps.

=== integer arithmetic wraps modulo 2^32
--- e
use integer;
my ($max, $one, $big, $min, $m1) = (2147483647, 1, 65536, -2147483648, -1);
print $max + $one, " ", $min - $one, " ", $big * $big, " ", $big * 32768, " ", -$min, "\n";
--- stdout
-2147483648 2147483647 0 -2147483648 -2147483648

=== integer division truncates and modulus has the left operand's sign
--- e
use integer;
my @t = (7, 2,  -7, 2,  7, -3,  -7, 3,  -2147483648, -1);
for (my $i = 0; $i < @t; $i += 2) { print $t[$i] / $t[$i+1], " ", $t[$i] % $t[$i+1], "\n" }
--- stdout
3 1
-3 -1
-2 1
-2 -1
-2147483648 0

=== operands are truncated first
--- e
use integer; my ($a, $b) = (10.7, 0.6); print $a + $b, " ", $a * $b, " ", $a <=> 10, "\n";
--- stdout
10 0 0

=== integer comparisons
--- e
use integer; my ($a, $b) = (1.9, 1.2);
print $a == $b ? "eq" : "ne", " ", $a < $b ? "lt" : "nlt", " ", $a <=> $b, "\n";
--- stdout
eq nlt 0

=== division by zero dies before the left operand is read
--- switches
-w
--- e
use integer; my ($u, $z) = (undef, 0); eval { my $r = $u / $z }; print $@;
eval { my $r = 5 % $z }; print $@;
--- stdout
Illegal division by zero at -e line 1.
Illegal modulus zero at -e line 2.

=== shifts, bit operators and complement are signed
--- e
use integer; my ($m, $n) = (-1, 28);
print $m >> $n, " ", ~0, " ", $m & 255, " ", 1 << 31, " ", -16 >> 2, "\n";
--- stdout
-1 -1 255 -2147483648 -4

=== the largest integer does not wrap under ++
--- e
use integer; my $m = 2147483647; $m++; print $m, "\n";
--- stdout
2147483648
