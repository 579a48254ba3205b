# The match variables after a successful match.

=== the groups, the prematch, the postmatch and the last group
--- e
"xbcy" =~ /b(c)/; print "$&|$1|$`|$'|$+|", defined($2) ? "def" : "undef", "\n";
--- stdout
bc|c|x|y|c|undef

=== $+ is the last group that took part
--- e
"ab" =~ /(a)(x)?(b)?/; print "$+\n"; "a" =~ /(a)|(b)/; print "$1|$+\n";
--- stdout
b
a|a

=== the length of a match variable
--- e
"hello world" =~ /o w/; print length($&), length($`), length($'), "\n";
--- stdout
344

=== a failed match leaves the variables of the last good one
--- e
"abc" =~ /(b)/; "abc" =~ /(z)/; print "$1 $&\n";
--- stdout
b b

=== group variables above the pattern's groups are undefined
--- e
"abc" =~ /(a)(b)(c)/; print "$3\n", defined($4) ? "def\n" : "undef\n", defined($10) ? "def\n" : "undef\n";
--- stdout
c
undef
undef

=== the match variables are read-only
--- e
"a" =~ /(a)/; eval { $1 = "x" }; print $@ ? "refused\n" : "allowed\n"; print "$1\n";
--- stdout
refused
a

=== the variables of a match inside a block are gone after it
--- e
"abc" =~ /(a)/; { "xyz" =~ /(y)/; print "$1\n"; } print "$1\n";
--- stdout
y
a
