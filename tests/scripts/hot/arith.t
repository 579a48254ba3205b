# Addition and numeric equality: every sum is a number, equality compares
# the numbers of both operands.

=== adds integers and numbers
--- e
my $a = 2; my $b = 3.5; print $a + $b, "\n";
my $c = "10"; my $d = "-4"; print $c + $d, "\n";
--- stdout
5.5
6

=== sum past the largest integer does not wrap
--- e
my $m = 2147483647; my $one = 1; print $m + $one, "\n";
my $n = "-2147483648"; my $neg = "-1"; print $n + $neg, "\n";
--- stdout
2147483648
-2147483649

=== sums print with fifteen significant digits
--- e
my $a = 0.1; my $b = 0.2; print $a + $b, "\n";
my $big = 1e20; print $big + 1, "\n";
--- stdout
0.3
1e+20

=== add-assign on an undefined variable gives 1 without a warning
--- switches
-w
--- e
my $x; $x += 1; print $x, "\n";
--- stdout
1

=== plain addition of an undefined variable warns
--- switches
-w
--- e
my $u; my $y = $u + 1; print $y, "\n";
--- stdout
1
--- stderr
Use of uninitialized value at -e line 1.

=== add-assign accumulates
--- e
my $t = 0; $t += 2; $t += 2.5; $t += "3"; print $t, "\n";
--- stdout
7.5

=== numeric equality of a string and an integer
--- e
my $s = "1.0"; my $i = 1; print $s == $i ? "equal" : "different", "\n";
my $j = 2; print $i == $j ? "equal" : "different", "\n";
my $e = "1e1"; my $ten = "10"; print $e == $ten ? "equal" : "different", "\n";
--- stdout
equal
different
equal

=== a non-number equals zero and warns under -w
--- switches
-w
--- e
my $s = "abc"; my $z = 0; print $s == $z ? "equal" : "different", "\n";
--- stdout
equal
--- stderr
Argument "abc" isn't numeric in eq at -e line 1.
