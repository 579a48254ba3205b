# defined and undef on scalars and lexical arrays.

=== defined follows assignment and undef
--- e
my $x; print defined($x) ? "d" : "u";
$x = 0; print defined($x) ? "d" : "u";
$x = ""; print defined($x) ? "d" : "u";
undef $x; print defined($x) ? "d" : "u";
print "\n";
--- stdout
uddu

=== undef yields the undefined value
--- e
my $s = "abc"; my $r = undef $s; print defined($r) ? "d" : "u", defined($s) ? "d" : "u", "\n";
my $n = undef; print defined($n) ? "d" : "u", "\n";
--- stdout
uu
u

=== an array without storage is not defined
--- e
my @a; print defined(@a) ? "d" : "u", "\n";
--- stdout
u

=== an undefined value counts as zero and the empty string after undef
--- e
my $v = 5; undef $v; $v += 2; print $v, "\n"; undef $v; $v .= "s"; print $v, "\n";
--- stdout
2
s
