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
