# eval and die round trips.

=== die inside eval sets $@ with the position
--- e
eval { die "boom" }; print $@;
--- stdout
boom at -e line 1.

=== die with a newline keeps the message as it is
--- e
eval { die "boom\n" }; print $@;
--- stdout
boom

=== die with a reference puts the reference in $@
--- e
eval { die [1, 2] }; print ref($@), " ", $@->[1], "\n";
--- stdout
ARRAY 2

=== a __DIE__ hook runs inside eval and the eval still catches
--- e
$SIG{__DIE__} = sub { print "hook: $_[0]" }; eval { die "x\n" }; print "caught: $@";
--- stdout
hook: x
caught: x

=== die in a string eval
--- e
eval 'die "in string\n"'; print $@;
--- stdout
in string

=== rethrow from an inner eval to an outer one
--- e
eval { eval { die "inner\n" }; die "outer: $@" }; print $@;
--- stdout
outer: inner

=== eval in a sort comparison catches inside its own run loop
--- e
@s = sort { eval { die "x\n" }; $a <=> $b } 3, 1, 2; print "@s $@";
--- stdout
1 2 3 x
