# POSIX constants: the lookup's outcome in $!, computed names, and the
# module's constant subs.

=== a fixed value leaves $! at 0
--- e
use POSIX ();
$! = 5;
my $v = POSIX::constant("O_CREAT", 0);
printf "%d %d\n", $v, $! + 0;
printf "%d %d\n", POSIX::constant("SIGTERM", 0), $! + 0;
printf "%d %d\n", POSIX::constant("EINTR", 0), $! + 0;
--- stdout
64 0
15 0
4 0

=== computed names apply the macro to the argument and set $! to try again
--- e
use POSIX ();
my $dir = 0x41ed;
printf "%d %d\n", POSIX::constant("S_ISDIR", $dir), $! + 0;
printf "%d %d\n", POSIX::constant("S_ISREG", $dir), $! + 0;
printf "%d\n", POSIX::constant("S_ISREG", 0x81a4);
printf "%d %d %d\n", POSIX::constant("S_ISFIFO", 0x1000), POSIX::constant("S_ISCHR", 0x2000), POSIX::constant("S_ISBLK", 0x6000);
--- stdout
1 11
0 11
1
1 1 1

=== wait-status names follow the platform's layout
--- e
use POSIX ();
my $st = 0x0203;
print join(" ", map { POSIX::constant($_, $st) } qw(WEXITSTATUS WTERMSIG WIFEXITED WIFSIGNALED)), "\n";
print join(" ", map { POSIX::constant($_, 3 << 8) } qw(WEXITSTATUS WIFEXITED WIFSIGNALED)), "\n";
print join(" ", map { POSIX::constant($_, 0x137f) } qw(WIFSTOPPED WSTOPSIG)), "\n";
--- stdout
2 3 0 1
3 1 0
1 19

=== a known name the platform lacks gives 0 with no such entry
--- e
use POSIX ();
for my $n (qw(EPROCLIM ARG_MAX CLK_TCK OPEN_MAX)) {
    printf "%s %d %d\n", $n, POSIX::constant($n, 0), $! + 0;
}
--- stdout
EPROCLIM 0 2
ARG_MAX 0 2
CLK_TCK 0 2
OPEN_MAX 0 2

=== names the table does not hold give 0 with invalid argument
--- e
use POSIX ();
for my $n ("O_BOGUS", "", "o_creat", "SIGFOO", "EZZZ", "_SC_NONE", "9X", "O_CREAT\0junk") {
    my $v = POSIX::constant($n, 0);
    printf "%d %d\n", $v, $! + 0;
}
--- stdout
0 22
0 22
0 22
0 22
0 22
0 22
0 22
64 0

=== pointer-valued and floating-point constants
--- e
use POSIX ();
print join(" ", map { POSIX::constant($_, 0) } qw(SIG_DFL SIG_IGN SIG_ERR NULL EOF)), "\n";
print POSIX::constant("DBL_MANT_DIG", 0), " ", POSIX::constant("FLT_RADIX", 0), "\n";
print POSIX::constant("HUGE_VAL", 0) > 1e308 ? "inf\n" : "finite\n";
print POSIX::constant("DBL_EPSILON", 0) == 2 ** -52 ? "eps ok\n" : "eps bad\n";
--- stdout
0 1 -1 0 -1
53 2
inf
eps ok

=== the constant entry checks its argument count
--- e
use POSIX ();
eval { POSIX::constant("O_CREAT") };
print $@;
eval { POSIX::constant("O_CREAT", 0, 1) };
print $@;
--- stdout
Usage: POSIX::constant(name,arg) at -e line 2.
Usage: POSIX::constant(name,arg) at -e line 4.

=== the module makes constant subs and exports them
--- e
use POSIX;
print O_RDWR, " ", SEEK_END, " ", EXIT_FAILURE, " ", LC_ALL, " ", WNOHANG, "\n";
print WEXITSTATUS(5 << 8), " ", S_ISDIR(0x4000) ? "dir" : "not", "\n";
print defined(&POSIX::EPROCLIM) ? "defined\n" : "absent\n";
--- stdout
2 2 1 6 1
5 dir
absent

=== the module's constant subs leave $! alone
--- e
require POSIX;
$! = 9;
my $x = POSIX::S_ISREG(0x8000) + POSIX::O_CREAT() - 64;
printf "%d %d\n", $x, $! + 0;
--- stdout
1 9
