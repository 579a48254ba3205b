# substr: positions from the start and the end, lengths, the replacing
# form and the lvalue.

=== positions and lengths
--- e
print join("|", substr("abcdef", 2), substr("abcdef", 2, 2), substr("abcdef", -2),
  substr("abcdef", 1, -2), substr("abcdef", -3, -1)), "\n"
--- stdout
cdef|cd|ef|bcd|de

=== at the end is empty, past it undefined and silent
--- e
$x = substr("abc", 3); $y = substr("abc", 4);
print defined($x) ? "[$x]" : "undef", " ", defined($y) ? "[$y]" : "undef", "\n"
--- stdout
[] undef

=== past the end warns under -w
--- switches
-w
--- e
$y = substr("abc", 4); print defined($y) ? "defined\n" : "undef\n"
--- stdout
undef
--- stderr
substr outside of string at -e line 1.

=== far before the start
--- e
$x = substr("abcdef", -10); $y = substr("abcdef", -10, 2);
print "[$x] ", defined($y) ? "[$y]" : "undef", "\n"
--- stdout
[abcdef] undef

=== lengths that cut to nothing or run past the end
--- e
print join("|", substr("abc", 1, 0), substr("abc", 0, 10), substr("abc", 1, -5),
  substr("abc", -1, -5), substr("abc", -1, 5)), "\n"
--- stdout
|abc|||c

=== the empty string
--- e
$x = substr("", 0); $y = substr("", -1); $z = substr("", 1);
print "[$x][$y]", defined($z) ? "[$z]" : "undef", "\n"
--- stdout
[][]undef

=== a number is taken as its text
--- e
print substr(123456, 1, 3), " ", substr(2.5, -1), "\n"
--- stdout
234 5

=== four operands replace in place and return the old part
--- e
$s = "abc"; $r = substr($s, 0, 1, "XY"); print "$s $r\n";
$s = "abcdef"; $r = substr($s, -2, 2, ""); print "$s $r\n";
$s = "abc"; $r = substr($s, 3, 0, "def"); print "$s $r\n"
--- stdout
XYbc a
abcd ef
abcdef 

=== four operands with the string as its own replacement
--- e
$s = "abc"; substr($s, 1, 1, $s); print "$s\n"
--- stdout
aabcc

=== four operands outside the string warn even without -w
--- e
$s = "abc"; $r = substr($s, 5, 1, "X");
print "$s ", defined($r) ? "defined" : "undef", "\n"
--- stdout
abc undef
--- stderr
substr outside of string at -e line 1.

=== assigning to substr
--- e
$s = "abcdef"; substr($s, 1, 2) = "XYZ"; print "$s\n";
substr($s, -1) = "!"; print "$s\n";
substr($s, 0, 0) = ">"; print "$s\n";
substr($s, 2) = ""; print "$s\n"
--- stdout
aXYZdef
aXYZde!
>aXYZde!
>a

=== assigning to substr of a number keeps only its text
--- e
$n = 12345; substr($n, 0, 1) = "9"; print $n + 1, "\n"
--- stdout
92346

=== assigning to substr of an undefined variable
--- e
my $u; substr($u, 0, 0) = "new"; print "$u\n"
--- stdout
new

=== a reference used as the string of an lvalue
--- switches
-w
--- e
$r = [1]; substr($r, 0, 0) = "x"; print $r =~ /^xARRAY\(0x[0-9a-f]+\)$/ ? "text\n" : "not text\n"
--- stdout
text
--- stderr
Attempt to use reference as lvalue in substr at -e line 1.

=== the lvalue in a modifying operator
--- e
$s = "abc"; substr($s, 1, 1) .= "++"; print "$s\n"
--- stdout
ab++c

=== with the array base raised
--- e
$[ = 1; print substr("abc", 1, 1), substr("abc", 3), "\n"
--- stdout
ac

=== four operands on a read-only string die
--- e
for ("abc") { substr($_, 0, 1, "x") } print "after\n"
--- stderr
Modification of a read-only value attempted at -e line 1.
--- status 255
