# return from subs in each context, and return where none is allowed.

=== return outside a subroutine dies
--- e
return 1;
--- stderr
Can't return outside a subroutine at -e line 1.
--- status 255

=== return gives the wanted context to the expression
--- e
sub g { return wantarray ? "L" : "S" } @x = g(); $y = g(); print "$x[0]$y\n";
--- stdout
LS

=== return with a list in scalar context yields its last value
--- e
sub f { return (4, 5, 6) } $x = f(); print "$x\n";
--- stdout
6

=== return of nothing in scalar context is undefined
--- e
sub f { return } $x = f(); print defined($x) ? "def\n" : "undef\n";
--- stdout
undef

=== return from inside a loop leaves the loop and the sub
--- e
sub f { for (1..5) { return $_ if $_ == 3 } 9 } print f(), "\n";
--- stdout
3

=== return keeps the caller's arguments
--- e
sub inner { return $_[0] } sub outer { my $x = inner("in"); return "$x $_[0]" } print outer("out"), "\n";
--- stdout
in out

=== return from a nested call keeps the outer sub's loop
--- e
sub one { return 1 } sub f { my $s = ""; for (1..3) { $s .= one() . $_ } return $s } print f(), "\n";
--- stdout
111213

=== return of a list in list context
--- e
sub f { return (1, 2, 3) } @x = f(); print @x, "\n";
--- stdout
123

=== return from inside a bare block in a sub
--- e
sub f { { return "in" } "out" } print f(), "\n";
--- stdout
in
