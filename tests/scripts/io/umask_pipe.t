# umask, pipe and fileno.

=== umask sets the mask and gives the previous one
--- e
umask 022;
printf "%03o\n", umask;
$old = umask 077; printf "%03o %03o\n", $old, umask;
open F, ">f"; close F; printf "%03o\n", (stat "f")[2] & 0777;
--- stdout
022
022 077
600

=== umask without an operand leaves the mask as it is
--- e
umask 027; umask; umask; printf "%03o\n", umask;
--- stdout
027

=== pipe with fork: the child writes, the parent reads
--- e
pipe(R, W) or die "pipe: $!";
if (!($pid = fork)) { close R; print W "line $_\n" for 1 .. 3; close W; exit 3 }
close W;
print while <R>;
waitpid($pid, 0); print "status ", $? >> 8, "\n";
--- stdout
line 1
line 2
line 3
status 3

=== pipe ends have descriptors; reading after the writer closes gives eof
--- e
pipe(R, W) or die;
print fileno(R) >= 3 && fileno(W) > fileno(R) ? "fds\n" : "bad\n";
syswrite(W, "ab", 2); close W;
print sysread(R, $b, 10), " $b\n";
print sysread(R, $b, 10), "\n";
print eof(R) ? "eof\n" : "more\n";
--- stdout
fds
2 ab
0
eof

=== pipe on handles that are open closes them first
--- file f
x
--- e
open R, "f"; open W, ">g";
pipe(R, W) or die;
print W "new\n"; close W; print scalar(<R>);
--- stdout
new

=== fileno of standard handles and of an unopened one
--- e
print fileno(STDIN), fileno(STDOUT), fileno(STDERR), "\n";
print defined(fileno(NOPE)) ? "def\n" : "undef\n";
--- stdout
012
undef
