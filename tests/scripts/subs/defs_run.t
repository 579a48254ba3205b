# Running subs whose definitions replace or empty others.

=== a later definition replaces the earlier one for every call
--- e
sub f { "old" }
print f(), "\n";
sub f { "new" }
--- stdout
new

=== a constant sub gives its value
--- e
sub ANSWER () { 42 }
print ANSWER + 1, "\n";
--- stdout
43

=== undefining a sub while it runs dies
--- e
sub f { undef &f; print "not here\n" }
f();
--- stderr
Can't undef active subroutine at -e line 1.
--- status 255

=== a stub declared first is called with its later body
--- e
sub g;
print g(2), "\n";
sub g { $_[0] * 10 }
--- stdout
20

=== redefining the running sort comparison dies
--- e
sub by { eval "sub by { 0 }"; print $@ if $@; $a <=> $b }
my @x = sort by 2, 1;
print "@x\n";
--- stdout
Can't redefine active sort subroutine by at (eval 1) line 1.
1 2
