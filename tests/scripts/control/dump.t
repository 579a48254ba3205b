# dump ends the process with SIGABRT.

=== dump aborts the process
--- e
$| = 1;
print "before\n";
dump;
print "after\n";
--- stdout
before
--- status signal ABRT

=== dump with a label aborts too
--- e
$| = 1;
print "x\n";
dump HERE;
HERE: print "y\n";
--- stdout
x
--- status signal ABRT

=== a handler for the abort signal lets the program go on after dump
--- e
$SIG{ABRT} = sub { print "caught\n" };
dump;
print "after\n";
--- stdout
caught
after

=== after a handled dump with a label the program goes on at the label
--- e
$SIG{ABRT} = sub { print "caught\n" };
dump THERE;
print "skipped\n";
THERE: print "there\n";
--- stdout
caught
there
