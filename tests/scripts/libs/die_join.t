# die and warn with several operands join them without a separator.

=== die joins its operands
--- e
eval { die "a", "b", 3, "\n" }; print $@;
--- stdout
ab3

=== die with several operands gets the position when the last has no newline
--- e
$x = "x"; eval { die "value ", $x }; print $@;
--- stdout
value x at -e line 1.

=== die with several empty operands says Died
--- e
eval { die "", "" }; print $@;
--- stdout
Died at -e line 1.

=== die with several empty operands propagates $@
--- e
eval { eval { die "first\n" }; die "", "" }; print $@;
--- stdout
first
	...propagated at -e line 1.

=== warn joins its operands
--- e
warn "one", "-", "two", "\n";
--- stderr
one-two

=== warn with a list from an array
--- e
@w = ("p", "q"); warn @w;
--- stderr
pq at -e line 1.

=== an empty list warns with the default text
--- e
@w = (); warn @w;
--- stderr
Warning: something's wrong at -e line 1.
