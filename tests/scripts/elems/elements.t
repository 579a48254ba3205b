# Array and hash elements.

=== local hash element comes back
--- e
$h{a} = 1; { local $h{a} = 2; print $h{a}; } print $h{a}, "\n";
--- stdout
21

=== local array element comes back
--- e
@a = (1, 2, 3); { local $a[1] = 7; print @a; } print @a, "\n";
--- stdout
173123

=== reading a missing element does not create it
--- e
@a = (1); $x = $a[5]; print scalar(@a), "\n"; %h = (); $y = $h{q}; print scalar(%h), "\n";
--- stdout
1
0

=== assigning past the end grows the array
--- e
@a = (1); $a[3] = 4; print scalar(@a), "\n";
--- stdout
4

=== nested elements autovivify
--- e
$h{a}{b} = 1; $h{a}{c} = 2; $x{l}[1] = 3; print scalar(%{$h{a}}) ? "hash" : "none", scalar(@{$x{l}}), "\n";
--- stdout
hash2
