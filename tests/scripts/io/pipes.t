# Piped opens.

=== an output pipe
--- e
open(P, "|cat") || die; print P "through cat\n"; close(P);
--- stdout
through cat

=== an input pipe returns the child's process id
--- e
$pid = open(P, "echo hi|"); print $pid > 1 ? "pid\n" : "no\n"; print <P>; close(P);
--- stdout
pid
hi

=== closing a pipe whose command failed gives its status
--- e
open(P, "sh -c 'exit 1'|"); @x = <P>; $r = close(P); print $r ? "t" : "f", " $?\n";
--- stdout
f 256

=== a bidirectional pipe warns and opens an output pipe
--- switches
-w
--- e
open(P, "|cat|") || die; print P "out\n"; close(P);
--- stdout
out
--- stderr
Can't do bidirectional pipe at -e line 1.

=== output is flushed before the child starts
--- e
print "before "; open(P, "|cat") || die; print P "child\n"; close(P); print "after\n";
--- stdout
before child
after
