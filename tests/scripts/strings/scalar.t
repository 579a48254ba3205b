# Lexical aggregates, defined, undef, pos and the empty expression.

=== lexical arrays in scalar and list context
--- e
my @a = (1, 2, 3); my @e; my $n = @a; my $m = @e;
print "$n $m ", scalar(@a), " ", scalar(@e), " [@a] [@e]\n"
--- stdout
3 0 3 0 [1 2 3] []

=== lexical hashes in scalar context
--- e
my %h; my %g = (a => 1, b => 2, c => 3); print scalar(%h), " ", scalar(%g), "\n"
--- stdout
0 3/8

=== a lexical hash in list context
--- e
my %h = (k => "v"); my @l = %h; print "@l\n"
--- stdout
k v

=== the last index of a lexical array
--- e
my @a = (5, 6, 7); print $#a, " "; $#a = 0; print scalar(@a), " "; my @e; print $#e, "\n"
--- stdout
2 1 -1

=== my in a loop starts empty each time
--- e
for $i (1, 2, 3) { my @a; $a[$i] = $i; print scalar(@a) } print "\n"
--- stdout
234

=== defined on scalars
--- e
$x = 0; $y = ""; print defined($x) ? 1 : 0, defined($y) ? 1 : 0, defined($z) ? 1 : 0,
  defined(undef) ? 1 : 0, "\n"
--- stdout
1100

=== defined on arrays and subs
--- e
sub f { 1 } sub g;
print defined(@x) ? 1 : 0; @x = (1); print defined(@x) ? 1 : 0;
print defined(&f) ? 1 : 0, defined(&g) ? 1 : 0, defined(&nosuch) ? 1 : 0, "\n"
--- stdout
01100

=== undef on scalars, arrays, hashes and subs
--- e
$x = 5; undef $x; @a = (1, 2); undef @a; %h = (a => 1); undef %h; sub f { 1 } undef &f;
print defined($x) ? 1 : 0, scalar(@a), scalar(%h), defined(&f) ? 1 : 0, "\n"
--- stdout
0000

=== undef returns the undefined value
--- e
$x = 3; $y = undef $x; $z = undef; print defined($y) ? 1 : 0, defined($z) ? 1 : 0, "\n"
--- stdout
00

=== undef leaves a read-only value alone
--- e
for (5) { undef $_; print defined($_) ? "still $_" : "gone", "\n" }
--- stdout
still 5

=== pos before and after a match
--- e
$s = "aab"; print defined(pos($s)) ? "d" : "u"; $s =~ /a/g; print pos($s); $s =~ /a/g; print pos($s), "\n"
--- stdout
u12

=== pos with the array base raised
--- e
$[ = 1; $s = "aab"; $s =~ /a/g; print pos($s), "\n"
--- stdout
2

=== assigning to pos
--- e
$s = "abcabc"; pos($s) = 3; $s =~ /a/g; print pos($s), "\n"
--- stdout
4

=== an empty expression
--- e
$x = (); @a = (); print defined($x) ? 1 : 0, scalar(@a), "\n"
--- stdout
00

=== chop and chomp of two values
--- e
$a = "ab"; $b = "cd"; $r = chop($a, $b); print "$r $a $b\n";
$a = "x\n"; $b = "y\n"; $n = chomp($a, $b); print "$n [$a] [$b]\n"
--- stdout
b a c
2 [x] [y]
