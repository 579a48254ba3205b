# BEGIN, INIT and END blocks when the program runs.

=== BEGIN runs as soon as its closing brace is parsed
--- e
print "main\n";
BEGIN { print "begin\n" }
--- stdout
begin
main

=== several BEGIN blocks run in the order they appear
--- e
BEGIN { print "one\n" }
print "main\n";
BEGIN { print "two\n" }
--- stdout
one
two
main

=== END blocks run last-defined first, after the main program
--- e
END { print "first\n" }
END { print "second\n" }
print "main\n";
--- stdout
main
second
first

=== INIT blocks run in order before the main program
--- e
print "main\n";
INIT { print "init 1\n" }
INIT { print "init 2\n" }
BEGIN { print "begin\n" }
--- stdout
begin
init 1
init 2
main

=== a sub defined before a BEGIN block can be called from it
--- e
sub hello { print "hello $_[0]\n" }
BEGIN { hello("early") }
hello("late");
--- stdout
hello early
hello late

=== an assignment to $/ in BEGIN is also the default that later BEGIN blocks see
--- e
BEGIN { $/ = "X" }
BEGIN { print $/ eq "X" ? "kept\n" : "reset\n" }
--- stdout
kept

=== a die in BEGIN stops the compilation
--- e
BEGIN { die "stop\n" }
print "never\n";
--- stderr
stop
BEGIN failed--compilation aborted at -e line 1.
--- status 255
