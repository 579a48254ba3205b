# unpack: every letter read back, checksums, compressed integers,
# uudecoding, positioning, short and malformed data, scalar context.

=== text letters
--- code
@a = unpack("A4 a4 A*", "ab \0ab \0xy\t\n\r\f \0");
print join("|", map { length($_) . ":" . join(",", map { ord } split //, $_) } @a), "\n";
print join("|", unpack("a10", "abc"), unpack("a*", "whole"), unpack("A2 a", "x")), "\n";
--- stdout
2:97,98|4:97,98,32,0|2:120,121
abc|whole|x|

=== integer letters
--- code
print join(" ", unpack("n", "\x12\x34"), unpack("v", "\x12\x34"), unpack("s", "\xff\xff"),
  unpack("S", "\xff\xff"), unpack("c", "\xff"), unpack("C", "\xff"), unpack("N", "\xff" x 4),
  unpack("I", "\xff" x 4), unpack("i", "\xff" x 4), unpack("l", "\xfe\xff\xff\xff"),
  unpack("L", "\0\0\0\x80"), unpack("V", "\x01\0\0\0"), unpack("N", "\0\0\0\x01"),
  unpack("s", "\0\x80"), unpack("c2 C", "\x80\x7f\x80")), "\n";
--- stdout
4660 13330 -1 65535 -1 255 4294967295 4294967295 -1 -2 2147483648 1 1 -32768 -128 127 128

=== floating letters
--- code
print join(" ", unpack("f", "\0\0\xc0\x3f"), unpack("F", "\0\0\0\xc0"),
  unpack("d", "\0\0\0\0\0\0\xf8\x3f"), unpack("D", "\0\0\0\0\0\0\xe0\x3f"),
  unpack("f", "\0\0\x80\x7f")), "\n";
--- stdout
1.5 -2 1.5 0.5 inf

=== bit and hex strings
--- code
print join(" ", unpack("b8", "\x03"), unpack("B8", "\x03"), unpack("h4", "\x12\xab"),
  unpack("H4", "\x12\xab"), unpack("b*", "\x01\x80"), unpack("H*", "\xde\xad"),
  unpack("H3", "\xab\xcd"), unpack("b3", "\x05"), unpack("B20", "\xf0"), unpack("h*", "\x0f")), "\n";
print "[", join("][", unpack("H", ""), unpack("b*", "")), "]\n";
--- stdout
11000000 00000011 21ba 12ab 1000000000000001 dead abc 101 11110000 f0
[][]

=== round trips of every data letter
--- code
for (["a3", "x\0y"], ["A3", "xy"], ["b10", "1011001110"], ["B10", "1011001110"], ["h5", "1a2b3"],
     ["H5", "1a2b3"], ["c3", -128, 0, 127], ["C2", 0, 255], ["s2", -32768, 32767], ["S", 65535],
     ["n", 65535], ["v", 258], ["i2", -2147483648, 2147483647], ["I", 4294967295],
     ["l", -7], ["L", 3000000000], ["N", 4294967295], ["V", 305419896], ["f2", 0.25, -8],
     ["F", 1024], ["d2", 0.1, -1e300], ["D", 3.25], ["w3", 0, 16383, 4294967295],
     ["u", "some text\n\0\xff"]) {
  my ($t, @v) = @$_;
  my @back = unpack($t, pack($t, @v));
  print "$t ", join(",", @back), " ", (join(",", @back) eq join(",", @v) ? "ok" : "differs"), "\n";
}
--- stdout esc
a3 x\x00y ok
A3 xy ok
b10 1011001110 ok
B10 1011001110 ok
h5 1a2b3 ok
H5 1a2b3 ok
c3 -128,0,127 ok
C2 0,255 ok
s2 -32768,32767 ok
S 65535 ok
n 65535 ok
v 258 ok
i2 -2147483648,2147483647 ok
I 4294967295 ok
l -7 ok
L 3000000000 ok
N 4294967295 ok
V 305419896 ok
f2 0.25,-8 ok
F 1024 ok
d2 0.1,-1e+300 ok
D 3.25 ok
w3 0,16383,4294967295 ok
u some text\n\x00\xff ok

=== checksums
--- code
print join(" ", unpack("%32C*", "abc"), unpack("%8C*", "abc"), unpack("%32b*", "\x0f"),
  unpack("%C*", "\xff" x 300), unpack("%1C*", "\x03"), unpack("%3C*", "\x07\x01"),
  unpack("%32B4", "\xf0"), unpack("%32b4", "\xf0"), unpack("%32c*", "\xff\xff"),
  unpack("%16n*", "\xff\xff\x00\x02"), unpack("%32a*", "ab"), unpack("%32b12", "\xff\xff"),
  unpack("%32N*", "\xff" x 8)), "\n";
print join(" ", unpack("%33V*", "\xff" x 12), unpack("%33L*", "\xff" x 12),
  unpack("%32d2", pack("d2", 1.5, 2.25)), unpack("%32d2", pack("d2", -1.5, 0)),
  unpack("%64l*", pack("l2", -1, -2))), "\n";
--- stdout
294 38 4 10964 1 0 4 0 4294967294 1 195 12 4294967294
4294967293 4294967293 3.75 4294967294.5 1.84467440737096e+19

=== a checksum covers one item; a trailing one is zero
--- code
print join(" ", unpack("%32C2 C", "\x01\x02\x03")), "|", join(" ", unpack("C%", "\x05")), "|",
  join(" ", unpack("%32H*", "\xab")), "|", join(" ", unpack("%8", "abc")), "\n";
--- stdout
3 3|5 0|ab 0|0

=== compressed integers
--- code
print join(" ", unpack("w", "\x81\x00"), unpack("w*", "\x00\x7f\x81\x00\x81\x80\x80\x00"),
  unpack("w", "\x88\x80\x80\x80\x00"), unpack("w", "\x80\x80\x80\x80\x00"),
  unpack("w", pack("w", "12345678901234567890")), unpack("w2", "\x01\x02\x03")), "\n";
eval { unpack("w", "\x81") }; print $@;
eval { unpack("w", "\x81\x80\x80\x80\x80") }; print $@;
--- stdout
128 0 127 128 2097152 2147483648 0 12345678901234567890 1 2
Unterminated compressed integer at prog.tn line 4.
Unterminated compressed integer at prog.tn line 5.

=== uudecoding
--- code
print unpack("u", "#86)C\n"), "|", unpack("u", "#86)C"), "|", unpack("u", "#86)CX\n#9&5F\n"), "|",
  unpack("u", "#````\n") eq "\0\0\0" ? "zeros" : "?", "|",
  defined(unpack("u", "")) ? "def" : "undef", "|", defined(unpack("u", "!")) ? "def" : "undef", "|",
  unpack("u", "#86)"), "|", length(unpack("u", "M\n")), "\n";
$s = join "", map { chr($_ * 7 % 256) } 0 .. 199;
print unpack("u", pack("u", $s)) eq $s ? "round trip\n" : "differs\n";
--- stdout esc
abc|abc|abcdef|zeros|undef|undef|ab@|45
round trip

=== positioning
--- code
print join(" ", unpack("x2 a", "abc"), unpack("\@1 a2", "abc"), unpack("a3 X2 a", "abc"),
  unpack("a3 X* a*", "abc"), unpack("x* a", ""), unpack("\@* C", "ab"), unpack("C x C", "\1\2\3")), "\n";
for my $t ('@5 C', 'C x* C', 'X* a', 'a X3', 'x4') {
  eval { my @x = unpack($t, "abc") }; print $@;
}
--- stdout
c bc abc b abc abc  1 3
@ outside of string at prog.tn line 4.
x outside of string at prog.tn line 4.
X outside of string at prog.tn line 4.
X outside of string at prog.tn line 4.
x outside of string at prog.tn line 4.

=== short data gives fewer values, never an error
--- code
@a = unpack("n3", "\0\1\0\2\0"); print scalar(@a), " @a\n";
@a = unpack("N", "ab"); print scalar(@a), "\n";
@a = unpack("d C", "1234"); print scalar(@a), " @a\n";
@a = unpack("a2 N n C", "xy\1"); print scalar(@a), " @a\n";
@a = unpack("p P", "1234"); print scalar(@a), "\n";
--- stdout
2 1 2
0
1 49
2 xy 1
0

=== scalar context runs the first item only
--- code
$x = unpack("N n", "\0\0\0\1\0\2"); print "$x\n";
$x = unpack("x4 N", "abcd\0\0\0\7"); print "$x\n";
$x = unpack("%32C*", "abc"); print "$x\n";
$x = unpack("n", ""); print defined($x) ? "def\n" : "undef\n";
@a = unpack("n", ""); print scalar(@a), "\n";
$x = unpack("a2 a", "abc"); print "$x\n";
$x = unpack("C5", "\1\2"); print "$x\n";
$x = unpack("H*", "\xab\xcd"); print "$x\n";
$x = unpack(" \@1 C", "\1\2"); print "$x\n";
--- stdout
1
7
294
undef
0
ab
1
abcd
2

=== invalid letters
--- code
for my $t ("y", "q", "Z", "C 2") {
  eval { my @x = unpack($t, "abcd") }; print $@;
}
--- stdout
Invalid type in unpack: 'y' at prog.tn line 2.
Invalid type in unpack: 'q' at prog.tn line 2.
Invalid type in unpack: 'Z' at prog.tn line 2.
Invalid type in unpack: '2' at prog.tn line 2.

=== the first comma warns under -w
--- switches
-w
--- code
print join(" ", unpack("C,C,C", "\1\2\3")), "\n";
--- stdout
1 2 3
--- stderr
Invalid type in unpack: ',' at prog.tn line 1.

=== addresses read back only what pack handed out
--- code
$x = "hello"; $y = "world!";
$p = pack("p", $x);
print unpack("p", $p), " ", unpack("P3", pack("P", $y)), " ", unpack("P*", pack("P", $x)), "\n";
@a = unpack("p2", pack("p2", $x, $y)); print "@a\n";
print defined(unpack("p", "12345678")) ? "def" : "undef", " ",
  defined(unpack("P4", "\x10\0\0\0\0\0\0\0")) ? "def" : "undef", " ",
  defined(unpack("p", "\0" x 8)) ? "def" : "undef", " ",
  defined(unpack("p", pack("p", undef))) ? "def" : "undef", "\n";
undef $x;
print defined(unpack("p", $p)) ? "def\n" : "undef\n";
$t = "text"; $q = pack("P", $t); $t = 5;
print defined(unpack("P4", $q)) ? "def\n" : "undef\n";
--- stdout
hello wor hello
hello world!
undef undef undef undef
undef
undef
