# A signal handler sees the frames of the code it interrupted.

=== a signal handler's caller sees the frames of the interrupted code
--- e
$SIG{USR1} = sub { my @c = caller(1); print "$c[3]\n" };
sub f { kill 'USR1', $$; 1 }
f();
--- stdout
main::f
