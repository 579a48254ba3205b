# The __DIE__ and __WARN__ hooks with die and warn.

=== a __DIE__ hook runs inside eval and the eval still catches
--- e
$SIG{__DIE__} = sub { print "hook: $_[0]" }; eval { die "x\n" }; print "caught: $@";
--- stdout
hook: x
caught: x

=== the __DIE__ hook sees the message with its position
--- e
$SIG{__DIE__} = sub { print "hook: $_[0]" }; eval { die "x" }; print "caught: $@";
--- stdout
hook: x at -e line 1.
caught: x at -e line 1.

=== a __DIE__ hook can replace the error by dying itself
--- e
$SIG{__DIE__} = sub { die "replaced: $_[0]" }; eval { die "x\n" }; print $@;
--- stdout
replaced: x

=== the __DIE__ hook is given a reference unchanged
--- e
@a = (5); $SIG{__DIE__} = sub { print "hook ", ref($_[0]), "\n" }; eval { die \@a }; print $@->[0], "\n";
--- stdout
hook ARRAY
5

=== a __WARN__ hook takes the warning instead of standard error
--- e
$SIG{__WARN__} = sub { print "warned: $_[0]" }; warn "w\n"; warn "v";
--- stdout
warned: w
warned: v at -e line 1.

=== the __WARN__ hook sees the caught text of an empty warn
--- e
$SIG{__WARN__} = sub { print "warned: $_[0]" }; eval { die "e\n" }; warn;
--- stdout
warned: e
	...caught at -e line 1.

=== a __WARN__ hook that dies turns the warning into a die
--- e
$SIG{__WARN__} = sub { die "from warn: $_[0]" }; eval { warn "w\n" }; print $@;
--- stdout
from warn: w
