# Handle behaviour seen through the special variables $!, $. and $/.

=== a failed open returns undef and sets the error number
--- e
$r = open(F, "<nosuch"); print defined($r) ? "def" : "undef", " ", $! + 0, "\n";
--- stdout
undef 2

=== duplicating a handle that does not exist fails with EINVAL
--- e
$r = open(F, "<&NOSUCH"); print defined($r) ? "def" : "undef", " ", $! + 0, "\n";
--- stdout
undef 22

=== closing a handle that was never opened fails
--- e
$r = close(NOSUCH); print $r ? "true" : "false", " ", $! + 0, "\n";
--- stdout
false 9

=== print on a handle opened only for input
--- switches
-w
--- e
$r = print STDIN "x"; print defined($r) ? "def" : "undef", " ", $! + 0, "\n";
--- stdout
undef 9
--- stderr
Filehandle STDIN opened only for input at -e line 1.

=== print on a handle that was never opened sets the error number
--- e
$r = print NOSUCH "x"; print defined($r) ? "def" : "undef", " ", $! + 0, "\n";
--- stdout
undef 9

=== a while loop reads line by line and counts lines
--- e
while (<STDIN>) { print "$.:$_" }
--- stdin
one
two
--- stdout
1:one
2:two

=== an undefined record separator reads everything at once
--- e
$/ = undef; $x = <STDIN>; print length($x), "\n";
--- stdin
ab
cd
--- stdout
6

=== an empty record separator reads paragraphs
--- e
$/ = ""; @p = <STDIN>; print scalar(@p), "\n"; print $p[0];
--- stdin
a
b


c
--- stdout
2
a
b

--- status 0

