# sysopen, sysread, read, syswrite, sysseek, eof, truncate, fcntl, ioctl and
# flock. Open flags are Linux's: 0 read-only, 1 write-only, 2 read-write,
# 0100 create, 01000 truncate, 02000 append, 0200 exclusive.

=== sysopen with read-only, create and exclusive flags
--- file f.txt
abc
--- e
umask 022;
print sysopen(F, "f.txt", 0) ? "r ok\n" : "r no\n";
print sysopen(N, "new.txt", 01|0100, 0640) ? "c ok\n" : "c no\n"; close N;
printf "%o\n", (stat "new.txt")[2] & 0777;
print defined(sysopen(X, "new.txt", 01|0100|0200)) ? "x ok\n" : "x no: $!\n";
print defined(sysopen(M, "missing", 0)) ? "m ok\n" : "m no: $!\n";
sysopen(D, "d.txt", 01|0100) or die; close D; printf "%o\n", (stat "d.txt")[2] & 0777;
--- stdout
r ok
c ok
640
x no: File exists
m no: No such file or directory
644

=== sysread with an offset past the end pads with NUL bytes
--- file f.txt
hello
--- e
sysopen(F, "f.txt", 0) or die;
$b = "ab"; $n = sysread(F, $b, 3, 5);
print "$n ", join(",", map ord, split //, $b), "\n";
--- stdout
3 97,98,0,0,0,104,101,108

=== sysread with a negative offset counts from the end of the buffer
--- file f.txt
XYZ
--- e
sysopen(F, "f.txt", 0) or die;
$b = "12345"; print sysread(F, $b, 2, -1), " $b\n";
$b = "12345"; eval { sysread(F, $b, 2, -6) }; print $@;
eval { sysread(F, $b, -1) }; print $@;
--- stdout
2 1234XY
Offset outside string at -e line 3.
Negative length at -e line 4.

=== sysread replaces the buffer, and at the end gives 0 and cuts the buffer
--- file f.txt
abcdef
--- e
open F, "f.txt" or die;
$b = 42; print sysread(F, $b, 4), " [$b]\n";
print sysread(F, $b, 10, 2), " [$b]\n";
print sysread(F, $b, 10, 1), " [$b]\n";
print sysread(F, $b, 10), " [$b]\n";
$u = undef; print sysread(F, $u, 5), " [", defined $u ? $u : "undef", "]\n";
--- stdout
4 [abcd]
3 [abef
]
0 [a]
0 []
0 []

=== read is buffered, mixes with line input, and stops at end of file
--- file f.txt
line one
rest
--- e
open F, "f.txt" or die;
$l = <F>; print "line: $l";
print read(F, $b, 2), " [$b]\n";
print read(F, $b, 100, 2), " [$b]";
print read(F, $b, 100, 1), " [$b]\n";
print eof(F) ? "eof\n" : "more\n";
--- stdout
line: line one
2 [re]
3 [rest
]0 [r]
eof

=== reading an unopened handle gives undef
--- e
$b = "x"; $r = sysread(NOPE, $b, 1); print defined $r ? "def" : "undef", " [$b]\n";
$r = read(NOPE, $b, 1); print defined $r ? "def" : "undef", "\n";
--- stdout
undef [x]
undef

=== syswrite with lengths and offsets
--- e
sysopen(W, "o.txt", 01|0100|01000) or die;
print syswrite(W, "abcdef", 3, 2), "\n";
print syswrite(W, "xyz", 10, -1), "\n";
print syswrite(W, "12", 10), "\n";
print syswrite(W, "", 0, 0), "\n";
print syswrite(W, "abc", 5, 1), "\n";
for ([3, 3], [1, 4], [1, -4]) {
  eval { syswrite(W, "abc", $_->[0], $_->[1]) }; print $@;
}
eval { syswrite(W, "", 1, 1) }; print $@;
eval { syswrite(W, "abc", -1) }; print $@;
close W; open R, "o.txt"; print <R>, "\n";
--- stdout
3
1
2
0
2
Offset outside string at -e line 8.
Offset outside string at -e line 8.
Offset outside string at -e line 8.
Offset outside string at -e line 10.
Negative length at -e line 11.
cdez12bc

=== syswrite on a closed handle warns under -w and gives undef
--- switches
-w
--- e
open W, ">o.txt"; close W;
$r = syswrite(W, "x", 1); print defined $r ? "def\n" : "undef\n";
--- stdout
undef
--- stderr
Syswrite on closed filehandle at -e line 2.

=== sysseek to 0 is 0 but true, other positions are numbers
--- file f.txt
0123456789
--- e
open F, "f.txt" or die;
$p = sysseek(F, 0, 0); print "[$p] ", ($p ? "true" : "false"), " ", $p + 0, "\n";
print sysseek(F, 4, 0), "\n";
sysread(F, $b, 2); print "$b\n";
print sysseek(F, -3, 2), "\n";
print defined(sysseek(F, -100, 0)) ? "def\n" : "undef\n";
--- stdout
[0 but true] true 0
4
45
8
undef

=== eof with no handle read yet is true; tell and seek on a handle
--- file f.txt
abc
--- e
print eof() ? "t\n" : "f\n";
open F, "f.txt"; print eof(F) ? "t" : "f", tell(F), "\n";
seek(F, 2, 0); print tell(F), getc(F), "\n"; $e = eof; print $e ? "t\n" : "f\n";
--- stdout
t
f0
2c
f

=== truncate on names and handles
--- e
open T, ">t.txt"; print T "123456789"; close T;
print truncate("t.txt", 4) ? "ok" : "no", " ", -s "t.txt", "\n";
open T, "+<t.txt"; print truncate(T, 2) ? "ok" : "no"; close T; print " ", -s "t.txt", "\n";
open T, "+<t.txt"; print truncate(\*T, 1) ? "ok" : "no"; close T; print " ", -s "t.txt", "\n";
print truncate("nosuch", 0) ? "ok" : "no: $!", "\n";
print truncate(NOHANDLE, 0) ? "ok" : "no: $!", "\n";
open R, "t.txt"; print truncate(R, 0) ? "ok" : "no: $!", "\n";
--- stdout
ok 4
ok 2
ok 1
no: No such file or directory
no: Bad file descriptor
no: Invalid argument

=== truncate without the right to write fails and leaves the file
--- file f.txt
keep
--- e
chmod 0755, "."; chmod 0644, "f.txt";
if (!fork) {
  ($<, $>) = (65534, 65534);
  print truncate("f.txt", 0) ? "ok\n" : "no: $!\n"; exit 0;
}
wait; print -s "f.txt", "\n";
--- stdout
no: Permission denied
5

=== fcntl results: a value, 0 but true, or undef
--- file f.txt
x
--- e
open F, "f.txt" or die;
# 1 reads the descriptor flags, 2 sets them, 3 reads the status flags
print fcntl(F, 1, 0), "\n";
$r = fcntl(F, 2, 0); print "[$r]\n";
print fcntl(F, 1, 0), "\n";
print fcntl(F, 3, 0) & 3, "\n";
print defined(fcntl(F, 9999, 0)) ? "def\n" : "undef: $!\n";
close F;
print defined(fcntl(F, 1, 0)) ? "def\n" : "undef: $!\n";
--- stdout
1
[0 but true]
0 but true
0
undef: Invalid argument
undef: Bad file descriptor

=== fcntl with a string argument reads a lock record into it
--- file f.txt
x
--- e
open F, "+<f.txt" or die;
# 5 asks which lock would block: none, so the type becomes 2 (unlocked)
$rec = "\1" . "\0" x 31;
$r = fcntl(F, 5, $rec); print "[$r] ", length($rec), " ", ord($rec), "\n";
--- stdout
[0 but true] 256 2

=== ioctl on a file that is not a terminal fails
--- file f.txt
x
--- e
open F, "f.txt" or die;
$b = ""; print defined(ioctl(F, 0x5401, $b)) ? "def\n" : "undef: $!\n";
--- stdout
undef: Inappropriate ioctl for device

=== flock operations and their results
--- file f.txt
x
--- e
open F, "+<f.txt" or die;
print flock(F, 2), flock(F, 8), flock(F, 1), flock(F, 6), "\n";
print flock(F, 4), " ", $! + 0, "\n";
print flock(F, 0), flock(F, 16), "\n";
open R, "f.txt"; print flock(R, 2), " $!\n";
print flock(NOPE, 1), "\n";
--- stdout
1111
0 22
00
0 Bad file descriptor
0

=== a held exclusive lock makes a non-blocking lock fail in another process
--- file f.txt
x
--- e
open F, "+<f.txt" or die; flock(F, 2) or die;
pipe(R, W) or die;
if (!fork) {
  close R; open G, "+<f.txt" or die;
  print W flock(G, 6), " ", flock(G, 5), "\n"; close W; exit 0;
}
close W; print scalar(<R>); wait;
flock(F, 8);
if (!fork) { open G, "+<f.txt"; print flock(G, 6), "\n"; exit 0 }
wait;
--- stdout
0 0
1

=== a caught signal during a blocking sysread runs its handler and the read goes on
--- e
pipe(R, W) or die;
if (!fork) { close R; sleep 2; syswrite(W, "data", 4); exit 0 }
close W;
$SIG{ALRM} = sub { print "alarm\n" };
alarm 1;
$n = sysread(R, $b, 10); print "$n $b\n";
$SIG{ALRM} = sub { print "alarm again\n" };
pipe(R2, W2) or die;
if (!fork) { close R2; sleep 2; print W2 "line\n"; exit 0 }
close W2;
alarm 1;
$n = read(R2, $c, 10); print "$n $c";
wait; wait;
--- stdout
alarm
4 data
alarm again
5 line

=== a handler that dies ends a blocking read
--- e
pipe(R, W) or die;
$SIG{ALRM} = sub { die "timeout\n" };
alarm 1;
eval { sysread(R, $b, 10) }; print "caught $@";
--- stdout
caught timeout

=== read, sysread and syswrite on a tied handle call READ and WRITE
--- e
package H;
sub TIEHANDLE { bless {}, shift }
sub READ { my ($self, undef, $len, $off) = @_; $_[1] = "r" x $len; "read:" . (defined $off ? $off : "-") }
sub WRITE { my ($self, $buf, $len, $off) = @_; print STDOUT "W[$buf,$len,", (defined $off ? $off : "-"), "]\n"; $len }
package main;
tie *FH, 'H';
$r = read(FH, $b, 3); print "$r $b\n";
$r = sysread(FH, $b, 2, 1); print "$r $b\n";
$r = syswrite(FH, "abc", 2); print "$r\n";
$r = syswrite(FH, "abc", 1, 2); print "$r\n";
--- stdout
read:- rrr
read:1 rr
W[abc,2,-]
2
W[abc,1,2]
1
