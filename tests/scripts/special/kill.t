# Signals sent with kill reach the script handlers of %SIG.

=== kill USR1 to the process itself runs the handler
--- e
$SIG{USR1} = sub { print "got $_[0]\n" }; kill 'USR1', $$; print "after\n";
--- stdout
got USR1
after

=== the handler receives the name used as the key, CLD staying CLD
--- e
$SIG{CLD} = sub { print "[$_[0]]\n" }; kill 'CHLD', $$; print "after\n";
--- stdout
[CLD]
after

=== deleting the handler after installing it dies with the no-handler message
--- e
$SIG{INT} = sub { print "h\n" }; delete $SIG{INT}; eval { kill 'INT', $$; print "not reached\n" }; print "caught: ", $@;
--- stdout
caught: Signal SIGINT received, but no signal handler set.

=== a second signal while the first handler runs is handled too
--- e
$n = 0; $SIG{USR2} = sub { $n++; kill 'USR2', $$ if $n < 3 }; kill 'USR2', $$; print "$n\n";
--- stdout
3
