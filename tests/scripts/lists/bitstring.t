# The string forms of &, | and ^.

=== or keeps the rest of the longer operand
--- e
print "abc" | "de", "\n"; print "de" | "abc", "\n";
--- stdout
egc
egc

=== and keeps only the common length
--- e
$x = "abc" & "de"; print length($x), " $x\n";
--- stdout
2 ``

=== xor of a string with itself gives NUL bytes
--- e
$x = "abc" ^ "abc"; print length($x), " ", $x eq "\0\0\0" ? "ok" : "no", "\n";
--- stdout
3 ok

=== case flipping with xor
--- e
print "AbC" ^ "   ", "\n";
--- stdout
aBc

=== assignment forms work on the left operand in place
--- e
$x = "ABC"; $x |= "   "; print "$x\n"; $y = "abcd"; $y &= "ab"; print "$y\n"; $z = "ab"; $z ^= "  xy"; print "$z\n"; $w = "abcd"; $w ^= "  "; print "$w\n";
--- stdout
abc
ab
ABxy
ABcd

=== an undefined left operand of an assignment form
--- e
$x |= "ab"; print "$x\n"; $y ^= "cd"; print "$y\n"; $z &= "ef"; print "[$z]\n";
--- stdout
ab
cd
[]

=== an operand combined with itself
--- e
$x = "abc"; $x |= $x; print "$x\n"; $y = "abc"; $y ^= $y; print length($y), "\n";
--- stdout
abc
3

=== long strings
--- e
$x = "abcdefghijklmnopqrstuvwxyz0123456789"; $y = $x ^ $x; print length($y), " ", $y eq ("\0" x 36) ? "ok" : "no", "\n"; $z = $x | ("\x20" x 40); print "$z\n";
--- stdout
36 ok
abcdefghijklmnopqrstuvwxyz0123456789    
