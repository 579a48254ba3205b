# Concatenation, stringification and scalar assignment.

=== concatenates strings and numbers
--- e
my $a = "ab"; my $b = 12; my $c = $a . $b; print $c, "\n";
my $d = 1.5; print $a . $d . "\n";
--- stdout
ab12
ab1.5

=== append-assign on an undefined variable gives no warning
--- switches
-w
--- e
my $s; $s .= "abc"; print $s, "\n";
--- stdout
abc

=== concatenating an undefined variable into another warns once
--- switches
-w
--- e
my $u; my $t = $u . "x"; print $t, "\n";
--- stdout
x
--- stderr
Use of uninitialized value at -e line 1.

=== append-assign grows the variable
--- e
my $s = "a"; $s .= "b"; $s .= 3; $s .= $s; print $s, "\n";
--- stdout
ab3ab3

=== the target is reused by each run of the op
--- e
my $x = "x"; my $r1 = $x . "1"; my $r2 = $x . "2"; print $r1, $r2, "\n";
--- stdout
x1x2

=== interpolation makes a string
--- e
my $n = 42; my $s = "$n"; print $s . "\n"; my $m = "<$n>"; print $m, "\n";
--- stdout
42
<42>

=== assignment copies the value
--- e
my $a = "v"; my $b = $a; $a = "w"; print $a, $b, "\n";
--- stdout
wv

=== assigning a variable to itself keeps it
--- e
my $x = "same"; $x = $x; print $x, "\n";
--- stdout
same

=== assignment yields the destination
--- e
my $a; my $b = ($a = "q"); print $a, $b, "\n";
--- stdout
qq
