# Cases for the fake interpreter that must each fail in one way.
# The self-test selects them one at a time with -k and reads the report.

=== stdout mismatch
--- e
out first\n
out goodbye\n
--- stdout
first
hello

=== stderr mismatch
--- e
err actual warning\n
--- stderr
expected warning

=== unexpected stderr
--- e
out fine\n
err surprise\n
--- stdout
fine

=== status mismatch
--- e
out done\n
exit 3
--- stdout
done

=== signal instead of exit
--- e
signal TERM

=== timeout
--- e
out started\n
sleep 60
out finished\n
--- timeout 2
--- stdout
started
finished

=== timeout with a child process
--- e
spawn 60
sleep 60
--- timeout 3

=== missing trailing newline
--- e
out hello
--- stdout
hello

=== unwanted trailing newline
--- e
out hello\n
--- stdout noeol
hello

=== regex mismatch
--- e
out header\n
out pid abc\n
--- stdout re
header
pid {{\d+}}

=== regex must match the whole stream
--- e
out value 42\nmore\n
--- stdout re
value {{\d+}}

=== long lines are shortened in the report
--- e
repeat 2000 x
--- stdout
short

=== runaway output is cut off
--- e
repeat 9000000 y
