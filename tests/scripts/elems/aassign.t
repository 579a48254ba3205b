# List assignment: shapes, results by context, hashes and read-only targets.

=== swap through one list assignment
--- e
($a, $b) = (1, 2); ($a, $b) = ($b, $a); print "$a $b\n";
--- stdout
2 1

=== three values into two scalars
--- e
$n = (($x, $y) = (5, 6, 7)); print "$n $x $y\n";
--- stdout
3 5 6

=== empty list in scalar context counts zero
--- e
$n = (($x, $y) = ()); print "[$n]\n";
--- stdout
[0]

=== array takes the rest and the scalar after it is emptied
--- e
$s = 9; (@a, $s) = (1, 2, 3); print scalar(@a), @a, "[$s]\n";
--- stdout
3123[]

=== scalar then array from the same array
--- e
@a = (1, 2, 3); ($x, @a) = @a; print $x, "-", @a, "\n";
--- stdout
1-23

=== list result of a list assignment feeds another
--- e
($a, $b) = ($b, $a) = (1, 2); print $a, $b, "\n";
--- stdout
12

=== lexical declarations in one list
--- e
my ($x, $y, @r) = (1, 2, 3, 4); print "$x$y", @r, "\n";
--- stdout
1234

=== hash from a flattened array and pairs
--- e
my @a = (1, 2); my %h = (@a, 3, 4); print $h{1}, $h{3}, "\n";
--- stdout
24

=== hash assignment replaces the old contents
--- e
my %h = (a => 1, b => 2); %h = (c => 3); print scalar(%h), " ", $h{c}, "\n";
--- stdout
1/8 3

=== odd hash list warns under -w
--- switches
-w
--- e
my %h = (a => 1, "b"); print $h{a}, "\n";
--- stdout
1
--- stderr
Odd number of elements in hash assignment at -e line 1.

=== odd hash list is silent without -w
--- e
my %h = ("b"); print scalar(%h), "\n";
--- stdout
1/8

=== array assignment copies the values
--- e
$x = 1; @a = ($x, $x); $a[0] = 2; print $x, @a, "\n";
--- stdout
121

=== list assignment in list context gives the targets
--- e
print(($x, $y) = (7, 8, 9)); print "\n";
--- stdout
78
