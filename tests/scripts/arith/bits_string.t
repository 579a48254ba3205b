# Bit operators on two strings combine them byte by byte.

=== or, and and xor of strings
--- e
my ($a, $b) = ("AB", "  "); print $a | $b, "\n";
my ($c, $d) = ("abc", "_____"); print $c & $d, "|\n";
my ($e, $f) = ("ab", "  xy"); print $e ^ $f, "\n";
--- stdout
ab
ABC|
ABxy

=== assignment forms edit the variable
--- e
my $s = "hello"; $s ^= "     "; print $s, "\n"; $s |= "     x"; print $s, "\n";
--- stdout
HELLO
hellox
