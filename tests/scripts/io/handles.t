# select, eof, tell and seek.

=== select returns the previous handle's qualified name
--- e
$old = select(STDERR); print "e\n"; select($old); print "o:$old\n";
--- stdout
o:main::STDOUT
--- stderr
e

=== select without operands at start
--- e
print select(), "\n";
--- stdout
main::STDOUT

=== eof before and after reading a file
--- file d
abc
--- e
open(F, "d"); print eof(F) ? 1 : 0; @x = <F>; print eof(F) ? 1 : 0, "\n";
--- stdout
01

=== tell and seek move through a file
--- file d
abcdef
ghi
--- e
open(F, "d"); $l = <F>; print tell(F), "\n"; seek(F, 2, 0); $l = <F>; print $l; print tell(F), "\n";
--- stdout
7
cdef
7

=== tell on an unopened handle warns under -w
--- switches
-w
--- e
open(F, "nosuch"); print tell(F), "\n";
--- stdout
-1
--- stderr
tell() on unopened file at -e line 1.

=== select makes a handle the default output until changed back
--- file d
--- e
open(F, ">d") || die; select(F); print "into d\n"; select(STDOUT); close(F); open(G, "d"); print "read: ", <G>;
--- stdout
read: into d
