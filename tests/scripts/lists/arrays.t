# push, unshift, pop and shift.

=== push returns the new size and appends copies
--- e
@a = (1); print push(@a, 2, 3), " @a\n"; $x = 'v'; push @a, $x; $x = 'w'; print "@a\n";
--- stdout
3 1 2 3
1 2 3 v

=== unshift returns the new size and keeps the order of the list
--- e
@a = (1, 2); print unshift(@a, 'x', 'y'), " @a\n";
--- stdout
4 x y 1 2

=== push and unshift of an array onto itself
--- e
@a = (1, 2); push @a, @a; print "@a\n"; unshift @a, @a; print scalar(@a), "\n";
--- stdout
1 2 1 2
8

=== pop and shift remove from the ends
--- e
@a = (1, 2, 3, 4); $x = pop @a; $y = shift @a; print "$x $y @a\n";
--- stdout
4 1 2 3

=== pop and shift of an empty array give undef
--- e
@a = (); $x = pop @a; $y = shift @a; print defined($x) ? "d" : "u", defined($y) ? "d" : "u", scalar(@a), "\n";
--- stdout
uu0

=== shift and unshift reuse the front
--- e
@a = (1, 2, 3); shift @a; shift @a; unshift @a, 'a', 'b', 'c'; print "@a $#a\n";
--- stdout
a b c 3 3

=== shifted values live on after the array is cleared
--- e
@a = ('x', 'y'); $v = shift @a; @a = (); print "$v\n";
--- stdout
x

=== push with no items returns the size
--- e
@a = (1, 2); print push(@a), "\n";
--- stdout
2

=== shift of @ARGV at the top level
--- e
$x = shift; print "$x @ARGV\n";
--- args
a
b
c
--- stdout
a b c

=== a queue through push and shift
--- e
@q = (); for $i (1, 2, 3, 4, 5, 6) { push @q, $i; push @q, $i * 10; shift @q } print "@q\n";
--- stdout
4 40 5 50 6 60
