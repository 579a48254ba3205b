# Opening handles: modes, the standard streams and duplication.

=== a plain open returns 1
--- file d
x
--- e
$r = open(F, "d"); print "$r\n";
--- stdout
1

=== write, then read back
--- e
open(F, ">out") || die; print F "one\n"; close(F); open(G, "<out") || die; print <G>;
--- stdout
one

=== append adds to the end
--- file out
old
--- e
open(F, ">>out") || die; print F "new\n"; close(F); open(G, "out"); print <G>;
--- stdout
old
new

=== read and write on one handle
--- file out
abcd
--- e
open(F, "+<out") || die; print F "X"; close(F); open(G, "out"); print <G>;
--- stdout
Xbcd

=== white space around the name is ignored
--- file d
spaced
--- e
open(F, "  d \n") || die "failed"; print <F>;
--- stdout
spaced

=== a failed read of a name with a newline warns under -w
--- switches
-w
--- e
$r = open(F, "no\nsuch"); close(F); print defined($r) ? "def" : "undef", "\n";
--- stdout
undef
--- stderr
Unsuccessful open on filename containing newline at -e line 1.

=== duplicating standard output and standard error
--- e
open(OUT, ">&STDOUT") || die; open(ERR, ">&STDERR") || die; print OUT "o\n"; print ERR "e\n"; close(OUT); close(ERR); print "still\n";
--- stdout
o
still
--- stderr
e

=== the standard input and output texts
--- e
open(I, "-") || die; $l = <I>; open(O, ">-") || die; print O "got $l"; close(O); print "after\n";
--- stdin
line
--- stdout
got line
after

=== reopening STDOUT on a file keeps descriptor 1
--- e
open(STDOUT, ">o") || die; print "to file\n"; print fileno(STDOUT), "\n"; close(STDOUT); open(F, "o"); print STDERR <F>;
--- stderr
to file
1

=== descriptor numbers of the standard handles
--- e
print fileno(STDIN), fileno(STDOUT), fileno(STDERR), "\n";
--- stdout
012

=== binmode succeeds on an open handle
--- e
print binmode(STDOUT) ? "ok\n" : "no\n";
--- stdout
ok
