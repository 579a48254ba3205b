# Dereference of names, undefined values and containers.

=== symbolic names reach package variables
--- e
$name = "foo"; @$name = (1, 2); print @foo, "\n"; ${"bar"} = 7; print $bar, "\n"; %{"hh"} = (k => 3); print $hh{k}, "\n";
--- stdout
12
7
3

=== undefined array reference in list context is empty
--- e
my $x; print @$x, "ok\n";
--- stdout
ok

=== undefined array reference warns under -w
--- switches
-w
--- e
my $x; print @$x, "ok\n";
--- stdout
ok
--- stderr
Use of uninitialized value at -e line 1.

=== element store through an undefined scalar makes an array
--- e
my $r; $r->[2] = 5; print scalar(@$r), "\n";
--- stdout
3

=== hash in scalar context
--- e
%h = (a => 1, b => 2, c => 3); print scalar(%h), "\n"; %e = (); print scalar(%e), "\n";
--- stdout
3/8
0

=== array in scalar context counts
--- e
@a = (4, 5, 6); $n = @a; print $n, "\n";
--- stdout
3

=== local array is restored
--- e
@a = (1, 2, 3); { local @a = (9); print @a; } print @a, "\n";
--- stdout
9123

=== scalars through names and globs
--- e
$x = 5; $n = "x"; print ${$n}, ${*x}, "\n";
--- stdout
55

=== element of an array reached through a glob
--- e
@a = (1, 2); print ${*a}[1], "\n";
--- stdout
2

=== local scalar through its glob is restored
--- e
$x = 5; { local $x = 6; print $x; } print $x, "\n";
--- stdout
65
