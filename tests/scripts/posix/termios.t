# POSIX::Termios on a pseudo-terminal: getting, changing and setting the
# attributes; checked objects and subscripts.

=== attributes read from a pty survive a set and get round trip
--- e
use POSIX ();
my $fd = POSIX::open("/dev/ptmx", POSIX::O_RDWR() | POSIX::O_NOCTTY());
die "no pty: $!" unless defined $fd;
my $t = POSIX::Termios->new;
print $t->getattr($fd), "\n";
$t->setlflag($t->getlflag & ~POSIX::ECHO());
$t->setcc(POSIX::VMIN(), 3);
$t->setospeed(POSIX::B2400());
$t->setispeed(POSIX::B2400());
print $t->setattr($fd, POSIX::TCSANOW()), "\n";
my $u = POSIX::Termios->new;
$u->getattr($fd);
print $u->getlflag & POSIX::ECHO() ? "echo\n" : "no echo\n";
print $u->getcc(POSIX::VMIN()), "\n";
print $u->getospeed == POSIX::B2400() ? "2400\n" : "other speed\n";
print $u->getispeed == POSIX::B2400() ? "2400\n" : "other speed\n";
my $name = POSIX::ttyname($fd);
print defined $name ? "named\n" : "unnamed\n";
print POSIX::tcdrain($fd), " ", POSIX::tcflush($fd, POSIX::TCIOFLUSH()), "\n";
POSIX::close($fd);
--- stdout
0 but true
0 but true
no echo
3
2400
2400
named
0 but true 0 but true

=== getattr on a descriptor that is no terminal fails with $!
--- e
use POSIX ();
my $t = POSIX::Termios->new;
open(FH, ">plain.txt") or die;
my $r = $t->getattr(fileno(FH));
print defined $r ? "defined" : "undef", " ", $! == POSIX::ENOTTY() ? "ENOTTY" : "$!", "\n";
my $name = POSIX::ttyname(fileno(FH));
print defined $name ? "named\n" : "unnamed\n";
--- stdout
undef ENOTTY
unnamed

=== flags and control characters of a new record
--- e
use POSIX ();
my $t = POSIX::Termios->new;
print $t->getiflag, " ", $t->getcc(0), "\n";
$t->setiflag(0x80000001);
print $t->getiflag, "\n";
$t->setcc(POSIX::NCCS() - 1, 300);
print $t->getcc(POSIX::NCCS() - 1), "\n";
$t->setoflag(5); $t->setcflag(6); $t->setlflag(7);
print $t->getoflag, $t->getcflag, $t->getlflag, "\n";
eval { $t->getcc(POSIX::NCCS()) }; print $@;
eval { $t->getcc(-1) }; print $@;
eval { $t->setcc(32, 1) }; print $@;
--- stdout
0 0
-2147483647
44
567
Bad getcc subscript at -e line 10.
Bad getcc subscript at -e line 11.
Bad setcc subscript at -e line 12.

=== anything but a Termios object is refused
--- e
use POSIX ();
my $n = 7;
for my $bad ("x", POSIX::SigSet->new, bless(\$n, "POSIX::Termios")) {
    eval { POSIX::Termios::getiflag($bad) };
    print $@;
}
my $t = POSIX::Termios->new;
$t->DESTROY;
eval { $t->getattr(0) }; print $@;
eval { POSIX::Termios::DESTROY(1) }; print $@;
--- stdout
termios_ref is not of type POSIX::Termios at -e line 4.
termios_ref is not of type POSIX::Termios at -e line 4.
termios_ref is not a valid POSIX::Termios object at -e line 4.
termios_ref is not a valid POSIX::Termios object at -e line 9.
termios_ref is not a reference at -e line 10.

=== the Termios methods check their argument counts
--- e
use POSIX ();
my $t = POSIX::Termios->new;
eval { $t->getattr(0, 1) }; print $@;
eval { $t->setattr(0, 0, 1) }; print $@;
eval { $t->getispeed(1) }; print $@;
eval { $t->setospeed() }; print $@;
eval { $t->setiflag() }; print $@;
eval { $t->setlflag(1, 2) }; print $@;
eval { $t->getcc() }; print $@;
eval { $t->setcc(1) }; print $@;
eval { POSIX::Termios::DESTROY() }; print $@;
--- stdout
Usage: POSIX::Termios::getattr(termios_ref, fd = 0) at -e line 3.
Usage: POSIX::Termios::setattr(termios_ref, fd = 0, optional_actions = 0) at -e line 4.
Usage: POSIX::Termios::getispeed(termios_ref) at -e line 5.
Usage: POSIX::Termios::setospeed(termios_ref, speed) at -e line 6.
Usage: POSIX::Termios::setiflag(termios_ref, iflag) at -e line 7.
Usage: POSIX::Termios::setlflag(termios_ref, lflag) at -e line 8.
Usage: POSIX::Termios::getcc(termios_ref, ccix) at -e line 9.
Usage: POSIX::Termios::setcc(termios_ref, ccix, cc) at -e line 10.
Usage: POSIX::Termios::DESTROY(termios_ref) at -e line 11.

=== line control on a pty, and its failure on a plain file
--- e
use POSIX ();
my $fd = POSIX::open("/dev/ptmx", POSIX::O_RDWR() | POSIX::O_NOCTTY());
print POSIX::tcflow($fd, POSIX::TCOOFF()), " ", POSIX::tcflow($fd, POSIX::TCOON()), "\n";
print POSIX::tcsendbreak($fd, 0), " ", POSIX::tcflush($fd, POSIX::TCIFLUSH()), "\n";
POSIX::close($fd);
my $plain = POSIX::open("plain", POSIX::O_WRONLY() | POSIX::O_CREAT(), 0600);
sub show { print defined $_[0] ? "defined" : "undef", " ", $! == POSIX::ENOTTY() ? "ENOTTY" : "$!", "\n" }
$! = 0; show(POSIX::tcflow($plain, POSIX::TCOON()));
$! = 0; show(POSIX::tcsendbreak($plain, 0));
$! = 0; show(POSIX::tcdrain($plain));
--- stdout
0 but true 0 but true
0 but true 0 but true
undef ENOTTY
undef ENOTTY
undef ENOTTY
