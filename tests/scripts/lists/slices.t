# List slices, lists in scalar context, and the anonymous constructors.

=== list slice picks values in subscript order
--- e
@x = (1, 2, 3)[2, 0, 1]; print "@x\n";
--- stdout
3 1 2

=== negative subscripts count from the end
--- e
@x = ('a', 'b', 'c')[-1, -3]; print "@x\n";
--- stdout
c a

=== a slice of only out-of-range subscripts is the empty list
--- e
@x = (1, 2, 3)[5, 6]; print scalar(@x), "\n"; @y = (1, 2, 3)[-4]; print scalar(@y), "\n";
--- stdout
0
0

=== out-of-range next to a real value keeps the undefined one
--- e
@x = (1, 2, 3)[1, 7]; print scalar(@x), " $x[0]", defined($x[1]) ? "d" : "u", "\n";
--- stdout
2 2u

=== a slice selecting only undefined values is empty
--- e
@x = (1, undef, 3)[1]; print scalar(@x), "\n"; @y = (1, undef, 3)[1, 0]; print scalar(@y), "\n";
--- stdout
0
2

=== in scalar context only the last subscript counts
--- e
$x = (10, 20, 30)[0, 2]; print "$x\n"; $y = (10, 20, 30)[2, 7]; print defined($y) ? "d" : "u", "\n";
--- stdout
30
u

=== the array base shifts list slice subscripts
--- e
$[ = 1; @x = (10, 20, 30)[1, 3]; print "@x\n";
--- stdout
10 30

=== with an array base of 1 slice subscript 0 stays 0
--- e
$[ = 1; @a = (10, 20, 30); @x = @a[0, 1, 3]; print "@x\n";
--- stdout
10 10 30

=== a slice of an empty list
--- e
@x = ()[0, 1]; print scalar(@x), "\n";
--- stdout
0

=== an empty array slice in scalar context is undef
--- e
@a = (1, 2); @i = (); $x = @a[@i]; print defined($x) ? "d" : "u", "\n";
--- stdout
u

=== anonymous arrays hold copies
--- e
$x = 1; $r = [$x, 2, 3]; $x = 9; print "@$r ", scalar(@$r), "\n"; $e = []; print scalar(@$e), "\n";
--- stdout
1 2 3 3
0

=== anonymous arrays are new each time
--- e
for $i (1, 2) { push @r, [$i] } print $r[0][0], $r[1][0], $r[0] == $r[1] ? " same" : " new", "\n";
--- stdout
12 new

=== anonymous hashes
--- e
$h = {a => 1, b => 2, a => 3}; print $$h{a}, $$h{b}, " ", scalar(keys %$h), "\n";
--- stdout
32 2

=== an odd anonymous hash gives the last key an undefined value
--- e
$h = {a => 1, 'b'}; print exists $$h{b} ? "e" : "n", defined $$h{b} ? "d" : "u", "\n";
--- stdout
eu

=== an odd anonymous hash warns under -w
--- switches
-w
--- e
$h = {'a'}; print scalar(keys %$h), "\n";
--- stdout
1
--- stderr
Odd number of elements in hash assignment at -e line 1.

=== an empty anonymous hash
--- e
$h = {}; print scalar(keys %$h), ref($h), "\n";
--- stdout
0HASH
