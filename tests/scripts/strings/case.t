# length, ord, chr, the case changes and quotemeta.

=== length
--- e
print join(" ", length("abc"), length(""), length(12345), length(1.5), length("a\0b")), "\n"
--- stdout
3 0 5 3 3

=== length of $_ by default
--- e
$_ = "four"; print length, "\n"
--- stdout
4

=== ord
--- e
print join(" ", ord(""), ord("A"), ord("ABC"), ord("\xff"), ord(7)), "\n"
--- stdout
0 65 65 255 55

=== chr keeps the low eight bits
--- e
print chr(65), chr(321), " ", ord(chr(-1)), " ", length(chr(0)), " ", ord(chr(256)), "\n"
--- stdout
AA 255 1 0

=== only ASCII letters change case
--- e
print uc("a\xe4b"), lc("A\xc4B"), "\n"
--- stdout esc
A\xe4Ba\xc4b

=== upper and lower case
--- e
print join("|", uc("hello World 1"), lc("HeLLo"), ucfirst("hello"), lcfirst("ABC"),
  ucfirst(""), lcfirst(""), uc(""), ucfirst("1abc")), "\n"
--- stdout
HELLO WORLD 1|hello|Hello|aBC||||1abc

=== the operand is not changed
--- e
$s = "abc"; $t = uc $s; $u = ucfirst $s; print "$s $t $u\n"
--- stdout
abc ABC Abc

=== results of other operators change in place
--- e
print uc(lc("ABC") . "d"), ucfirst(lc("XYZ")), lcfirst(uc("abc")), "\n"
--- stdout
ABCDXyzaBC

=== a number becomes its text
--- e
print uc(1e3), lc(12), "\n"
--- stdout
100012

=== case changes of $_ by default
--- e
$_ = "mixed Case"; print uc, " ", lc, " ", ucfirst, "\n"
--- stdout
MIXED CASE mixed case Mixed Case

=== interpolated case escapes
--- e
$n = "world"; print "\u$n \U$n\E \L ABC\E!\n"
--- stdout
World WORLD  abc!

=== quotemeta
--- e
print quotemeta("a.b"), "|", quotemeta(""), "|", quotemeta("a_b1 c*"), "|", quotemeta("A-Z"), "\n"
--- stdout
a\.b||a_b1\ c\*|A\-Z

=== quotemeta quotes every byte from 128 up
--- e
for ($i = 128; $i < 256; $i++) { $s .= chr($i) } $q = quotemeta($s);
print length($q), " ", substr($q, 0, 1) eq "\\" ? "quoted" : "plain", " ", ord(substr($q, 1, 1)), "\n"
--- stdout
256 quoted 128

=== quotemeta of a NUL byte and a newline
--- e
print length(quotemeta("\0\n")), "\n"
--- stdout
4

=== interpolated quoting
--- e
$x = "a+b"; print "\Q$x\E=", "\Qx.y\E", "\n"
--- stdout
a\+b=x\.y

=== the locale hint changes case through the platform's tables
--- e
BEGIN { $^H |= 0x800 } $x = "ab\xe4"; print uc($x), lcfirst("XY"), "\n"
--- stdout esc
AB\xe4xY

=== match variables as operands
--- e
"xabcx" =~ /(ab.)/;
print join(" ", length($1), uc($1), index($1, "c"), substr($1, 1), ucfirst($1), quotemeta($1), ord($1)), "\n"
--- stdout
3 ABC 2 bc Abc abc 97

=== length of an array is the length of its count
--- e
@a = (1 .. 12); print length(@a), "\n"
--- stdout
2
