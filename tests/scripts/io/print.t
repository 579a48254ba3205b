# The print operator: lists, separators, handles and failures.

=== print writes its list without separators
--- e
print "a", "b", 3, "\n"
--- stdout
ab3

=== print to a named handle
--- e
print STDOUT "out\n"; print STDERR "err\n";
--- stdout
out
--- stderr
err

=== print returns true when everything was written
--- e
$r = print ""; print "r=$r\n";
--- stdout
r=1

=== print of an undefined value writes nothing and returns true
--- e
$r = print undef; print "[$r]\n";
--- stdout
[1]

=== print of an undefined value warns under -w
--- switches
-w
--- e
print undef; print "\n";
--- stdout

--- stderr
Use of uninitialized value at -e line 1.

=== print on a closed handle
--- switches
-w
--- e
open(F, ">x"); close(F); $r = print F "x"; print defined($r) ? "def" : "undef", "\n";
--- stdout
undef
--- stderr
print on closed filehandle F at -e line 1.


=== print on a handle that was never opened warns with its qualified name
--- switches
-w
--- e
$r = print NOSUCH "x"; print NOSUCH "y"; print defined($r) ? "def\n" : "undef\n";
--- stdout
undef
--- stderr
Filehandle main::NOSUCH never opened at -e line 1.
Filehandle main::NOSUCH never opened at -e line 1.
