# Piped opens: commands connected by a pipe, and the open of "-".

=== reading from a command
--- e
open(P, "printf 'x\\ny\\n'|") || die "no"; @l = <P>; close(P); print scalar(@l), " $l[1]";
--- stdout
2 y

=== writing to a command
--- e
open(P, "|tr a-z A-Z") || die; print P "shout\n"; close(P); print "done\n";
--- stdout
SHOUT
done

=== closing gives the exit status in $?
--- e
open(P, "sh -c 'exit 2'|"); @x = <P>; $r = close(P); print $r ? "t" : "f", " ", $? >> 8, "\n";
--- stdout
f 2

=== a successful command closes true with status 0
--- e
open(P, "true|"); @x = <P>; $r = close(P); print $r ? "t" : "f", " $?\n";
--- stdout
t 0

=== the open of "-" forks a child that writes to the parent
--- e
$pid = open(P, "-|"); if ($pid) { print "parent got: ", <P>; close(P); } else { print "child\n"; exit 0; }
--- stdout
parent got: child

=== the child of a forking open sees its own process id
--- e
$parent = $$; $pid = open(P, "-|"); if ($pid) { $l = <P>; close(P); print $l eq "$pid\n" ? "ok\n" : "bad $l"; } else { print $$ != $parent ? "$$\n" : "same\n"; exit 0; }
--- stdout
ok

=== the open of "-" for writing feeds the child's input
--- e
$pid = open(P, "|-"); if ($pid) { print P "to child\n"; close(P); print "parent done\n"; } else { $l = <STDIN>; print "child read: $l"; exit 0; }
--- stdout
child read: to child
parent done

=== two pipes open at once close independently
--- e
open(A, "echo a; exit 1|"); open(B, "echo b|"); $b = <B>; close(B); $sb = $?; $a = <A>; close(A); print $a, $b, "$sb ", $? >> 8, "\n";
--- stdout
a
b
0 1
