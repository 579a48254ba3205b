# glob and <PATTERN>: expanded in process, never by a shell.

=== glob in list context, sorted, with * ? and brackets
--- file t/a.c
--- file t/b.c
--- file t/ab.c
--- file t/x.h
--- e
print join(" ", glob("t/*.c")), "\n";
print join(" ", glob("t/?.c")), "\n";
print join(" ", glob("t/[ax]*")), "\n";
print join(" ", <t/*.h>), "\n";
--- stdout
t/a.c t/ab.c t/b.c
t/a.c t/b.c
t/a.c t/ab.c t/x.h
t/x.h

=== several words and braces, nested too
--- file n/ab
--- file n/ac
--- file n/d
--- file t/a.c
--- file t/x.h
--- file t/sub/y.c
--- e
@a = glob("t/*.h t/sub/*"); print "@a\n";
@b = glob("t/{x,a}.*"); print "@b\n";
@c = glob("{one,two}"); print "@c\n";
@d = glob("n/{a{b,c},d} {x} {}"); print "@d\n";
--- stdout
t/x.h t/sub/y.c
t/x.h t/a.c
one two
n/ab n/ac n/d

=== a pattern that matches nothing gives nothing; a plain word is itself
--- e
@a = glob("nomatch*"); print scalar(@a), "\n";
@b = glob("plain"); print "@b\n";
--- stdout
0
plain

=== a tilde is the home directory
--- env
HOME=/home/someone
--- e
print join(" ", glob("~")), " ", join(" ", glob("~/x")), "\n";
print join(" ", glob("~root ~root/y ~no_such_user_here")), "\n";
--- stdout
/home/someone /home/someone/x
/root /root/y

=== scalar context iterates over the names, then gives undef once
--- file d/1
--- file d/2
--- e
while (defined($f = glob("d/*"))) { print "$f\n" }
while ($f = <d/*>) { print "again $f\n" }
--- stdout
d/1
d/2
again d/1
again d/2

=== shell characters in a pattern are never run
--- e
@a = glob("x;touch made"); print scalar(@a), "\n";
@b = glob("\$(touch made2)"); print scalar(@b), "\n";
print -e "made" || -e "made2" ? "ran\n" : "not run\n";
--- stdout
1
0
not run

=== a name with blanks comes back whole
--- e
open F, ">with space.txt"; close F;
print join("|", glob("with*")), "\n";
--- stdout
with space.txt

=== glob of $_ by default
--- file a.c
--- e
$_ = "*.c"; print glob, "\n";
--- stdout
a.c
