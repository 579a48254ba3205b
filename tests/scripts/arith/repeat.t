# The repetition operator x on strings and lists.

=== string repetition
--- e
my $s = "ab"; my @c = (3, 1, 0, -1, 2.9);
for my $n (@c) { print "[", $s x $n, "]" } print "\n";
my $e = ""; print "[", $e x 5, "]\n";
my $num = 12; print $num x 2, "\n";
--- stdout
[ababab][ab][][][abab]
[]
1212

=== repeat-assign edits the variable
--- e
my $s = "xy"; $s x= 3; print "$s\n"; $s x= 0; print "[$s]\n";
my $n = 7; $n x= 2; print $n + 1, "\n";
--- stdout
xyxyxy
[]
78

=== list repetition
--- e
my @a = (1, 2) x 2; print scalar(@a), ":"; print " $_" for @a; print "\n";
my @b = (1, 2) x 0; print scalar(@b), "\n";
my @c = ("a") x 5; print " $_" for @c; print "\n";
my @d = (1, 2, 3) x 1; print " $_" for @d; print "\n";
my @e = (1, 2) x -3; print scalar(@e), "\n";
my @f = () x 4; print scalar(@f), "\n";
--- stdout
4: 1 2 1 2
0
 a a a a a
 1 2 3
0
0

=== repeated list items are independent copies
--- e
my @a = ("s") x 3; $a[0] = "t"; print " $_" for @a; print "\n";
my $v = "q"; my @b = ($v . "") x 2; $b[1] .= "!"; print " $_" for @b; print "\n";
my @big = (7) x 1000; my $n = 0; $n += $_ for @big; print "$n\n";
--- stdout
 t s s
 q q!
7000

=== a list in scalar context repeats its last item as a string
--- e
my $x = "z"; my $s = $x x 3; print "$s\n";
--- stdout
zzz

=== repeat-assign to a read-only value dies
--- e
for (1) { eval { $_ x= 2 }; print $@ }
for ("ab") { my $r = $_ x 2; print "$r\n" }
--- stdout
Can't x= to readonly value at -e line 1.
abab

=== an alarm during a long string repetition runs its handler inside it
--- e
# A rare alarm lands between two statements (before or after a whole
# repetition): the handler then arms the alarm again.
$SIG{ALRM} = sub {
  $seen = length $x;
  die "timeout\n" if $seen > 2 && $seen < 2e8;
  die "never inside ($seen)\n" if ++$tries > 4;
  alarm 1;
};
my $t = time;
eval { alarm 1; while (1) { $x = "ab"; $x x= 1e8 } };
print "caught: $@";
print $seen > 2 && $seen < 2e8 ? "inside\n" : "between ($seen)\n";
print time - $t < 12 ? "in time\n" : "late\n";
$x = "ab"; $x x= 3; print "$x\n";
--- stdout
caught: timeout
inside
in time
ababab

=== a handler that changes the repeated string starts the repetition again
--- e
# The alarm lands inside a repetition (which then starts again from the
# new string) or, rarely, between two statements; never a mix of both.
$SIG{ALRM} = sub { $x = "cde"; $ran = 1 };
alarm 1;
until ($ran) { $x = "ab"; $x x= 1e8 }
my $len = length $x;
print $x eq "cde" || ($len == 3e8 && substr($x, 0, 6) eq "cdecde" && substr($x, -3) eq "cde")
  ? "whole\n" : "mixed: $len " . substr($x, 0, 6) . "\n";
--- stdout
whole

=== an alarm during a long list repetition runs its handler inside it
--- e
$SIG{ALRM} = sub { my @l = (1 .. 100); $sum += $_ for @l; die "timeout\n" };
my $t = time;
eval { alarm 1; while (1) { $n = () = (1, 2) x 5e6 } };
print "caught: $@$sum ", (!defined $n || $n == 1e7 ? "whole" : "part $n"), "\n";
print time - $t < 8 ? "in time\n" : "late\n";
my @b = ("x", "y") x 3; print "@b\n";
--- stdout
caught: timeout
5050 whole
in time
x y x y x y
