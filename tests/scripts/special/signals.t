# %SIG: handler names, IGNORE and DEFAULT, the message hooks and the
# dispatch of a signal to a script handler. dump sends SIGABRT to the
# process itself, which gives these cases a signal to receive.

=== a handler name without a package is qualified with main::
--- e
$SIG{INT} = "handler"; print "$SIG{INT}\n"; $SIG{HUP} = "Other::h"; print "$SIG{HUP}\n";
--- stdout
main::handler
Other::h

=== a signal never assigned reads undefined
--- e
print defined($SIG{PIPE}) ? "def\n" : "undef\n";
--- stdout
undef

=== IGNORE reads back as IGNORE
--- e
$SIG{TERM} = "IGNORE"; print "$SIG{TERM}\n";
--- stdout
IGNORE

=== CLD is the same signal as CHLD
--- e
$SIG{CLD} = "reaper"; print "$SIG{CHLD}\n";
--- stdout
main::reaper

=== every signal has an element from the start
--- e
print exists($SIG{INT}) && exists($SIG{USR1}) && exists($SIG{WINCH}) ? "yes\n" : "no\n";
--- stdout
yes

=== ALARM always gives the no-such-signal warning
--- e
$SIG{ALARM} = "x"; print "done\n";
--- stdout
done
--- stderr
No such signal: SIGALARM at -e line 1.

=== another unknown name warns only under -w
--- switches
-w
--- e
$SIG{BOGUS} = "x"; print "done\n";
--- stdout
done
--- stderr
No such signal: SIGBOGUS at -e line 1.

=== an unknown name is silent without -w
--- e
$SIG{BOGUS} = "x"; print "done\n";
--- stdout
done

=== an unknown hook name dies
--- e
eval { $SIG{__FOO__} = "x" }; print $@;
--- stdout
No such hook: __FOO__ at -e line 1.

=== the __WARN__ hook receives the warning
--- e
$SIG{__WARN__} = sub { print "caught: $_[0]" }; warn "careful\n"; print "on\n";
--- stdout
caught: careful
on

=== the __WARN__ hook by name
--- e
sub w { print "named: $_[0]" } $SIG{__WARN__} = "w"; warn "x\n";
--- stdout
named: x

=== the __WARN__ hook set to DEFAULT prints the warning again
--- e
$SIG{__WARN__} = sub { print "hook\n" }; warn "a\n"; $SIG{__WARN__} = "DEFAULT"; warn "b\n";
--- stdout
hook
--- stderr
b

=== the __DIE__ hook sees the message before the eval catches it
--- e
$SIG{__DIE__} = sub { print "dying: $_[0]" }; eval { die "bad\n" }; print "after: ", $@;
--- stdout
dying: bad
after: bad

=== a signal runs the handler with the signal's name
--- e
$SIG{ABRT} = sub { print "got $_[0]\n" }; dump; print "after\n";
--- stdout
got ABRT
after

=== a handler given as a reference to a named sub
--- e
sub h { print "ref $_[0]\n" } $SIG{ABRT} = \&h; dump; print "after\n";
--- stdout
ref ABRT
after

=== a handler given by name
--- e
sub h { print "name $_[0]\n" } $SIG{ABRT} = "h"; dump; print "after\n";
--- stdout
name ABRT
after

=== the handler's one argument is the key's text
--- e
$SIG{ABRT} = sub { print scalar(@_), "[$_[0]]\n" }; dump;
--- stdout
1[ABRT]

=== IGNORE leaves the signal without effect
--- e
$SIG{ABRT} = "IGNORE"; dump; print "alive\n";
--- stdout
alive

=== a handler that dies ends the eval around the interrupted code
--- e
eval { $SIG{ABRT} = sub { die "from handler\n" }; dump; print "not reached\n" }; print "caught: ", $@; print "goes on\n";
--- stdout
caught: from handler
goes on

=== a forgotten handler dies with the no-handler message
--- e
$SIG{ABRT} = sub { print "h\n" }; delete $SIG{ABRT}; eval { dump; print "not reached\n" }; print "caught: ", $@;
--- stdout
caught: Signal SIGABRT received, but no signal handler set.

=== a handler naming a sub that does not exist warns under -w
--- switches
-w
--- e
$SIG{ABRT} = "nosuch"; dump; print "after\n";
--- stdout
after
--- stderr
SIGABRT handler "nosuch" not defined.

=== the handler's changes to globals are seen afterwards
--- e
$n = 0; $SIG{ABRT} = sub { $n++ }; dump; dump; print "$n\n";
--- stdout
2

=== a localized handler gives way to the outer one after the block
--- e
$SIG{ABRT} = sub { print "outer\n" }; { local $SIG{ABRT} = sub { print "inner\n" }; dump; } dump;
--- stdout
inner
outer

=== a localized __WARN__ hook gives way to the outer one after the block
--- e
$SIG{__WARN__} = sub { print "outer: $_[0]" }; { local $SIG{__WARN__} = sub { print "inner: $_[0]" }; warn "a\n"; } warn "b\n";
--- stdout
inner: a
outer: b

=== a handler that dies outside any eval ends the script
--- e
$SIG{ABRT} = sub { die "bye\n" }; dump; print "not reached\n";
--- status 255
--- stderr
bye

=== a handler given as a glob
--- e
sub h { print "glob $_[0]\n" } $SIG{ABRT} = *h; dump; print "after\n";
--- stdout
glob ABRT
after

=== a handler referring to a declared sub without a body warns under -w
--- switches
-w
--- e
sub later; $SIG{ABRT} = \&later; dump; print "after\n";
--- stdout
after
--- stderr
SIGABRT handler "later" not defined.
