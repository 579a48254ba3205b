# Process, file, terminal and configuration wrappers, and the functions
# that are not implemented here.

=== nice and uname die as not implemented, after their count checks
--- e
use POSIX ();
eval { POSIX::nice(1) }; print $@;
eval { POSIX::uname() }; print $@;
eval { POSIX::nice() }; print $@;
eval { POSIX::uname(1) }; print $@;
--- stdout
POSIX::nice not implemented on this architecture at -e line 2.
POSIX::uname not implemented on this architecture at -e line 3.
Usage: POSIX::nice(incr) at -e line 4.
Usage: POSIX::uname() at -e line 5.

=== access and mkfifo on files of the case directory
--- e
use POSIX ();
print POSIX::access("here.txt", POSIX::R_OK()), "\n";
my $r = POSIX::access("absent.txt", POSIX::F_OK());
print defined $r ? "defined" : "undef", " ", $! == POSIX::ENOENT() ? "ENOENT" : "$!", "\n";
print POSIX::mkfifo("fifo", 0600), "\n";
print -p "fifo" ? "fifo\n" : "no fifo\n";
$r = POSIX::mkfifo("fifo", 0600);
print defined $r ? "defined" : "undef", " ", $! == POSIX::EEXIST() ? "EEXIST" : "$!", "\n";
--- file here.txt
x
--- stdout
0 but true
undef ENOENT
0 but true
fifo
undef EEXIST

=== tmpnam gives a fresh name with or without an argument
--- e
use POSIX ();
my $a = POSIX::tmpnam();
my $b = POSIX::tmpnam("ignored");
print $a ne $b ? "distinct\n" : "same\n";
print -e $a || -e $b ? "exists\n" : "free\n";
print $a =~ m{^/} ? "absolute\n" : "relative\n";
--- stdout
distinct
free
absolute

=== configuration queries
--- e
use POSIX ();
print POSIX::sysconf(POSIX::_SC_CLK_TCK()), "\n";
print POSIX::sysconf(POSIX::_SC_OPEN_MAX()) > 0 ? "open max\n" : "none\n";
print POSIX::pathconf(".", POSIX::_PC_NAME_MAX()), "\n";
print POSIX::fpathconf(0, POSIX::_PC_PIPE_BUF()) > 0 ? "pipe buf\n" : "none\n";
my $r = POSIX::sysconf(-1);
print defined $r ? "defined" : "undef", " ", $! == POSIX::EINVAL() ? "EINVAL" : "$!", "\n";
--- stdout
100
open max
255
pipe buf
undef EINVAL

=== process groups and terminal names without a terminal
--- e
use POSIX ();
$| = 1;
if (!fork) { print POSIX::setpgid(0, 0), "\n"; POSIX::_exit(0) }
wait;
my $r = POSIX::tcgetpgrp(0);
print "$r\n";
print defined(POSIX::ttyname(0)) ? "tty\n" : "no tty\n";
print POSIX::ctermid(), "\n";
print defined(POSIX::ctermid(1)) ? "ok\n" : "undef\n";
$r = POSIX::tcsetpgrp(0, $$);
print defined $r ? "defined\n" : "undef\n";
$r = POSIX::tcdrain(0);
print defined $r ? "defined\n" : "undef\n";
--- stdout
0 but true
-1
no tty
/dev/tty
ok
undef
undef

=== setsid makes a new session in a child
--- e
use POSIX ();
my $pid = fork;
if (!$pid) {
    my $sid = POSIX::setsid();
    POSIX::_exit($sid == $$ ? 3 : 4);
}
waitpid($pid, 0);
print $? >> 8, "\n";
--- stdout
3

=== _exit ends at once: no END blocks, no buffered output
--- e
use POSIX ();
END { print "end block\n" }
print "buffered";
POSIX::_exit(7);
--- status 7

=== abort ends with SIGABRT
--- e
use POSIX ();
POSIX::abort();
--- status signal ABRT

=== pause returns after a handler ran
--- e
use POSIX ();
$SIG{ALRM} = sub { print "alarm\n" };
alarm 1;
my $r = POSIX::pause();
print defined $r ? "defined" : "undef", " ", $! == POSIX::EINTR() ? "EINTR" : "$!", "\n";
--- stdout
alarm
undef EINTR

=== the system wrappers check their argument counts
--- e
use POSIX ();
eval { POSIX::_exit() }; print $@;
eval { POSIX::abort(1) }; print $@;
eval { POSIX::setpgid(1) }; print $@;
eval { POSIX::setsid(1) }; print $@;
eval { POSIX::tcgetpgrp() }; print $@;
eval { POSIX::tcsetpgrp(1) }; print $@;
eval { POSIX::pause(1) }; print $@;
eval { POSIX::access(1) }; print $@;
eval { POSIX::mkfifo(1) }; print $@;
eval { POSIX::tmpnam(1, 2) }; print $@;
eval { POSIX::mblen(1) }; print $@;
eval { POSIX::mbstowcs(1, 2) }; print $@;
eval { POSIX::mbtowc(1, 2) }; print $@;
eval { POSIX::wcstombs(1, 2) }; print $@;
eval { POSIX::wctomb(1) }; print $@;
eval { POSIX::tcdrain() }; print $@;
eval { POSIX::tcflow(1) }; print $@;
eval { POSIX::tcflush(1) }; print $@;
eval { POSIX::tcsendbreak(1) }; print $@;
eval { POSIX::ctermid(1, 2) }; print $@;
eval { POSIX::cuserid(1, 2) }; print $@;
eval { POSIX::ttyname() }; print $@;
eval { POSIX::fpathconf(1) }; print $@;
eval { POSIX::pathconf(1) }; print $@;
eval { POSIX::sysconf() }; print $@;
--- stdout
Usage: POSIX::_exit(status) at -e line 2.
Usage: POSIX::abort() at -e line 3.
Usage: POSIX::setpgid(pid, pgid) at -e line 4.
Usage: POSIX::setsid() at -e line 5.
Usage: POSIX::tcgetpgrp(fd) at -e line 6.
Usage: POSIX::tcsetpgrp(fd, pgrp_id) at -e line 7.
Usage: POSIX::pause() at -e line 8.
Usage: POSIX::access(filename, mode) at -e line 9.
Usage: POSIX::mkfifo(filename, mode) at -e line 10.
Usage: POSIX::tmpnam(s = 0) at -e line 11.
Usage: POSIX::mblen(s, n) at -e line 12.
Usage: POSIX::mbstowcs(s, pwcs, n) at -e line 13.
Usage: POSIX::mbtowc(pwc, s, n) at -e line 14.
Usage: POSIX::wcstombs(s, pwcs, n) at -e line 15.
Usage: POSIX::wctomb(s, wchar) at -e line 16.
Usage: POSIX::tcdrain(fd) at -e line 17.
Usage: POSIX::tcflow(fd, action) at -e line 18.
Usage: POSIX::tcflush(fd, queue_selector) at -e line 19.
Usage: POSIX::tcsendbreak(fd, duration) at -e line 20.
Usage: POSIX::ctermid(s = 0) at -e line 21.
Usage: POSIX::cuserid(s = 0) at -e line 22.
Usage: POSIX::ttyname(fd) at -e line 23.
Usage: POSIX::fpathconf(fd, name) at -e line 24.
Usage: POSIX::pathconf(filename, name) at -e line 25.
Usage: POSIX::sysconf(name) at -e line 26.
