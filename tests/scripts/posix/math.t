# The mathematical wrappers: results, infinities and NaN, and usage errors.

=== rounding and remainders
--- e
use POSIX ();
print join(" ", POSIX::floor(-1.5), POSIX::ceil(-1.5), POSIX::floor(2.7), POSIX::ceil(2.1)), "\n";
print join(" ", POSIX::fmod(7, 3), POSIX::fmod(-7, 3), POSIX::fmod(7.5, 2)), "\n";
print join(" ", POSIX::ldexp(0.75, 4), POSIX::log10(1000), POSIX::tan(0), POSIX::atan(0)), "\n";
printf "%.4f %.4f %.4f %.4f %.4f %.4f\n", POSIX::acos(0), POSIX::asin(1), POSIX::cosh(1), POSIX::sinh(1), POSIX::tanh(1), POSIX::floor(1e10);
--- stdout
-2 -1 2 3
1 -1 1.5
12 3 0 0
1.5708 1.5708 1.5431 1.1752 0.7616 10000000000.0000

=== frexp and modf return two values in any context
--- e
use POSIX ();
my @f = POSIX::frexp(8);
print "@f\n";
my @m = POSIX::modf(3.25);
print "@m\n";
my @n = POSIX::modf(-2.5);
print "@n\n";
my $count = () = POSIX::frexp(0);
print "$count\n";
--- stdout
0.5 4
0.25 3
-0.5 -2
2

=== infinities and NaN pass through
--- e
use POSIX ();
my $inf = 9 ** 9 ** 9;
my $nan = $inf - $inf;
print POSIX::floor($inf) == $inf ? "inf\n" : "not inf\n";
print POSIX::ceil(-$inf) == -$inf ? "-inf\n" : "not -inf\n";
my $r = POSIX::fmod(1, 0);
print $r =~ /nan/i ? "nan\n" : "number\n";
$r = POSIX::floor($nan);
print $r =~ /nan/i ? "nan\n" : "number\n";
$r = POSIX::fmod($inf, 2);
print $r =~ /nan/i ? "nan\n" : "number\n";
print POSIX::log10(0) == -$inf ? "-inf\n" : "finite\n";
$r = POSIX::acos(2);
print $r =~ /nan/i ? "nan\n" : "number\n";
--- stdout
inf
-inf
nan
nan
nan
-inf
nan

=== ldexp clamps an exponent beyond the int range
--- e
use POSIX ();
print join(" ", POSIX::ldexp(1, 2 ** 31), POSIX::ldexp(1, 4294967295), POSIX::ldexp(-1, 1e300)), "\n";
print join(" ", POSIX::ldexp(1, -2 ** 31), POSIX::ldexp(1, -1e300), POSIX::ldexp(1, -1)), "\n";
--- stdout
inf inf -inf
0 0 0.5

=== wrong argument counts give the usage texts
--- e
use POSIX ();
for my $f (qw(acos asin atan ceil cosh floor log10 sinh tan tanh frexp modf)) {
    eval { &{"POSIX::$f"}() };
    print $@;
}
eval { POSIX::fmod(1) }; print $@;
eval { POSIX::ldexp(1, 2, 3) }; print $@;
eval { POSIX::floor(1, 2) }; print $@;
--- stdout
Usage: POSIX::acos(x) at -e line 3.
Usage: POSIX::asin(x) at -e line 3.
Usage: POSIX::atan(x) at -e line 3.
Usage: POSIX::ceil(x) at -e line 3.
Usage: POSIX::cosh(x) at -e line 3.
Usage: POSIX::floor(x) at -e line 3.
Usage: POSIX::log10(x) at -e line 3.
Usage: POSIX::sinh(x) at -e line 3.
Usage: POSIX::tan(x) at -e line 3.
Usage: POSIX::tanh(x) at -e line 3.
Usage: POSIX::frexp(x) at -e line 3.
Usage: POSIX::modf(x) at -e line 3.
Usage: POSIX::fmod(x,y) at -e line 6.
Usage: POSIX::ldexp(x,exp) at -e line 7.
Usage: POSIX::floor(x) at -e line 8.
