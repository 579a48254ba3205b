# chop and chomp on scalars, lists, arrays and hashes, in every $/ mode.

=== chop removes and returns the last character
--- e
$x = "abc"; $r = chop($x); print "$x $r\n";
--- stdout
ab c

=== chop of an empty string
--- e
$x = ""; $r = chop($x); print "[$x][$r]\n";
--- stdout
[][]

=== chop without an argument works on $_
--- e
$_ = "hey"; chop; print "$_\n";
--- stdout
he

=== chop of an array chops every element; the last element decides the result
--- e
@a = ("ab", "cd", ""); $r = chop(@a); print "@a [$r]\n"; @b = ("ab", "cd"); $r = chop(@b); print "@b [$r]\n";
--- stdout
a c  []
a c [d]

=== chop of a list gives the first item's character
--- e
($a, $b) = ("xy", "zw"); $r = chop($a, $b); print "$a $b $r\n";
--- stdout
x z y

=== chop of a hash chops its values
--- e
%h = (a => "xy", b => "pq"); chop(%h); print "$h{a}$h{b}\n";
--- stdout
xp

=== chop of a number leaves a string
--- e
$x = 125; chop($x); print $x + 1, "\n";
--- stdout
13

=== chop of a constant dies
--- e
*x = \"abc"; eval { chop($x) }; print $@;
--- stdout
Modification of a read-only value attempted at -e line 1.

=== chomp removes one newline and counts it
--- e
$x = "abc\n\n"; $n = chomp($x); print length($x), " $n\n"; $y = "abc"; $n = chomp($y); print "$y $n\n";
--- stdout
4 1
abc 0

=== chomp with $/ undefined changes nothing
--- e
$/ = undef; $x = "a\n"; $n = chomp($x); print length($x), "$n\n";
--- stdout
20

=== chomp in paragraph mode removes every trailing newline
--- e
$/ = ""; $x = "a\n\n\n"; $n = chomp($x); print "[$x]$n\n"; $y = "\n\n"; $n = chomp($y); print "[$y]$n\n"; $z = "b"; $n = chomp($z); print "[$z]$n\n";
--- stdout
[a]3
[]2
[b]0

=== chomp with a longer separator
--- e
$/ = "ab"; $x = "b"; $n = chomp($x); print "[$x]$n "; $y = "xab"; $n = chomp($y); print "[$y]$n "; $z = "ab"; $n = chomp($z); print "[$z]$n\n";
--- stdout
[b]0 [x]2 []2

=== chomp with a one-byte separator other than newline
--- e
$/ = "5"; $x = 125; chomp($x); print "$x\n"; $y = "a\n"; print chomp($y), "\n";
--- stdout
12
0

=== chomp sums over lists and arrays
--- e
@a = ("a\n", "b\n", "c"); $n = chomp(@a); print "$n @a\n"; ($p, $q) = ("x\n", "y\n"); print chomp($p, $q), "$p$q\n";
--- stdout
2 a b c
2xy

=== chomp of a hash chomps its values
--- e
%h = (a => "1\n", b => "2\n"); $n = chomp(%h); print "$n $h{a}$h{b}\n";
--- stdout
2 12

=== chomp of lines read from input
--- e
while (<STDIN>) { chomp; print "[$_]"; } print "\n";
--- stdin
one
two
--- stdout
[one][two]
