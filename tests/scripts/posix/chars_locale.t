# Whole-string character-class tests, localeconv and setlocale.

=== every byte of the string must be in the class
--- e
use POSIX ();
my @cases = (
  [isdigit => ""], [isdigit => "0123"], [isdigit => "12a"], [isalpha => "abcXYZ"],
  [isalpha => "ab\0c"], [isalnum => "a1B2"], [isalnum => "a-1"], [isspace => " \t\n\r\f\x0b"],
  [isupper => "ABC"], [isupper => "AbC"], [islower => "abc"], [isxdigit => "09afAF"],
  [isxdigit => "0x1f"], [ispunct => "!?.,"], [iscntrl => "\x01\x1f\x7f"], [isprint => "a b"],
  [isgraph => "a b"], [isgraph => "a~b"], [isalpha => "\xe9"],
);
for my $c (@cases) {
    my ($f, $s) = @$c;
    print "$f ", &{"POSIX::$f"}($s), "\n";
}
--- stdout
isdigit 1
isdigit 1
isdigit 0
isalpha 1
isalpha 0
isalnum 1
isalnum 0
isspace 1
isupper 1
isupper 0
islower 1
isxdigit 1
isxdigit 0
ispunct 1
iscntrl 1
isprint 1
isgraph 0
isgraph 1
isalpha 0

=== the tests take the string form of a number
--- e
use POSIX ();
print POSIX::isdigit(123), POSIX::isdigit(1.5), POSIX::isdigit(-1), "\n";
--- stdout
100

=== the character tests check their argument count
--- e
use POSIX ();
eval { POSIX::isalpha() };
print $@;
eval { POSIX::isxdigit(1, 2) };
print $@;
--- stdout
Usage: POSIX::isalpha(charstring) at -e line 2.
Usage: POSIX::isxdigit(charstring) at -e line 4.

=== localeconv under the standard locale holds only the decimal point
--- e
use POSIX ();
my $lc = POSIX::localeconv();
print ref($lc), "\n";
print join(",", map { "$_=$lc->{$_}" } sort keys %$lc), "\n";
eval { POSIX::localeconv(1) };
print $@;
--- stdout
HASH
decimal_point=.
Usage: POSIX::localeconv() at -e line 5.

=== setlocale queries, sets and refuses
--- e
use POSIX ();
print POSIX::setlocale(POSIX::LC_ALL()), "\n";
print POSIX::setlocale(POSIX::LC_NUMERIC(), "C"), "\n";
print POSIX::setlocale(POSIX::LC_CTYPE(), "POSIX"), "\n";
my $r = POSIX::setlocale(POSIX::LC_NUMERIC(), "no_SUCH.locale");
print defined $r ? "defined\n" : "undef\n";
print POSIX::setlocale(POSIX::LC_ALL(), "C"), "\n";
print 1.5 + 1, "\n";
eval { POSIX::setlocale() };
print $@;
eval { POSIX::setlocale(1, 2, 3) };
print $@;
--- stdout
C
C
C
undef
C
2.5
Usage: POSIX::setlocale(category, locale = 0) at -e line 9.
Usage: POSIX::setlocale(category, locale = 0) at -e line 11.
