# fork, wait and waitpid, with the status in $?.

=== the child's exit status reaches the parent through wait
--- e
$pid = fork; if ($pid == 0) { exit 3 } $r = wait; print $r == $pid ? "ok" : "bad $r", " $?\n";
--- stdout
ok 768

=== waitpid for a given child gives its id and status
--- e
$pid = fork; if (!$pid) { exit 0 } $r = waitpid($pid, 0); print $r == $pid ? "ok" : "bad", " $?\n";
--- stdout
ok 0

=== wait with no children gives -1 and sets $? to -1
--- e
$? = 5; $r = wait; print "$r $?\n";
--- stdout
-1 -1

=== waitpid without hanging on a running child gives 0, then a signal shows in $?
--- e
$pid = fork; if (!$pid) { sleep 5; exit 0 } $r = waitpid($pid, 1); print "$r $?\n";
kill 'KILL', $pid; $r = waitpid($pid, 0); print $r == $pid ? "ok" : "bad", " $?\n";
--- stdout
0 -1
ok 9

=== the child sees its own process id in $$ and its parent in getppid
--- e
$parent = $$; $pid = fork;
if (!$pid) { print $$ != $parent ? "new" : "same", " ", getppid() == $parent ? "parent" : "other", "\n"; exit 0 }
waitpid($pid, 0); print $pid > 0 ? "done\n" : "bad\n";
--- stdout
new parent
done

=== output buffered before fork is written once
--- e
$| = 0; print "a"; $pid = fork; if (!$pid) { exit 0 } wait; print "b\n";
--- stdout
ab

=== a signal handler runs while wait blocks, then the wait goes on
--- e
$pid = fork; if (!$pid) { sleep 2; exit 4 }
$SIG{ALRM} = sub { print "alarm\n" }; alarm 1; $r = wait; print $r == $pid ? "ok" : "bad $r", " $?\n";
--- stdout
alarm
ok 1024
