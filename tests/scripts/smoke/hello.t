# The interpreter starts, runs a one-line program and exits cleanly.

=== print from -e
--- e
print "hello, world\n"
--- stdout
hello, world
