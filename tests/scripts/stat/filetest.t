# The file tests on names, handles and _.

=== -e on a missing file and -f on _ are both undefined
--- e
my @r = (-e "missing", -f _); print scalar(@r), defined($r[0]) ? "d" : "u", defined($r[1]) ? "d" : "u", "\n";
--- stdout
2uu

=== type tests on a file, a directory and a character device
--- file f
x
--- e
print -f "f" ? 1 : 0, -d "f" ? 1 : 0, -d "." ? 1 : 0, -f "." ? 1 : 0, -c "/dev/null" ? 1 : 0, -p "f" ? 1 : 0, -S "f" ? 1 : 0, -b "f" ? 1 : 0, "\n";
--- stdout
10101000

=== -s and -z on an empty and a full file
--- file empty noeol
--- file full
abc
--- e
print "[", -s "empty", "][", -z "empty", "][", -s "full", "][", -z "full", "]\n";
--- stdout
[0][1][4][]

=== -s on a missing file is undefined
--- e
print defined(-s "missing") ? "d" : "u", "\n";
--- stdout
u

=== root may read and write any file and run one with an execute bit
--- file plain
x
--- file tool exec
x
--- e
print -r "plain" ? 1 : 0, -w "plain" ? 1 : 0, -x "plain" ? 1 : 0, -x "tool" ? 1 : 0, -x "." ? 1 : 0, -R "plain" ? 1 : 0, -W "plain" ? 1 : 0, -X "tool" ? 1 : 0, "\n";
--- stdout
11011111

=== -o and -O are true for a file the user made
--- file f
x
--- e
print -o "f" ? 1 : 0, -O "f" ? 1 : 0, "\n";
--- stdout
11

=== -M of a file modified a day before the start is 1
--- file f
x
--- e
$^T = (stat "f")[9] + 86400; print -M "f", "|", -M _, "\n";
--- stdout
1|1

=== -M of a file modified after the start is negative
--- file f
x
--- e
$^T = (stat "f")[9] - 43200; print -M "f", "\n";
--- stdout
-0.5

=== -A and -C count from the start too
--- file f
x
--- e
my @s = stat "f"; $^T = $s[8] + 172800; print -A "f", "|"; $^T = $s[10] + 21600; print -C "f", "\n";
--- stdout
2|0.25

=== a test on an unopened handle warns and is undefined
--- e
$^W = 1; print defined(-e NOPE) ? "d" : "u", "\n";
--- stdout
u
--- stderr
Stat on unopened file <NOPE> at -e line 1.

=== a test on an open handle stats its descriptor
--- file f
abc
--- e
open(F, "f") or die; print -s F, -f _ ? "f" : "-", "\n";
--- stdout
4f

=== -t with a name tests that descriptor, stdin being a file
--- e
print -t "0" ? "tty" : "no", "|", -t STDIN ? "tty" : "no", "|", defined(-t "NOHANDLE") ? "d" : "u", "\n";
--- stdout
no|no|u

=== -t without an operand tests STDIN
--- e
my $t = -t; print $t ? "tty" : "no", "\n";
--- stdout
no

=== failed lstat and open of names with a newline warn
--- e
$^W = 1; my $l = -l "no\nsuch"; my $t = -T "no\nsuch"; print defined($l) ? "d" : "u", defined($t) ? "d" : "u", "\n";
--- stdout
uu
--- stderr
Unsuccessful lstat on filename containing newline at -e line 1.
Unsuccessful open on filename containing newline at -e line 1.

=== a glob value and a reference to a glob name the handle
--- file f
abcdef
--- e
open(F, "f") or die; my $g = \*F; print -s *F, "|", -s $g, "|", (stat $g)[7], "|", -t *STDIN ? 1 : 0, -t \*STDIN ? 1 : 0, "\n";
--- stdout
7|7|7|00

=== a test on a handle after a failed name refills the cache
--- file f
abc
--- e
open(F, "f") or die; -e "missing"; print -e F ? 1 : 0, -f _ ? 1 : 0, "\n";
--- stdout
11
