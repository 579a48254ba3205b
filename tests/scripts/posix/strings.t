# The numeric parsers, collation and the multibyte conversions.

=== strtol gives the unparsed count in list context
--- e
use POSIX ();
my @r = POSIX::strtol("12abc");
print "@r\n";
my $s = POSIX::strtol("12abc");
print "$s\n";
@r = POSIX::strtol("ff", 16); print "@r\n";
@r = POSIX::strtol("0x1A"); print "@r\n";
@r = POSIX::strtol("017"); print "@r\n";
@r = POSIX::strtol("  -42 "); print "@r\n";
@r = POSIX::strtol("zz", 36); print "@r\n";
@r = POSIX::strtol("abc"); print "@r\n";
@r = POSIX::strtol(""); print "@r\n";
--- stdout
12 3
12
255 0
26 0
15 0
-42 1
1295 0
0 3
0 0

=== strtol clamps to the 32-bit range with ERANGE
--- e
use POSIX ();
$! = 0;
my @r = POSIX::strtol("99999999999");
print "@r ", $! == POSIX::ERANGE() ? "ERANGE" : "no", "\n";
@r = POSIX::strtol("-99999999999");
print "@r\n";
@r = POSIX::strtol("2147483647");
print "@r\n";
--- stdout
2147483647 0 ERANGE
-2147483648 0
2147483647 0

=== an invalid base parses nothing
--- e
use POSIX ();
print join(" ", POSIX::strtol("12", 1)), "\n";
print join(" ", POSIX::strtol("12", 37)), "\n";
print join(" ", POSIX::strtoul("123", -1)), "\n";
--- stdout
0 2
0 2
0 3

=== strtoul gives large values as numbers
--- e
use POSIX ();
my @r = POSIX::strtoul("4294967295");
print "@r\n";
print POSIX::strtoul("2147483648") + 0, " ", POSIX::strtoul("2147483647") + 0, "\n";
@r = POSIX::strtoul("99999999999x");
print "@r ", $! == POSIX::ERANGE() ? "ERANGE" : "no", "\n";
@r = POSIX::strtoul("-1");
print "@r\n";
@r = POSIX::strtoul("777", 8);
print "@r\n";
--- stdout
4294967295 0
2147483648 2147483647
4294967295 1 ERANGE
4294967295 0
511 0

=== strtod parses the platform's forms and reports the rest
--- e
use POSIX ();
my @r = POSIX::strtod("1.5e3x");
print "@r\n";
print scalar(POSIX::strtod("2.25")), "\n";
@r = POSIX::strtod("  -0.5");
print "@r\n";
@r = POSIX::strtod("nothing");
print "@r\n";
@r = POSIX::strtod("inf");
print $r[0] > 1e308 ? "inf" : "finite", " $r[1]\n";
@r = POSIX::strtod("nan!");
print $r[0] =~ /nan/i ? "nan" : "number", " $r[1]\n";
--- stdout
1500 1
2.25
-0.5 0
0 7
inf 0
nan 1

=== the parsers check their argument counts
--- e
use POSIX ();
eval { POSIX::strtod() }; print $@;
eval { POSIX::strtol(1, 2, 3) }; print $@;
eval { POSIX::strtoul() }; print $@;
eval { POSIX::strxfrm() }; print $@;
eval { POSIX::strcoll(1) }; print $@;
--- stdout
Usage: POSIX::strtod(str) at -e line 2.
Usage: POSIX::strtol(str, base = 0) at -e line 3.
Usage: POSIX::strtoul(str, base = 0) at -e line 4.
Usage: POSIX::strxfrm(src) at -e line 5.
Usage: POSIX::strcoll(s1, s2) at -e line 6.

=== strxfrm and strcoll under the standard locale
--- e
use POSIX ();
print "[", POSIX::strxfrm(""), "]\n";
print "[", POSIX::strxfrm("hello world"), "]\n";
my $long = "x" x 5000;
print length(POSIX::strxfrm($long)), "\n";
print POSIX::strcoll("a", "b") < 0 ? "lt" : "ge", " ", POSIX::strcoll("b", "a") > 0 ? "gt" : "le", " ", POSIX::strcoll("a", "a"), "\n";
--- stdout
[]
[hello world]
5000
lt gt 0

=== multibyte conversions write into the presized first argument
--- e
use POSIX ();
print POSIX::mblen("abc", 3), " ", POSIX::mblen("", 1), "\n";
my $wc = "\0" x 4;
print POSIX::mbtowc($wc, "A", 1), " ", join(",", map { ord } split //, $wc), "\n";
my $mb = "\0\0";
print POSIX::wctomb($mb, 66), " [", substr($mb, 0, 1), "] ", length($mb), "\n";
my $wide = "\0" x 12;
print POSIX::mbstowcs($wide, "hi", 3), " ", join(",", map { ord } split //, $wide), "\n";
my $back = "\0" x 4;
print POSIX::wcstombs($back, $wide, 4), " [", join(",", map { ord } split //, $back), "]\n";
--- stdout
1 0
1 65,0,0,0
1 [B] 2
2 104,0,0,0,105,0,0,0,0,0,0,0
2 [104,105,0,0]

=== multibyte outputs never write past the value or into a constant
--- e
use POSIX ();
my $small = "\0";
print POSIX::mbstowcs($small, "hello", 5), " ", length($small), "\n";
my $w = "";
print POSIX::mbtowc($w, "A", 1), " [$w]\n";
my $u;
print POSIX::wctomb($u, 65), " ", defined $u ? "defined" : "undef", "\n";
my $odd = "h\0\0\0i";
my $out = "\0" x 8;
print POSIX::wcstombs($out, $odd, 8), " [", join(",", map { ord } split //, $out), "]\n";
eval { POSIX::wctomb("const", 65) };
print $@ ? "refused\n" : "written\n";
--- stdout
0 1
1 []
1 undef
1 [104,0,0,0,0,0,0,0]
refused
