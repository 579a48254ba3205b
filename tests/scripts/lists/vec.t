# vec: reading bit fields and storing into them, within and across bytes.

=== bytes, big-endian pairs and quads
--- e
$x = "abcd"; print vec($x, 0, 8), " ", vec($x, 1, 8), " ", vec($x, 1, 16), " ", vec($x, 0, 32), "\n";
--- stdout
97 98 25444 1633837924

=== fields that run past the end
--- e
$x = "abc"; print vec($x, 0, 32), " ", vec($x, 1, 16), " ", vec($x, 3, 8), " ", vec($x, 2, 32), "\n";
--- stdout
1633837824 25344 0 0

=== nibbles and bits count from the low end of each byte
--- e
$x = "a"; print vec($x, 0, 4), vec($x, 1, 4), " ";
for $i (0, 1, 2, 3, 4, 5, 6, 7) { print vec($x, $i, 1) } print "\n";
--- stdout
16 10000110

=== a bit offset reaching the second byte
--- e
$x = "\x01\x80"; print vec($x, 8, 1), vec($x, 15, 1), vec($x, 3, 4), vec($x, 7, 2), "\n";
--- stdout
0182

=== bad offsets and widths read 0
--- e
print vec("abc", -1, 8), vec("abcdefgh", 0, 64), vec("abc", 0, 0), vec("abc", 1, 12), "\n";
--- stdout
0000

=== an unsigned result above the signed range
--- e
print vec("\xff\xff\xff\xff", 0, 32), "\n";
--- stdout
4294967295

=== storing a byte beyond the end pads with NUL bytes
--- e
$x = ""; vec($x, 3, 8) = 65; print length($x), " ", $x eq "\0\0\0A" ? "ok" : "no", "\n";
--- stdout
4 ok

=== storing -1 with width 32 writes four bytes 255
--- e
$x = ""; vec($x, 0, 32) = -1; print length($x), " ", $x eq "\xff\xff\xff\xff" ? "ok" : "no", "\n";
--- stdout
4 ok

=== width 16 and 32 store big-endian
--- e
$x = ""; vec($x, 0, 16) = 0x4142; print "$x\n"; $y = "abcdef"; vec($y, 1, 32) = 0x31323334; print "$y\n";
--- stdout
AB
abcd1234

=== small fields only change their own bits
--- e
$x = "\0"; vec($x, 1, 4) = 15; vec($x, 0, 1) = 1; print vec($x, 0, 8), "\n"; vec($x, 1, 4) = 0; print vec($x, 0, 8), "\n";
--- stdout
241
1

=== a field crossing a byte boundary is cut at the end of its first byte
--- e
$x = "\0\0"; vec($x, 2, 3) = 7; print vec($x, 0, 8), " ", vec($x, 1, 8), " ", vec($x, 2, 3), "\n";
--- stdout
192 0 3

=== a bit set far away extends the string
--- e
$x = ""; vec($x, 20, 1) = 1; print length($x), " ", vec($x, 2, 8), " ", vec($x, 20, 1), vec($x, 19, 1), "\n";
--- stdout
3 16 10

=== vec with an assignment operator
--- e
$x = "A"; vec($x, 0, 8) |= 0x20; print "$x\n"; vec($x, 0, 8) += 1; print "$x\n";
--- stdout
a
b

=== a store keeps the value assigned
--- e
$x = ""; $v = (vec($x, 0, 8) = 66); print "$v $x\n";
--- stdout
66 B

=== large values keep their low bits
--- e
$x = ""; vec($x, 0, 8) = 257; vec($x, 1, 16) = 65536 + 0x4344; print "$x\n";
--- stdout esc
\x01\x00CD
