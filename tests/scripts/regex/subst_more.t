# Substitutions with captures and computed replacements.

=== replacement with captures
--- e
$x = "banana";
$x =~ s/(a)/<$1>/g;
print "$x\n";
($y = "John Smith") =~ s/(\w+) (\w+)/$2, $1/;
print "$y\n";
--- stdout
b<a>n<a>n<a>
Smith, John

=== e modifier computes each replacement
--- e
$x = "a1b2c3";
$n = ($x =~ s/(\d)/$1*2/ge);
print "$n $x\n";
$y = "abc";
$y =~ s/b/uc("b") . "!"/e;
print "$y\n";
--- stdout
3 a2b4c6
aB!c

=== a match inside the replacement does not disturb the outer substitution
--- e
$x = "a-b c-d";
$x =~ s/(\w)-(\w)/ my $o = "$2$1"; "zz" =~ m{(z)}; $o . $1 /ge;
print "$x\n";
$y = "ab";
$y =~ s/(\w)/ ("zz" =~ \/\/) ? "[$1]" : "-" /ge;
print "$y\n";
--- stdout
baz dcz
[z][z]

=== a die in the replacement leaves the target unchanged
--- e
$x = "aaa";
eval { $x =~ s/a/die "stop\n"/ge };
print "$@$x\n";
--- stdout
stop
aaa

=== substituting a read-only value dies at run time
--- e
for $v (1) { eval { $v =~ s/1/2/ }; print $@ }
--- stdout re
Modification of a read-only value attempted at -e line 1.
