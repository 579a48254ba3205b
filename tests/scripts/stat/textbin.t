# -T and -B: the first block of the file decides.

=== an empty file is both text and binary
--- file empty noeol
--- e
print -T "empty" ? 1 : 0, -B "empty" ? 1 : 0, "\n";
--- stdout
11

=== a directory is binary, not text
--- e
print -T "." ? 1 : 0, -B "." ? 1 : 0, "\n";
--- stdout
01

=== plain text is text
--- file f
Hello, world.
	Tabs, form feeds and escapes: \f \e \b \r
--- e
print -T "f" ? 1 : 0, -B "f" ? 1 : 0, "\n";
--- stdout
10

=== a NUL makes the block binary
--- file f esc
mostly text\0more text
--- e
print -T "f" ? 1 : 0, -B "f" ? 1 : 0, "\n";
--- stdout
01

=== 33 high bytes in 100 are text, 34 binary
--- e
open(A, ">a") or die; print A "\x80" x 33, "a" x 67; close A;
open(B, ">b") or die; print B "\x80" x 34, "a" x 66; close B;
print -s "a", -s "b", "|", -T "a" ? 1 : 0, -B "a" ? 1 : 0, -T "b" ? 1 : 0, -B "b" ? 1 : 0, "\n";
--- stdout
100100|1001

=== -T on _ tests the cached name
--- file f
text
--- e
stat "f"; print -T _ ? 1 : 0, "\n";
--- stdout
1

=== -T on an open handle dies
--- e
-T STDIN;
--- stderr
-T and -B not implemented on filehandles at -e line 1.
--- status 255

=== -T on an unopened handle warns and is undefined
--- e
$^W = 1; print defined(-T NOPE) ? "d" : "u", "\n";
--- stdout
u
--- stderr
Test on unopened file <NOPE> at -e line 1.

=== -T on a missing file is undefined and fills the cache
--- e
print defined(-T "missing") ? "d" : "u", defined(-e _) ? "d" : "u", "\n";
--- stdout
uu
