# Statement boundaries: each statement starts with an empty stack, and
# values left by one statement do not leak into the next.

=== values left by void statements do not leak
--- e
my $x = 1; $x + 2; "left"; $x . "y"; print "ok", "\n";
--- stdout
ok

=== many statements in sequence
--- e
my $i = 0; ++$i; ++$i; ++$i; my $s = ""; $s .= $i; $s .= $i; print $s, "\n";
--- stdout
33

=== warnings name the line of the statement
--- switches
-w
--- code
my $u;
my $a = 1;
my $b = $u + $a;
print $b, "\n";
--- stdout
1
--- stderr
Use of uninitialized value at prog.tn line 3.
