# system and exec: argument lists, command texts and program blocks.

=== system of a command exiting with 3 returns 768 and sets $?
--- e
$r = system "sh", "-c", "exit 3"; print "$r $?\n";
--- stdout
768 768

=== a command text with shell characters goes through the shell
--- e
$r = system "exit 5;"; print "$r\n"; system "echo one; echo two";
--- stdout
1280
one
two

=== a simple command text runs directly
--- e
$r = system "echo hi there"; print "r=$r\n";
--- stdout
hi there
r=0

=== a command that cannot be run gives 65280
--- e
$r = system "/nonexistent/program"; print "$r $?\n";
--- stdout
65280 65280

=== system with a program block passes the whole list as arguments, even one item
--- e
$r = system { "/bin/echo" } "ignored"; print "r=$r\n";
$r = system { "sh" } "name", "-c", 'echo $0'; print "r=$r\n";
--- stdout

r=0
name
r=0

=== output printed before system comes first
--- e
$| = 0; print "first\n"; system "echo", "second"; print "third\n";
--- stdout
first
second
third

=== a signal ends the command and shows in the status
--- e
$r = system "sh", "-c", 'kill -TERM $$'; print "$r\n";
--- stdout
15

=== an ALRM handler that dies ends the wait of system
--- e
$SIG{ALRM} = sub { die "timeout\n" }; eval { alarm 1; system "sleep", "5"; print "not reached\n" }; print "caught $@";
$SIG{INT} = sub { print "int\n" }; kill 'INT', $$; print "after\n";
--- stdout
caught timeout
int
after

=== exec replaces the process
--- e
exec "echo", "replaced"; print "not reached\n";
--- stdout
replaced

=== exec of a missing program returns false
--- e
$r = exec "/nonexistent/program"; print "r=[$r]\n";
--- stdout
r=[0]

=== exec of a missing program warns under -w
--- switches
-w
--- e
$r = exec "/nonexistent/program"; print "r=[$r]\n";
--- stdout
r=[0]
--- stderr re
Can't exec "/nonexistent/program": No such file or directory{{.*}}

=== under taint mode a tainted program name is refused in every form
--- switches
-T
--- e
$ENV{PATH} = "/bin:/usr/bin"; delete @ENV{qw(IFS CDPATH ENV BASH_ENV)};
system "echo", "clean";
eval { system $ARGV[0] }; print "1: $@";
eval { system $ARGV[0], "x" }; print "2: $@";
eval { system { $ARGV[0] } "a" }; print "3: $@";
eval { exec $ARGV[0], "x" }; print "4: $@";
--- args
echo
--- stdout
clean
1: Insecure dependency in system while running with -T switch at -e line 3.
2: Insecure dependency in system while running with -T switch at -e line 4.
3: Insecure dependency in system while running with -T switch at -e line 5.
4: Insecure dependency in exec while running with -T switch at -e line 6.

=== a die in the child before its exec ends the child, not the parent's script
--- switches
-w
--- e
$SIG{__WARN__} = sub { die "w: @_" }; eval { $r = system "/nonexistent/program" }; print "once $r [$@]\n";
--- stdout
once 65280 []
--- stderr
w: Can't exec "/nonexistent/program": No such file or directory at -e line 1.
