# pack: the exact bytes of every template letter, counts, positioning,
# compressed integers, uuencoding and the errors.

=== text letters pad, cut and take the whole string
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print hx(pack("A5", "ab")), "|", hx(pack("a5", "ab")), "|", pack("A2", "abcdef"), "|",
  pack("a*", "whole"), "|", pack("A*", "xy"), "|", length(pack("a0", "abc")), "|",
  hx(pack("a3", undef)), "\n";
--- stdout
61 62 20 20 20|61 62 00 00 00|ab|whole|xy|0|00 00 00

=== integer letters: widths and byte orders
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
for (["n", 0x1234], ["v", 0x1234], ["N", 1], ["V", 1], ["C", 300], ["c", -1], ["s", -2],
     ["S", 65535], ["S", 65536], ["i", -1], ["I", 4294967295], ["l", 0x12345678],
     ["L", 0x89abcdef], ["N", 0x89abcdef], ["n", -1], ["C", "65"], ["N", "3000000000"]) {
  print "$_->[0] ", hx(pack($_->[0], $_->[1])), "\n";
}
--- stdout
n 12 34
v 34 12
N 00 00 00 01
V 01 00 00 00
C 2c
c ff
s fe ff
S ff ff
S 00 00
i ff ff ff ff
I ff ff ff ff
l 78 56 34 12
L ef cd ab 89
N 89 ab cd ef
n ff ff
C 41
N b2 d0 5e 00

=== floating letters are IEEE singles and doubles in host order
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print hx(pack("f", 1.5)), "\n", hx(pack("F", -2)), "\n", hx(pack("d", 1.5)), "\n",
  hx(pack("D", 0.5)), "\n", hx(pack("f", 1e300)), "\n", hx(pack("f", -1e300)), "\n";
--- stdout
00 00 c0 3f
00 00 00 c0
00 00 00 00 00 00 f8 3f
00 00 00 00 00 00 e0 3f
00 00 80 7f
00 00 80 ff

=== bit strings in both orders
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print join("|", map { hx($_) } pack("B8", "11000000"), pack("b8", "11000000"), pack("B3", "101"),
  pack("B16", "1"), pack("b*", "1011"), pack("B*", "1011"), pack("b4", "0123"),
  pack("B*", "111111111"), pack("b0", "1")), "\n";
--- stdout
c0|03|a0|80 00|0d|b0|0a|ff 80|

=== hex strings in both orders
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print join("|", map { hx($_) } pack("H4", "12ab"), pack("h4", "12ab"), pack("H3", "abc"),
  pack("h3", "abc"), pack("H*", "ABCDEF"), pack("H6", "1"), pack("H2", "gz")), "\n";
--- stdout
12 ab|21 ba|ab c0|ba 0c|ab cd ef|10 00 00|03

=== counts repeat a letter; '*' takes every item left; missing items are zero
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print hx(pack("C*", 1, 2, 3)), "|", hx(pack("N2", 1)), "|", hx(pack("C3", 1, 2, 3, 4)), "|",
  hx(pack("n C*", 1)), "|", hx(pack("a2 A2", "x")), "\n";
--- stdout
01 02 03|00 00 00 01 00 00 00 00|01 02 03|00 01|78 00 20 20

=== null bytes, backing up and absolute positions
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print join("|", map { hx($_) } pack("x3"), pack("a4 X2", "abcd"), pack('a3 @1', "abc"),
  pack('a3 @*', "abc"), pack('a @4 a', "x", "y"), pack('a3 @', "abc"), pack("X* x*"),
  pack("a4 X", "abcd"), pack('@2')), "\n";
--- stdout
00 00 00|61 62|61||78 00 00 00 79|61||61 62 63|00 00

=== white space between letters is skipped
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print hx(pack(" n \t v\n\r\fC", 1, 2, 3)), "\n";
eval { pack("n 2", 1, 2) }; print $@;
--- stdout
00 01 02 00 03
Invalid type in pack: '2' at prog.tn line 3.

=== errors
--- code
for my $t ("a4X5", "%32C", "y", "q", "Z", "\x0b") {
  eval { my $x = pack($t, "abcd") }; print $@;
}
--- stdout esc
X outside of string at prog.tn line 2.
% may only be used in unpack at prog.tn line 2.
Invalid type in pack: 'y' at prog.tn line 2.
Invalid type in pack: 'q' at prog.tn line 2.
Invalid type in pack: 'Z' at prog.tn line 2.
Invalid type in pack: '\x0b' at prog.tn line 2.

=== the first comma warns under -w, once per call
--- switches
-w
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print hx(pack("n,n,C", 1, 2, 3)), "\n";
--- stdout
00 01 00 02 03
--- stderr
Invalid type in pack: ',' at prog.tn line 2.

=== commas are silent without -w
--- e
print length(pack("C,C", 1, 2)), "\n"
--- stdout
2

=== compressed integers
--- code
sub hx { my $s = shift; join " ", map { sprintf "%02x", ord substr $s, $_, 1 } 0 .. length($s) - 1 }
print "$_\n" for map { hx($_) } pack("w", 0), pack("w", 127), pack("w", 128), pack("w", 16384),
  pack("w", 4294967295), pack("w", 1.9), pack("w", "12345678901234567890"),
  pack("w", 2 ** 40), pack("w*", 1, 300), pack("w", " +12345678901234567890.75");
--- stdout
00
7f
81 00
81 80 00
8f ff ff ff 7f
01
81 ab aa aa b1 ce d8 fc 95 52
a0 80 80 80 80 00
01 82 2c
81 ab aa aa b1 ce d8 fc 95 52

=== compressed integer errors
--- code
for my $v (-1, "1e40", 2 ** 120, "-12345678901234567890", 9**9**9) {
  eval { pack("w", $v) }; print $@;
}
--- stdout
Cannot compress negative numbers at prog.tn line 2.
can compress only unsigned integer at prog.tn line 2.
Cannot compress integer at prog.tn line 2.
Cannot compress negative numbers at prog.tn line 2.
Cannot compress integer at prog.tn line 2.

=== uuencoded lines
--- code
print pack("u", "abc"), pack("u", "\0\0\0"), pack("u", join "", map { chr } 65 .. 110),
  pack("u3", "abcdef"), pack("u2", "abc"), "[", pack("u", ""), "]\n";
--- stdout
#86)C
#````
M04)#1$5&1TA)2DM,34Y/4%%24U155E=865I;7%U>7V!A8F-D969G:&EJ:VQM
!;@``
#86)C
#9&5F
#86)C
[]

=== uuencoded lines are at most 63 bytes
--- e
$s = "x" x 70; $u = pack("u99", $s); print join(",", map { length } split /\n/, $u), " ", substr($u, 0, 1), "\n"
--- stdout
85,13 _

=== addresses are eight bytes; P packs one
--- code
$x = "abc"; $y = "de";
print length(pack("p", $x)), " ", length(pack("p2", $x, $y)), " ", length(pack("P5", $x, $y)), "\n";
print pack("p", undef) eq "\0" x 8 ? "null\n" : "not null\n";
--- stdout
8 16 8
null

=== a pointer to a temporary warns under -w
--- switches
-w
--- code
my $x = "abc";
my $p = pack("p", $x . "d");
my $q = pack("p", $x);
--- stderr
Attempt to pack pointer to temporary value at prog.tn line 2.

=== huge counts fail cleanly
--- code
$r = pack("x4294967296");
--- stderr
Out of memory!
--- status 1
