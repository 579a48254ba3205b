# stat and lstat: the thirteen items, the scalar answer, the cache and _.

=== stat in list context gives thirteen items, the last two empty
--- file f
abcde
--- e
my @s = stat "f"; print scalar(@s), "|$s[7]|$s[11]|$s[12]|", $s[2] & 0xF000, "\n";
--- stdout
13|6|||32768

=== stat of a missing file gives the empty list
--- e
my @s = stat "missing"; print scalar(@s), "\n";
--- stdout
0

=== stat in scalar context tells success
--- file f
x
--- e
print scalar(stat "f") ? "yes" : "no", "|", (scalar(stat "missing") eq "") ? "empty" : "other", "\n";
--- stdout
yes|empty

=== stat with no operand uses the topic
--- e
$_ = "/"; my @s = stat; print scalar(@s), "\n";
--- stdout
13

=== stat of _ reuses the cached record
--- file f
hello
--- e
stat "f"; my @s = stat _; print "$s[7]\n"; stat "missing"; @s = stat _; print scalar(@s), "\n";
--- stdout
6
0

=== stat on an open handle uses its descriptor
--- file f
12345678
--- e
open(F, "f") or die; my @s = stat F; print "$s[7]\n"; print -s _, "\n";
--- stdout
9
9

=== stat on a handle that is not open fails without a warning
--- e
$^W = 1; my @s = stat NOPE; print scalar(@s), "\n";
--- stdout
0

=== lstat of a symbolic link leaves -l _ true
--- e
lstat "/proc/self/exe"; print -l _ ? "link" : "no", "\n";
--- stdout
link

=== -l _ after a stat dies
--- e
stat "/"; -l _;
--- stderr
The stat preceding -l _ wasn't an lstat at -e line 1.
--- status 255

=== -l on a handle dies
--- e
-l STDIN;
--- stderr
You can't use -l on a filehandle at -e line 1.
--- status 255

=== a failed stat of a name with a newline warns
--- switches
-w
--- e
my @s = stat "no\nsuch"; print scalar(@s), "\n";
--- stdout
0
--- stderr
Unsuccessful stat on filename containing newline at -e line 1.
