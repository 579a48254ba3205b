# Substitution: known and computed replacements, g, e, counts and the
# string form left in the target.

=== no match answers false and leaves the target alone
--- e
$x = "abc";
$r = ($x =~ s/x/yy/);
print "[$r] $x\n";
$n = 42;
$n =~ s/9/x/;
print $n + 1, "\n";
--- stdout
[] abc
43

=== g counts the replacements
--- e
$x = "aaa";
$n = ($x =~ s/a/b/g);
print "$n $x\n";
$y = "baaac";
$m = ($y =~ s/a*/-/g);
print "$m $y\n";
--- stdout
3 bbb
4 -b--c-

=== one replacement at the front, the middle and the end
--- e
for $p ("abcdef") {
  ($a = $p) =~ s/a/X/; ($b = $p) =~ s/c/X/; ($c = $p) =~ s/e/X/;
  ($d = $p) =~ s/bc//; ($e = $p) =~ s/ab//; ($f = $p) =~ s/f$/XYZ/;
  print "$a $b $c $d $e $f\n";
}
--- stdout
Xbcdef abXdef abcdXf adef cdef abcdeXYZ

=== substitution on $_ and on a number
--- e
$_ = "hello";
s/l/L/g;
print "$_\n";
$n = 12345;
$n =~ s/3/x/;
print "$n\n";
--- stdout
heLLo
12x45

=== e with no match and with empty matches
--- e
$x = "xyz";
$r = ($x =~ s/q/1/ge);
print "[$r] $x\n";
$y = "ab";
$n = ($y =~ s/x*/"-"/ge);
print "$n $y\n";
--- stdout
[] xyz
3 -a-b-
