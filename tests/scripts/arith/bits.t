# Shifts, bitwise and, xor, or and the complement on numbers: unsigned
# 32-bit results (2^31 and above print as numbers).

=== shift counts use their low five bits
--- e
my @t = (1, 32,  1, -1,  1, 31,  3, 4,  -1, 28,  -1, 0,  256, 4,  5, 33,  4294967295, 1);
for (my $i = 0; $i < @t; $i += 2) {
  print "$t[$i] << $t[$i+1] = ", $t[$i] << $t[$i+1], "; >> = ", $t[$i] >> $t[$i+1], "\n";
}
--- stdout
1 << 32 = 1; >> = 1
1 << -1 = 2147483648; >> = 0
1 << 31 = 2147483648; >> = 0
3 << 4 = 48; >> = 0
-1 << 28 = 4026531840; >> = 15
-1 << 0 = 4294967295; >> = 4294967295
256 << 4 = 4096; >> = 16
5 << 33 = 10; >> = 2
4294967295 << 1 = 4294967294; >> = 2147483647

=== bit operators on numbers are unsigned
--- e
my ($a, $b) = (12, 10);
print $a & $b, " ", $a | $b, " ", $a ^ $b, "\n";
my ($m, $n) = (-1, 255);
print $m & $n, " ", $m | $n, " ", $m ^ $n, "\n";
my ($s, $t) = ("12", 10); print $s & $t, "\n";
my ($f, $g) = (3.7, 1); print $f | $g, "\n";
--- stdout
8 14 6
255 4294967295 4294967040
8
3

=== complement of numbers
--- e
my ($z, $one, $big) = (0, 1, 4294967295);
print ~$z, " ", ~$one, " ", ~$big, " ", ~0, " ", ~~5, "\n";
--- stdout
4294967295 4294967294 0 4294967295 5

=== complement of a string complements every byte
--- e
my $s = "\x00\xff"; my $c = ~$s; print $c eq "\xff\x00" ? "ok" : "no", "\n";
my $long = "abcdefghij"; my $back = ~~$long; print $back, "\n";
my $t = ~$long; print $t eq "\x9e\x9d\x9c\x9b\x9a\x99\x98\x97\x96\x95" ? "ok" : "no", "\n";
print ~"AB" eq "\xbe\xbd" ? "ok" : "no", "\n";
my $e = ""; print ~$e eq "" ? "empty" : "no", "\n";
--- stdout
ok
abcdefghij
ok
ok
empty

=== assignment forms of xor and or on an undefined variable do not warn
--- switches
-w
--- e
my $u; $u ^= 5; print $u, "\n";
my $v; $v |= 5; print $v, "\n";
my $w; $w &= 5; print $w, "\n";
--- stdout
5
5
0
--- stderr
Use of uninitialized value at -e line 3.

=== shift assignment forms
--- e
my $x = 1; $x <<= 10; print "$x "; $x >>= 3; print "$x "; $x |= 1; print "$x "; $x &= 6; print "$x "; $x ^= 15; print "$x\n";
--- stdout
1024 128 129 0 15

=== a numeric operand makes the operation numeric
--- e
my ($s, $z) = ("AB", 0); print $s | $z, "\n";
--- stdout
0
