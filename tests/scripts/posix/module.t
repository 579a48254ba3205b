# The POSIX module: loading, exports and the objects' lifetimes.

=== the default import gives the functions and constants, builtins stay
--- e
use POSIX;
print floor(2.5), " ", ceil(2.5), " ", strftime("%Y", 0, 0, 0, 1, 0, 70), " ", isdigit("42"), "\n";
open(F, ">out.txt") or die "open: $!";
print F "builtin\n";
close(F) or die;
open(F, "out.txt") or die;
my $buf = <F>;
print "$buf", SEEK_SET, " ", INT_MAX, "\n";
--- stdout
2 3 1970 1
builtin
0 2147483647

=== the names that would hide builtins come on request
--- e
use POSIX qw(floor);
print floor(-0.5), "\n";
print defined(&main::strftime) ? "strftime imported\n" : "only floor\n";
use POSIX ();
print defined(&POSIX::write) ? "POSIX::write\n" : "none\n";
--- stdout
-1
only floor
POSIX::write

=== a mismatched version refuses to load
--- e
POSIX::bootstrap("POSIX", "0.5");
--- stderr
POSIX object version 1.02 does not match bootstrap parameter 0.5 at -e line 1.
--- status 255

=== objects are freed with their last reference
--- e
use POSIX ();
for (1 .. 1000) {
    my $s = POSIX::SigSet->new(1);
    my $t = POSIX::Termios->new;
    my $old = POSIX::SigAction->new;
    POSIX::sigaction(POSIX::SIGHUP(), POSIX::SigAction->new("IGNORE"), $old);
}
print "ok\n";
--- stdout
ok
