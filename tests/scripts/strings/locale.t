# The locale taken from the environment at start: the warning when it
# cannot be set, and use locale switching collation, case, character
# classes and the numeric locale of sprintf in a locale built for the test.

=== an unknown LC_ALL warns, lists the settings and falls back to C
--- env
LC_ALL=nonesuch
LC_NUMERIC=nowhere
--- e
print 1.5, "\n"
--- stdout
1.5
--- stderr
tarn: warning: Setting locale failed.
tarn: warning: Please check that your locale settings:
	LC_ALL = "nonesuch",
	LC_NUMERIC = "nowhere",
	LANG = (unset)
    are supported and installed on your system.
tarn: warning: Falling back to the standard locale ("C").

=== with LC_ALL unset its line shows unset, and LANG is quoted
--- env
-LC_ALL
LC_CTYPE=bogus
LANG=C
--- e
print "ran\n"
--- stdout
ran
--- stderr
tarn: warning: Setting locale failed.
tarn: warning: Please check that your locale settings:
	LC_ALL = (unset),
	LC_CTYPE = "bogus",
	LANG = "C"
    are supported and installed on your system.
tarn: warning: Falling back to the standard locale ("C").

=== TARN_BADLANG set to 0 silences the warning
--- env
LC_ALL=nonesuch
TARN_BADLANG=0
--- e
print "quiet\n"
--- stdout
quiet

=== TARN_BADLANG set to another number keeps the warning
--- env
LC_ALL=nonesuch
TARN_BADLANG=1
--- e
print "loud\n"
--- stdout
loud
--- stderr
tarn: warning: Setting locale failed.
tarn: warning: Please check that your locale settings:
	LC_ALL = "nonesuch",
	LANG = (unset)
    are supported and installed on your system.
tarn: warning: Falling back to the standard locale ("C").

=== a die after a good locale start still ends with status 255
--- env
LC_ALL=C.UTF-8
--- e
die "stop\n"
--- stderr
stop
--- status 255

=== use locale in a generated Latin-1 locale with a decimal comma
# Builds the locale with localedef into a private directory named by
# LOCPATH; without localedef or its sources the case says it skipped.
--- file child.tn
use locale;
print sprintf("%.2f", 3.25), " ", 1.5 + 1, "\n";
print join(" ", sort qw(b A a B)), "\n";
print "a" lt "B" ? "lt" : "ge", " ", "a" cmp "B", " ", "B" gt "a" ? "gt" : "le", "\n";
print lc("\xC4") eq "\xE4" ? "lc" : "no lc", " ", uc("\xE4") eq "\xC4" ? "uc" : "no uc", "\n";
print "\xE4" =~ /\xC4/i ? "fold" : "no fold", "\n";
no locale;
print sprintf("%.2f", 3.25), " ", "a" lt "B" ? "lt" : "ge", " ", join(" ", sort qw(b A a B)), "\n";
print lc("\xC4") eq "\xC4" ? "plain lc" : "lc", "\n";
--- code
my $name = "de_DE.ISO-8859-1";
mkdir "loc", 0755;
system("localedef -i de_DE -f ISO-8859-1 -c loc/$name >/dev/null 2>&1");
unless (-f "loc/$name/LC_COLLATE" && -f "loc/$name/LC_NUMERIC") {
  print "skipped: localedef could not build $name\n";
  exit 0;
}
chomp(my $here = `pwd`);
$ENV{LOCPATH} = "$here/loc";
$ENV{LC_ALL} = $name;
print `$^X child.tn`;
--- stdout re
{{(?s:skipped: [^\n]*|3,25 2\.5\na A b B\nlt -1 gt\nlc uc\nfold\n3\.25 ge A B a b\nplain lc)}}
--- timeout 60
