# Unary minus of integers, numbers and strings.

=== negation of integers and numbers
--- e
my ($a, $b, $c, $d) = (5, -2.5, -2147483648, 2147483647);
print -$a, " ", -$b, " ", -$c, " ", -$d, " ", - -$a, "\n";
--- stdout
-5 2.5 2147483648 -2147483647 5

=== negation of strings
--- e
my @t = ("foo", "-foo", "+foo", "+3", "12", "_x", "-12", " 7", "3abc");
for my $s (@t) { print -$s, "|" } print "\n";
--- stdout
-foo|+foo|-foo|-3|-12|-_x|+12|-7|-3|

=== a string negation is a string
--- e
my $s = "bar"; my $n = -$s; print $n eq "-bar" ? "ok" : "no", " ", -$n, "\n";
--- stdout
ok +bar
