# split: the single-space pattern, limits, empty and literal separators,
# groups, the "^" pattern and the array and scalar forms.

=== single space skips leading white space and drops trailing fields
--- e
@a = split(' ', "  a b  ");
print scalar(@a), " ";
print "<$_>" for @a;
print "\n";
--- stdout
2 <a><b>

=== limits
--- e
print "[$_]" for split(/,/, "a,b,,,"); print "\n";
print "[$_]" for split(/,/, "a,b,,,", 2); print "\n";
print "[$_]" for split(/,/, ",a"); print "\n";
--- stdout
[a][b]
[a][b,,,]
[][a]

=== empty pattern splits into characters
--- e
print "[$_]" for split(//, "abc"); print "\n";
print "[$_]" for split(//, "abc", 2); print "\n";
--- stdout
[a][b][c]
[a][bc]

=== groups add their text, a group that did not take part is undef
--- e
print "[$_]" for split(/(,)/, "a,b"); print "\n";
@f = split(/(,)|(;)/, "a,b");
print scalar(@f), " ", defined($f[2]) ? "def" : "undef", "\n";
--- stdout
[a][,][b]
4 undef

=== the ^ pattern splits into lines
--- e
@l = split(/^/, "x\ny\n");
print scalar(@l);
print "[$_]" for @l;
print "\n";
--- stdout
2[x
][y
]

=== literal separators of one and several bytes
--- e
print "[$_]" for split(/ab/, "xabyabz"); print "\n";
print "[$_]" for split(/-+/, "a--b-c"); print "\n";
print "[$_]" for split(/\s*,\s*/, "a , b,c"); print "\n";
--- stdout
[x][y][z]
[a][b][c]
[a][b][c]

=== empty string gives no fields
--- e
@a = split(/,/, "");
print scalar(@a), "\n";
$n = split(/,/, "");
print "[$n]\n";
--- stdout
0
[0]

=== scalar context stores into @_ and answers the count
--- e
$n = split(/,/, "p,q,r");
print "$n $_[1]\n";
--- stdout
3 q

=== split into an array
--- e
@a = (9, 9, 9, 9);
@a = split(/:/, "x:y");
print scalar(@a), " $a[0] $a[1]\n";
($p, $q) = split(/=/, "k=v=w");
print "$p $q\n";
--- stdout
2 x y
k v

=== split with default arguments
--- e
$_ = " x y  z ";
@w = split;
print scalar(@w), "\n";
--- stdout
3

=== splitting an element of the target array
--- e
@a = ("a,b,c");
@a = split(/,/, $a[0]);
print scalar(@a), " $a[0] $a[2]\n";
--- stdout
3 a c

=== a negative limit keeps trailing empty fields
--- e
print join("|", split(/,/, "a,b,,,", -1)), "\n";
--- stdout
a|b|||
