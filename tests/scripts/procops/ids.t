# kill, process groups and the priority ops.

=== kill 0 tests that a process exists
--- e
print kill(0, $$), "\n"; print kill(0, $$, $$), "\n"; print kill(0, 2000000000), "\n";
--- stdout
1
2
0

=== kill sends a signal to a child
--- e
$pid = fork; if (!$pid) { sleep 5; exit 0 } print kill('TERM', $pid), "\n"; waitpid($pid, 0); print $? & 127, "\n";
--- stdout
1
15

=== getpgrp with no operand, 0 or the current process id
--- e
$g = getpgrp; print $g > 0 ? "ok" : "bad", " ", getpgrp(0) == $g ? "ok" : "bad", " ", getpgrp($$) == $g ? "ok" : "bad", "\n";
--- stdout
ok ok ok

=== getpgrp of another process dies, and eval catches it
--- e
eval { getpgrp($$ + 1) }; print $@;
--- stdout
POSIX getpgrp can't take an argument at -e line 1.

=== setpgrp makes a child the leader of its own group
--- e
$pid = fork;
if (!$pid) { $r = setpgrp(0, 0); print "$r ", getpgrp() == $$ ? "leader" : "member", "\n"; exit 0 }
waitpid($pid, 0);
--- stdout
1 leader

=== setpgrp of a process that does not exist fails
--- e
print setpgrp(2000000000, 0), "\n";
--- stdout
0

=== getppid gives the parent's id
--- e
print getppid() > 0 ? "ok\n" : "bad\n";
--- stdout
ok

=== getpriority and setpriority are unimplemented
--- e
eval { getpriority(0, 0) }; print $@; eval { setpriority(0, 0, 1) }; print $@;
--- stdout
The getpriority() function is unimplemented at -e line 1.
The setpriority() function is unimplemented at -e line 1.
