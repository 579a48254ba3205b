# Loop control and return through eval, require and recursion.

=== return from a recursive sub
--- e
sub f { my $n = shift; return 0 if $n == 0; return 1 + f($n - 1) } print f(10), "\n";
--- stdout
10

=== die in scalar eval leaves one undefined value
--- e
$x = eval { die "x\n" }; print defined($x) ? "def\n" : "undef\n"; print $@;
--- stdout
undef
x

=== required file returning false dies and leaves %INC
--- file Falsy.tm
0;
--- e
eval { require "Falsy.tm" }; print $@; print exists $INC{"Falsy.tm"} ? "kept\n" : "gone\n";
--- stdout
Falsy.tm did not return a true value at -e line 1.
gone
