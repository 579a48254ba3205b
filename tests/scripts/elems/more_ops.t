# Element ops with strict, defined, undef, exists, negation, anonymous
# arrays, references, deferred elements, $# and slices.

=== strict refs refuses a name as an array
--- e
use strict; my $x = "abc"; eval { my @l = @$x; }; print $@;
--- stdout
Can't use string ("abc") as an ARRAY ref while "strict refs" in use at -e line 1.

=== strict refs quotes at most 32 characters
--- e
use strict; my $x = "abcdefghijklmnopqrstuvwxyz0123456789ABCD"; eval { my $v = ${$x}; }; print $@;
--- stdout
Can't use string ("abcdefghijklmnopqrstuvwxyz012345") as a SCALAR ref while "strict refs" in use at -e line 1.

=== strict refs refuses an undefined value
--- e
use strict; my $x; eval { my %c = %$x; }; print $@;
--- stdout
Can't use an undefined value as a HASH reference at -e line 1.

=== operand of push is autovivified
--- e
my $r; push @$r, 1; print ref($r), "\n";
--- stdout
ARRAY

=== one value into three scalars
--- e
$c = 9; ($a, $b, $c) = (1); print defined($b) ? "d" : "u", defined($c) ? "d" : "u", "\n";
--- stdout
uu

=== undef placeholder skips a value
--- e
($a, undef, $b) = (1, 2, 3); print "$a $b\n";
--- stdout
1 3

=== hash from one array reference warns
--- switches
-w
--- e
my %h = ([1]); print scalar(keys %h), "\n";
--- stdout
1
--- stderr
Reference found where even-sized list expected at -e line 1.

=== odd key gets an undefined value
--- e
my %h = (a => 1, "b"); print exists $h{b} ? "yes" : "no", defined $h{b} ? "d" : "u", "\n";
--- stdout
yesu

=== read-only target dies
--- e
for (1) { eval { ($_, $x) = (2, 3); }; print $@; }
--- stdout
Modification of a read-only value attempted at -e line 1.

=== array base moves positive subscripts only
--- e
$[ = 1; @a = (10, 20, 30); print $a[1], $a[0], $a[-1], "\n";
--- stdout
101030

=== element passed to a sub is created on assignment
--- e
sub f { $_[0] = 5 } f($h{new}); print $h{new}, "\n"; sub g { 1 } g($h{other}); print exists $h{other} ? "made" : "not made", "\n";
--- stdout
5
not made

=== last index of an array
--- e
@a = (1, 2, 3); print $#a, "\n"; $#a = 0; print @a, "\n";
--- stdout
2
1

=== slices
--- e
@a = (10, 20, 30); print @a[2, 0], "\n"; %h = (a => 1, b => 2); print @h{"b", "a"}, "\n";
--- stdout
3010
21

=== reference dereference assigns through
--- e
$x = 1; $r = \$x; $$r = 4; print $x, "\n"; $ar = \@a; @$ar = (1, 2); print @a, "\n"; $hr = \%h; %$hr = (q => 1); print $h{q}, "\n";
--- stdout
4
12
1

=== wrong reference kinds die; an array without a key map is no hash
--- e
eval { my $r = [1]; my $v = $$r{a} }; print $@; eval { my $r = \1; my %c = %$r }; print $@;
--- stdout
Can't coerce array into hash at -e line 1.
Not a HASH reference at -e line 1.
