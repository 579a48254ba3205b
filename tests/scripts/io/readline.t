# Line input in scalar and list context, from standard input and files.

=== scalar context reads one line
--- e
$x = <STDIN>; print "[$x]";
--- stdin
a
b
--- stdout noeol
[a
]

=== list context reads every line as its own value
--- e
@a = <STDIN>; print scalar(@a), ":", @a; $a[0] = "z\n"; print $a[1];
--- stdin
a
b
--- stdout
2:a
b
b

=== the end of input gives the undefined value
--- e
$x = <STDIN>; $y = <STDIN>; print defined($y) ? "def" : "undef", "\n";
--- stdin
only
--- stdout
undef

=== appending a line to a variable
--- e
$x = "p:"; $x .= <STDIN>; print $x;
--- stdin
line
--- stdout
p:line

=== reading a closed handle gives undef or an empty list and warns
--- switches
-w
--- file d
data
--- e
open(F, "d"); close(F); $x = <F>; print defined($x) ? "def\n" : "undef\n"; @l = <F>; print scalar(@l), "\n";
--- stdout
undef
0
--- stderr
Read on closed filehandle <F> at -e line 1.
Read on closed filehandle <F> at -e line 1.

=== reading a file opened for reading
--- file d
first
second
--- e
open(F, "d") || die "no"; $a = <F>; @rest = <F>; print $a, @rest; close(F);
--- stdout
first
second
