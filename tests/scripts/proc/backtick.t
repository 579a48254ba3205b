# Back-quotes: the output of a command as one string or as lines.

=== scalar context gives the whole output
--- e
$x = `printf 'a\nb\n'`; print "[$x]\n";
--- stdout
[a
b
]

=== list context gives one item per line
--- e
@x = `printf 'one\ntwo\nthree'`; print scalar(@x), ":", join("|", @x), "\n";
--- stdout
3:one
|two
|three

=== void context drops the output but sets the status
--- e
`echo hidden; exit 3`; print $? >> 8, "\n";
--- stdout
3

=== the status of a command that succeeded is 0
--- e
$x = `true`; print "[$x] $?\n";
--- stdout
[] 0

=== a missing program gives status 256 from the child
--- e
$x = `tarn_no_such_program_xyz`; print defined($x) ? "def" : "undef", " $?\n";
--- stdout
def 256

=== a missing program warns under -w
--- switches
-w
--- e
print `tarn_no_such_program_xyz`; print "$?\n";
--- stdout
256
--- stderr
Can't exec "tarn_no_such_program_xyz": No such file or directory at -e line 1.

=== a command with metacharacters runs through the shell
--- e
print `echo a* ; echo b`;
--- file abc
x
--- stdout
abc
b

=== a simple command runs directly and keeps its spaces apart
--- e
print `printf %s-%s x y`, "\n";
--- stdout
x-y

=== a final newline of the command is dropped
--- e
print `echo one\n`;
--- stdout
one

=== a leading environment assignment goes to the shell
--- e
print `TARN_X=42 sh -c 'echo \$TARN_X'`;
--- stdout
42

=== a file that is not an executable format is retried by the shell
--- file script.sh exec
echo from the shell
--- e
print `./script.sh`;
--- stdout
from the shell

=== the record separator splits the lines of list context
--- e
$/ = ":"; @x = `printf 'a:b:c'`; print join("|", @x), "\n";
--- stdout
a:|b:|c

=== output written before back-quotes is not repeated by the child
--- e
print "first "; $x = `echo second`; print $x;
--- stdout
first second

=== a child sees an assigned environment element
--- e
$ENV{TARN_TEST_B} = "beta"; print `echo "[\$TARN_TEST_B]"`;
--- stdout
[beta]

=== taint mode refuses a tainted command
--- switches
-T
--- e
$x = `echo $ARGV[0]`; print "not reached\n";
--- args
hi
--- stderr
Insecure dependency in `` while running with -T switch at -e line 1.
--- status 255

=== taint mode refuses a command while the path is tainted
--- switches
-T
--- e
$x = `echo hi`; print "not reached\n";
--- stderr
Insecure $ENV{PATH} while running with -T switch at -e line 1.
--- status 255

=== taint mode runs a clean command with a clean path and taints its output
--- switches
-T
--- e
$ENV{PATH} = "/bin:/usr/bin"; $x = `echo hi`; print $x; eval { kill 0, $x }; print $@ ? "tainted\n" : "clean\n";
--- stdout
hi
tainted

=== a signal caught while reading the output runs its handler
--- e
$SIG{ALRM} = sub { print "alarm\n" }; alarm 1; $x = `sleep 2; echo done`; print $x, "$?\n";
--- stdout
alarm
done
0
--- timeout 20

=== a signal caught while waiting for the child runs its handler
--- e
$SIG{ALRM} = sub { print "alarm\n" }; alarm 1; open(P, "sleep 2|"); close(P); print "$?\n";
--- stdout
alarm
0
--- timeout 20
