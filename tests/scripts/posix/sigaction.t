# sigaction with POSIX::SigAction hashes, and the process's signal mask.

=== a handler installed by sigaction runs when the signal arrives
--- e
use POSIX ();
sub got { print "got $_[0]\n" }
my $act = POSIX::SigAction->new("main::got", POSIX::SigSet->new, 0);
my $old = POSIX::SigAction->new;
my $r = POSIX::sigaction(POSIX::SIGUSR1(), $act, $old);
print "$r\n";
print "$SIG{USR1}\n";
print "$old->{HANDLER} ", ref($old->{MASK}), " $old->{FLAGS}\n";
kill "USR1", $$;
print "after\n";
--- stdout
0 but true
main::got
DEFAULT POSIX::SigSet 0
got USR1
after

=== the old action reports the handler, mask and flags in force
--- e
use POSIX ();
sub h1 { print "h1\n" }
my $mask = POSIX::SigSet->new(POSIX::SIGINT());
POSIX::sigaction(POSIX::SIGUSR2(), POSIX::SigAction->new("main::h1", $mask, POSIX::SA_RESTART()));
my $old = POSIX::SigAction->new;
$old->{MASK} = POSIX::SigSet->new;
my $keep = $old->{MASK};
POSIX::sigaction(POSIX::SIGUSR2(), POSIX::SigAction->new("IGNORE"), $old);
print "$old->{HANDLER} ", $old->{FLAGS} == POSIX::SA_RESTART() ? "restart" : "flags $old->{FLAGS}", "\n";
print $old->{MASK} == $keep ? "same set\n" : "new set\n";
print $old->{MASK}->ismember(POSIX::SIGINT()), $old->{MASK}->ismember(POSIX::SIGHUP()), "\n";
print "$SIG{USR2}\n";
kill "USR2", $$;
print "ignored\n";
--- stdout
main::h1 restart
same set
10
IGNORE
ignored

=== DEFAULT installs the system's default action
--- e
use POSIX ();
$| = 1;
sub h { print "caught\n" }
POSIX::sigaction(POSIX::SIGTERM(), POSIX::SigAction->new("main::h"));
kill "TERM", $$;
POSIX::sigaction(POSIX::SIGTERM(), POSIX::SigAction->new("DEFAULT"));
kill "TERM", $$;
sleep 1;
print "still here\n";
--- stdout
caught
--- status signal TERM

=== an action without a HANDLER dies and changes nothing native
--- e
use POSIX ();
sub h { print "caught $_[0]\n" }
POSIX::sigaction(POSIX::SIGUSR1(), POSIX::SigAction->new("main::h"));
my $bad = bless {}, "POSIX::SigAction";
my $old = POSIX::SigAction->new;
eval { POSIX::sigaction(POSIX::SIGUSR1(), $bad, $old) };
print $@;
print "$old->{HANDLER}\n";
kill "USR1", $$;
--- stdout
Can't supply an action without a HANDLER at -e line 6.
main::h
caught USR1

=== the action objects must be exactly POSIX::SigAction
--- e
use POSIX ();
@My::Act::ISA = ("POSIX::SigAction");
my $derived = bless { HANDLER => "IGNORE" }, "My::Act";
eval { POSIX::sigaction(1, $derived) }; print $@;
eval { POSIX::sigaction(1, { HANDLER => "IGNORE" }) }; print $@;
eval { POSIX::sigaction(1, POSIX::SigAction->new("IGNORE"), "x") }; print $@;
eval { POSIX::sigaction(1) }; print $@;
--- stdout
action is not of type POSIX::SigAction at -e line 4.
action is not of type POSIX::SigAction at -e line 5.
oldaction is not of type POSIX::SigAction at -e line 6.
Usage: POSIX::sigaction(sig, action, oldaction = 0) at -e line 7.

=== a signal number without a name is refused before %SIG changes
--- e
use POSIX ();
my $r = POSIX::sigaction(0, POSIX::SigAction->new("IGNORE"));
print defined $r ? "defined" : "undef", " ", $! + 0, "\n";
$r = POSIX::sigaction(100000, POSIX::SigAction->new("IGNORE"));
print defined $r ? "defined" : "undef", " ", $! + 0, "\n";
--- stdout
undef 22
undef 22

=== a blocked signal is pending until it is unblocked
--- e
use POSIX ();
$SIG{USR1} = sub { print "handled\n" };
my $set = POSIX::SigSet->new(POSIX::SIGUSR1());
my $old = POSIX::SigSet->new;
print POSIX::sigprocmask(POSIX::SIG_BLOCK(), $set, $old), " ", $old->ismember(POSIX::SIGUSR1()), "\n";
kill "USR1", $$;
print "blocked\n";
my $pending = POSIX::SigSet->new;
print POSIX::sigpending($pending), " ", $pending->ismember(POSIX::SIGUSR1()), "\n";
POSIX::sigprocmask(POSIX::SIG_UNBLOCK(), $set);
print "done\n";
--- stdout
0 but true 0
blocked
0 but true 1
handled
done

=== sigsuspend returns after the handler has run
--- e
use POSIX ();
$SIG{ALRM} = sub { print "alarm\n" };
my $block = POSIX::SigSet->new(POSIX::SIGALRM());
POSIX::sigprocmask(POSIX::SIG_BLOCK(), $block);
alarm 1;
my $r = POSIX::sigsuspend(POSIX::SigSet->new);
print defined $r ? "defined" : "undef", " ", ($! == POSIX::EINTR()) ? "EINTR" : "other", "\n";
--- stdout
alarm
undef EINTR

=== the mask calls refuse other objects and check counts
--- e
use POSIX ();
eval { POSIX::sigprocmask(0, "x") }; print $@;
eval { POSIX::sigprocmask(0, POSIX::SigSet->new, []) }; print $@;
eval { POSIX::sigpending(1) }; print $@;
eval { POSIX::sigsuspend({}) }; print $@;
eval { POSIX::sigprocmask(0) }; print $@;
eval { POSIX::sigpending() }; print $@;
eval { POSIX::sigsuspend() }; print $@;
--- stdout
sigset is not of type POSIX::SigSet at -e line 2.
oldsigset is not of type POSIX::SigSet at -e line 3.
sigset is not of type POSIX::SigSet at -e line 4.
signal_mask is not of type POSIX::SigSet at -e line 5.
Usage: POSIX::sigprocmask(how, sigset, oldsigset = 0) at -e line 6.
Usage: POSIX::sigpending(sigset) at -e line 7.
Usage: POSIX::sigsuspend(signal_mask) at -e line 8.
