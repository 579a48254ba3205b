# Subtraction, multiplication, division, exponentiation and modulus: the
# first four store numbers, % keeps integers and the right operand's sign.

=== modulus takes the sign of the right operand
--- e
my @t = (7, -3,  -7, 3,  -7, -3,  7, 3,  0, 5,  -2147483648, 3,  2147483647, -2,
         -2147483649, -4294967295,  4294967295, 2,  7.9, 3,  -7.5, 2);
for (my $i = 0; $i < @t; $i += 2) { print "$t[$i] % $t[$i+1] = ", $t[$i] % $t[$i+1], "\n" }
--- stdout
7 % -3 = -2
-7 % 3 = 2
-7 % -3 = -1
7 % 3 = 1
0 % 5 = 0
-2147483648 % 3 = 1
2147483647 % -2 = -1
-2147483649 % -4294967295 = -2147483649
4294967295 % 2 = 1
7.9 % 3 = 1
-7.5 % 2 = 1

=== modulus by zero dies
--- e
my ($a, $z) = (7, 0); eval { my $r = $a % $z; }; print $@;
eval { my $r = $a % 0.5; }; print $@;
--- stdout
Illegal modulus zero at -e line 1.
Illegal modulus zero at -e line 2.

=== modulus assignment keeps the value in the variable
--- e
my $x = 17; $x %= 5; print $x, "\n"; $x = -17; $x %= 5; print $x, "\n";
--- stdout
2
3

=== division gives numbers and dies on zero
--- e
my @t = (3, 2,  6, 3,  -7, 2,  1, 3,  1e300, 1e-300);
for (my $i = 0; $i < @t; $i += 2) { print $t[$i] / $t[$i+1], "\n" }
my ($ten, $zero, $fzero) = (10, 0, 0.0);
eval { my $r = $ten / $zero; }; print $@;
eval { my $r = $ten / $fzero; }; print $@;
eval { my $r = $ten / "abc"; }; print $@;
--- stdout
1.5
2
-3.5
0.333333333333333
inf
Illegal division by zero at -e line 4.
Illegal division by zero at -e line 5.
Illegal division by zero at -e line 6.

=== subtraction, multiplication and exponentiation
--- e
my ($a, $b) = (-2147483648, 1); print $a - $b, "\n";
my ($c, $d) = (65536, 65536); print $c * $d, "\n";
my ($e, $f) = (2, 10); print $e ** $f, " ", $e ** -1, " ", $f ** 0.5, "\n";
my ($g, $h) = ("3 apples", 2); print $g * $h, "\n";
print 2 ** 3 ** 2, " ", -2 ** 2, "\n";
--- stdout
-2147483649
4294967296
1024 0.5 3.16227766016838
6
512 -4

=== the assignment forms store into the variable
--- e
my $x = 10; $x -= 3; print "$x "; $x *= 4; print "$x "; $x /= 8; print "$x "; $x **= 2; print "$x\n";
--- stdout
7 28 3.5 12.25

=== subtract-assign on an undefined variable does not warn, multiply-assign does
--- switches
-w
--- e
my $u; $u -= 3; print $u, "\n";
my $v; $v *= 3; print $v, "\n";
--- stdout
-3
0
--- stderr
Use of uninitialized value at -e line 2.

=== plain subtraction of an undefined value warns
--- switches
-w
--- e
my $u; my $r = 5 - $u; print $r, "\n";
--- stdout
5
--- stderr
Use of uninitialized value at -e line 1.

=== a non-numeric operand warns in the op's name
--- switches
-w
--- e
my $s = "xyz"; my $r = $s * 2; print $r, "\n";
--- stdout
0
--- stderr
Argument "xyz" isn't numeric in multiply at -e line 1.

=== constant operands are folded with the same results
--- e
print 7 % -3, " ", -7 % 3, " ", 3 / 2, " ", 2 ** 0.5, " ", 10 - 20, "\n";
--- stdout
-2 2 1.5 1.4142135623731 -10
