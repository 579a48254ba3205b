# atan2, sin, cos, exp, log, sqrt, int, abs, hex and oct.

=== floating-point built-ins
--- e
my ($z, $m1, $one, $two) = (0, -1, 1, 2);
print atan2($z, $m1), " ", atan2($one, $one), " ", atan2($z, $one), "\n";
print sin($z), " ", cos($z), " ", sin($one), " ", cos($two), "\n";
print exp($z), " ", exp($one), " ", log($one), " ", log(exp($two)), "\n";
print sqrt($z), " ", sqrt($two), " ", sqrt(16), "\n";
--- stdout
3.14159265358979 0.785398163397448 0
0 1 0.841470984807897 -0.416146836547142
1 2.71828182845905 0 2
0 1.4142135623731 4

=== log and sqrt refuse their domains
--- e
my ($z, $m) = (0, -1);
eval { my $r = log($z) }; print $@;
eval { my $r = log($m) }; print $@;
eval { my $r = sqrt($m) }; print $@;
my $h = -2.5; eval { my $r = sqrt($h) }; print $@;
--- stdout
Can't take log of 0 at -e line 2.
Can't take log of -1 at -e line 3.
Can't take sqrt of -1 at -e line 4.
Can't take sqrt of -2.5 at -e line 5.

=== int truncates toward zero
--- e
my @t = (-3.7, 3.7, 1e10, -0.5, 0.5, 7, "42.9xyz", -2147483648.5, "-12");
for my $x (@t) { print int($x), "|" } print "\n";
--- stdout
-3|3|10000000000|0|0|7|42|-2147483648|-12|

=== abs of integers and numbers
--- e
my @t = (-5, 5, -5.5, -2147483648, 0, "-3");
for my $x (@t) { print abs($x), "|" } print "\n";
--- stdout
5|5|5.5|2147483648|0|3|

=== hex and oct
--- e
print hex("ff"), " ", hex("FF"), " ", hex("0xff"), " ", hex(""), " ", hex("ffffffff"), "\n";
print oct("755"), " ", oct(" 0x1f"), " ", oct("0755"), " ", oct("0"), " ", oct("\t\n 17"), " ", oct("x10"), "\n";
--- stdout
255 255 255 0 4294967295
493 31 493 0 15 16

=== hex and oct warn on illegal digits under -w
--- switches
-w
--- e
print hex("fg"), "\n";
--- stdout
15
--- stderr
Illegal hex digit ignored at -e line 1.

=== the math built-ins default to $_
--- e
for (4) { print sqrt, " ", int, " ", abs, " ", hex, " ", oct, "\n" }
--- stdout
2 4 4 4 4
