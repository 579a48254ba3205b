# POSIX::SigSet: building, changing and testing signal sets; checked objects.

=== a set made with signal numbers holds exactly those
--- e
use POSIX ();
my $s = POSIX::SigSet->new(2, 15);
print ref($s), "\n";
print join(" ", map { $s->ismember($_) } 2, 15, 3), "\n";
my $r = $s->delset(2);
print "$r ", $s->ismember(2), "\n";
print $s->addset(3), " ", $s->ismember(3), "\n";
print $s->emptyset(), " ", $s->ismember(15), "\n";
print $s->fillset(), " ", $s->ismember(9), $s->ismember(1), "\n";
--- stdout
POSIX::SigSet
1 1 0
0 but true 0
0 but true 1
0 but true 0
0 but true 11

=== new works with no arguments and always makes a POSIX::SigSet
--- e
use POSIX ();
my $s = POSIX::SigSet::new();
print ref($s), " ", $s->ismember(1), "\n";
my $t = POSIX::SigSet::new("Other::Class", 1);
print ref($t), " ", $t->ismember(1), "\n";
--- stdout
POSIX::SigSet 0
POSIX::SigSet 1

=== a bad signal number fails with invalid argument
--- e
use POSIX ();
my $s = POSIX::SigSet->new(99999);
my $r = $s->addset(-1);
print defined $r ? "defined" : "undef", " ", $! + 0, "\n";
print $s->ismember(99999), "\n";
--- stdout
undef 22
-1

=== anything but a set object is refused
--- e
use POSIX ();
for my $bad ("plain", {}, [], POSIX::Termios->new, 1) {
    eval { POSIX::SigSet::addset($bad, 1) };
    print $@;
}
--- stdout
sigset is not of type POSIX::SigSet at -e line 3.
sigset is not of type POSIX::SigSet at -e line 3.
sigset is not of type POSIX::SigSet at -e line 3.
sigset is not of type POSIX::SigSet at -e line 3.
sigset is not of type POSIX::SigSet at -e line 3.

=== a forged or freed object never reaches the set
--- e
use POSIX ();
my $n = 12345;
my $forged = bless \$n, "POSIX::SigSet";
eval { $forged->addset(1) };
print $@;
my $s = POSIX::SigSet->new(1);
my $copy = $s;
$s->DESTROY;
eval { $copy->ismember(1) };
print $@;
eval { POSIX::SigSet::DESTROY("x") };
print $@;
eval { POSIX::SigSet::DESTROY() };
print $@;
--- stdout
sigset is not a valid POSIX::SigSet object at -e line 4.
sigset is not a valid POSIX::SigSet object at -e line 9.
sigset is not a reference at -e line 11.
Usage: POSIX::SigSet::DESTROY(sigset) at -e line 13.

=== a derived class's object is accepted by the methods
--- e
use POSIX ();
@My::Set::ISA = ("POSIX::SigSet");
my $s = POSIX::SigSet->new(5);
bless $s, "My::Set";
print $s->ismember(5), " ", $s->addset(6), " ", $s->ismember(6), "\n";
--- stdout
1 0 but true 1

=== the set methods check their argument counts
--- e
use POSIX ();
my $s = POSIX::SigSet->new;
eval { $s->addset() }; print $@;
eval { $s->delset(1, 2) }; print $@;
eval { POSIX::SigSet::emptyset() }; print $@;
eval { $s->fillset(1) }; print $@;
eval { $s->ismember() }; print $@;
--- stdout
Usage: POSIX::SigSet::addset(sigset, sig) at -e line 3.
Usage: POSIX::SigSet::delset(sigset, sig) at -e line 4.
Usage: POSIX::SigSet::emptyset(sigset) at -e line 5.
Usage: POSIX::SigSet::fillset(sigset) at -e line 6.
Usage: POSIX::SigSet::ismember(sigset, sig) at -e line 7.
