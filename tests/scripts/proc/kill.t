# kill over a list of process ids: the number signalled.

=== signal 0 counts the live processes only
--- e
print kill(0, $$, 999999), "\n";
--- stdout
1

=== a name with or without SIG sends the same signal
--- e
for $name ("TERM", "SIGTERM") { $pid = fork; if (!$pid) { sleep 10; exit 0; } print kill($name, $pid); waitpid($pid, 0); print " ", $? & 127, "\n"; }
--- stdout
1 15
1 15

=== an unknown signal name dies without its prefix
--- e
kill("SIGFOO", $$); print "not reached\n";
--- stdout
--- stderr
Unrecognized signal name "FOO" at -e line 1.
--- status 255

=== no operands give 0
--- e
print kill(), "|\n";
--- stdout
0|

=== taint mode refuses a tainted process id
--- switches
-T
--- e
print kill(0, $ARGV[0]), "\n";
--- args
1
--- stderr
Insecure dependency in kill while running with -T switch at -e line 1.
--- status 255

=== with -U a tainted operand only warns and nothing is signalled
--- switches
-T
-U
-w
--- e
print kill(0, $ARGV[0]), "\n";
--- args
1
--- stdout
0
--- stderr
Insecure dependency in kill while running with -T switch at -e line 1.
