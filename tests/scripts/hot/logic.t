# and, or and the conditional operator: the truth test and the value left
# as the result.

=== or and and leave the deciding value
--- e
my $z = 0; my $b = "b"; my $r = $z || $b; print "[$r]\n";
my $e = ""; my $s = $e && 1; print "[$s]\n";
my $x = "x"; my $t = $x || $b; print "[$t]\n";
my $u = $x && $b; print "[$u]\n";
--- stdout
[b]
[]
[x]
[b]

=== the word forms behave alike
--- e
my $z = 0; my $r; $r = $z or $r = "w"; print "[$r]\n";
my $o = 1; my $s; $s = $o and $s = "and"; print "[$s]\n";
--- stdout
[w]
[and]

=== the right side runs only when needed
--- e
my $n = 0; my $one = 1; my $zero = 0;
$one || ++$n; $zero && ++$n; print $n, "\n";
$zero || ++$n; $one && ++$n; print $n, "\n";
--- stdout
0
2

=== the string form decides the truth first
--- e
my $v;
$v = ""; print $v ? "T" : "F";
$v = "0"; print $v ? "T" : "F";
$v = "0.0"; print $v ? "T" : "F";
$v = "00"; print $v ? "T" : "F";
$v = "0 "; print $v ? "T" : "F";
$v = " "; print $v ? "T" : "F";
$v = 0; print $v ? "T" : "F";
$v = 0.0; print $v ? "T" : "F";
$v = 3; print $v ? "T" : "F";
my $u; print $u ? "T" : "F";
print "\n";
--- stdout
FFTTTTFFTF

=== conditional expressions nest
--- e
my $a = 5; my $r = $a == 1 ? "one" : $a == 5 ? "five" : "other"; print $r, "\n";
--- stdout
five

=== not gives the empty string or 1
--- e
my $one = 1; my $zero = 0; my $s = "0.0"; my $e = "";
print "[", !$one, "][", !$zero, "][", !$s, "][", !$e, "]\n";
my $r = !!$one; print "[$r]\n";
--- stdout
[][1][][1]
[1]
