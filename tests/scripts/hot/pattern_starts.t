# Start positions of patterns and the alternatives of an alternation: a
# match may begin only where some alternative can begin, and an alternative
# whose leading literal or class does not match is passed over. Each program
# also runs under -Dr, where every position and alternative is tried (the
# trace shows them all), and must print the same; a short trace is compared
# line for line.

=== alternations of literals, classes, groups, assertions and repeats: counts under /g, the first match, its groups, and the groups after the last attempt
--- code
# Each pattern over each subject: match count under /g, then the first
# match's position, text and groups, and the groups after the failing end.
my @subjects = ("AGGGTAAAxtttaccctAgggTaaa", "xab\nab a_b 12 -,", "", "b", "aab",
                "ba\n", "zzz", "x\ny\n", "aaab ab", "  \t9a");
my @patterns = (
  qr/agggtaaa|tttaccct/i, qr/agggtaaa|tttaccct/, qr/[cgt]gggtaaa|tttaccc[acg]/i,
  qr/[^a]b|c/, qr/(a)|(b)(c)?/, qr/(?:x|(a))b/, qr/a|/, qr/|a/, qr/(?:)a|b/,
  qr/^a|b/, qr/a|^b/m, qr/a$|q/, qr/\ba|b\b/, qr/(?=a)a|b/, qr/(?!a)\w|9/,
  qr/(a)\1|b/, qr/x*a|b/, qr/a+b|c/, qr/a{2,3}|b/, qr/(?:ab)+|q/, qr/(a)+|b/,
  qr/a+?b|z/, qr/.a|\n/, qr/\d+|x/, qr/\w\b|-/, qr/\s|,/, qr/\S\s|b/, qr/\D9|_/,
  qr/\W|a/, qr/[a-c]+|y/i, qr/(?:a|b)(?:b|\n)/, qr/((a)|(b))+/, qr/A|B/i,
  qr/\0|b/, qr/(?<=a)b|y/, qr/(?<!a)b|y/, qr/b(?=a)|y/, qr/\Ab|a\z/, qr/b\Z|q/,
);
for my $p (@patterns) {
  my @out;
  for my $s (@subjects) {
    my $n = 0;
    $n++ while $s =~ /$p/g;
    my $first = $s =~ $p
      ? join(",", length($`), "<$&>", map { defined $_ ? $_ : "u" } ($1, $2, $3, $+))
      : "no";
    my $after = join(",", map { defined $_ ? $_ : "u" } ($1, $+));
    push @out, "$n:$first:$after";
  }
  print "$p @out\n";
}
--- stdout
(?i-xsm:agggtaaa|tttaccct) 3:0,<AGGGTAAA>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?-xism:agggtaaa|tttaccct) 1:9,<tttaccct>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?i-xsm:[cgt]gggtaaa|tttaccc[acg]) 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?-xism:[^a]b|c) 3:13,<c>,u,u,u,u:u,u 1:8,<_b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?-xism:(a)|(b)(c)?) 4:12,<a>,a,u,u,a:a,a 6:1,<a>,a,u,u,a:a,a 0:no:a,a 1:0,<b>,u,b,u,u:u,u 3:0,<a>,a,u,u,a:a,a 2:0,<b>,u,b,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,a,u,u,a:a,a 1:4,<a>,a,u,u,a:a,a
(?-xism:(?:x|(a))b) 0:no:u,u 2:1,<ab>,a,u,u,a:a,a 0:no:a,a 0:no:a,a 1:1,<ab>,a,u,u,a:a,a 0:no:u,u 0:no:u,u 0:no:u,u 2:2,<ab>,a,u,u,a:a,a 0:no:u,u
(?-xism:a|) 26:0,<>,u,u,u,u:u,u 17:0,<>,u,u,u,u:u,u 1:0,<>,u,u,u,u:u,u 2:0,<>,u,u,u,u:u,u 4:0,<a>,u,u,u,u:u,u 4:0,<>,u,u,u,u:u,u 4:0,<>,u,u,u,u:u,u 5:0,<>,u,u,u,u:u,u 8:0,<a>,u,u,u,u:u,u 6:0,<>,u,u,u,u:u,u
(?-xism:|a) 30:0,<>,u,u,u,u:u,u 20:0,<>,u,u,u,u:u,u 1:0,<>,u,u,u,u:u,u 2:0,<>,u,u,u,u:u,u 6:0,<>,u,u,u,u:u,u 5:0,<>,u,u,u,u:u,u 4:0,<>,u,u,u,u:u,u 5:0,<>,u,u,u,u:u,u 12:0,<>,u,u,u,u:u,u 7:0,<>,u,u,u,u:u,u
(?-xism:(?:)a|b) 4:12,<a>,u,u,u,u:u,u 6:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:^a|b) 0:no:u,u 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<a>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 3:0,<a>,u,u,u,u:u,u 0:no:u,u
(?m-xis:a|^b) 4:12,<a>,u,u,u,u:u,u 3:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 4:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:a$|q) 1:24,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:1,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:\ba|b\b) 0:no:u,u 5:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 4:0,<a>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?=a)a|b) 4:12,<a>,u,u,u,u:u,u 6:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:(?!a)\w|9) 21:0,<A>,u,u,u,u:u,u 7:0,<x>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<z>,u,u,u,u:u,u 2:0,<x>,u,u,u,u:u,u 2:3,<b>,u,u,u,u:u,u 1:3,<9>,u,u,u,u:u,u
(?-xism:(a)\1|b) 1:22,<aa>,a,u,u,a:a,a 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<aa>,a,u,u,a:a,a 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 3:0,<aa>,a,u,u,a:a,a 0:no:u,u
(?-xism:x*a|b) 4:12,<a>,u,u,u,u:u,u 6:0,<xa>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:a+b|c) 3:13,<c>,u,u,u,u:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<aab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 2:0,<aaab>,u,u,u,u:u,u 0:no:u,u
(?-xism:a{2,3}|b) 1:22,<aaa>,u,u,u,u:u,u 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<aa>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 3:0,<aaa>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?:ab)+|q) 0:no:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 2:2,<ab>,u,u,u,u:u,u 0:no:u,u
(?-xism:(a)+|b) 2:12,<a>,a,u,u,a:a,a 6:1,<a>,a,u,u,a:a,a 0:no:a,a 1:0,<b>,u,u,u,u:u,u 2:0,<aa>,a,u,u,a:a,a 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 4:0,<aaa>,a,u,u,a:a,a 1:4,<a>,a,u,u,a:a,a
(?-xism:a+?b|z) 0:no:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<aab>,u,u,u,u:u,u 0:no:u,u 3:0,<z>,u,u,u,u:u,u 0:no:u,u 2:0,<aaab>,u,u,u,u:u,u 0:no:u,u
(?-xism:.a|\n) 3:11,<ta>,u,u,u,u:u,u 3:0,<xa>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<aa>,u,u,u,u:u,u 2:0,<ba>,u,u,u,u:u,u 0:no:u,u 2:1,<
>,u,u,u,u:u,u 2:0,<aa>,u,u,u,u:u,u 1:3,<9a>,u,u,u,u:u,u
(?-xism:\d+|x) 1:8,<x>,u,u,u,u:u,u 2:0,<x>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:0,<x>,u,u,u,u:u,u 0:no:u,u 1:3,<9>,u,u,u,u:u,u
(?-xism:\w\b|-) 1:24,<a>,u,u,u,u:u,u 5:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 1:1,<a>,u,u,u,u:u,u 1:2,<z>,u,u,u,u:u,u 2:0,<x>,u,u,u,u:u,u 2:3,<b>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:\s|,) 0:no:u,u 5:3,<
>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:2,<
>,u,u,u,u:u,u 0:no:u,u 2:1,<
>,u,u,u,u:u,u 1:4,< >,u,u,u,u:u,u 3:0,< >,u,u,u,u:u,u
(?-xism:\S\s|b) 0:no:u,u 4:2,<b
>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 2:0,<x
>,u,u,u,u:u,u 2:3,<b >,u,u,u,u:u,u 0:no:u,u
(?-xism:\D9|_) 0:no:u,u 1:8,<_>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:2,<	9>,u,u,u,u:u,u
(?-xism:\W|a) 4:12,<a>,u,u,u,u:u,u 9:1,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 2:0,<a>,u,u,u,u:u,u 2:1,<a>,u,u,u,u:u,u 0:no:u,u 2:1,<
>,u,u,u,u:u,u 5:0,<a>,u,u,u,u:u,u 4:0,< >,u,u,u,u:u,u
(?i-xsm:[a-c]+|y) 5:0,<A>,u,u,u,u:u,u 4:1,<ab>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:0,<aab>,u,u,u,u:u,u 1:0,<ba>,u,u,u,u:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 2:0,<aaab>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:(?:a|b)(?:b|\n)) 0:no:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:1,<ab>,u,u,u,u:u,u 1:1,<a
>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 2:2,<ab>,u,u,u,u:u,u 0:no:u,u
(?-xism:((a)|(b))+) 2:12,<a>,a,a,u,a:a,a 4:1,<ab>,b,a,b,b:b,b 0:no:b,b 1:0,<b>,b,u,b,b:b,b 1:0,<aab>,b,a,b,b:b,b 1:0,<ba>,a,a,b,b:a,b 0:no:u,u 0:no:u,u 2:0,<aaab>,b,a,b,b:b,b 1:4,<a>,a,a,u,a:a,a
(?i-xsm:A|B) 9:0,<A>,u,u,u,u:u,u 6:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:\0|b) 0:no:u,u 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 2:3,<b>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?<=a)b|y) 0:no:u,u 2:2,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:2,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 2:3,<b>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?<!a)b|y) 0:no:u,u 1:9,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 0:no:u,u 0:no:u,u
(?-xism:b(?=a)|y) 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 0:no:u,u 0:no:u,u
(?-xism:\Ab|a\z) 1:24,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:b\Z|q) 0:no:u,u 0:no:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:6,<b>,u,u,u,u:u,u 0:no:u,u

=== alternations of literals, classes, groups, assertions and repeats: counts under /g, the first match, its groups, and the groups after the last attempt (every position tried, -Dr)
--- switches
-Dr
--- code
# Each pattern over each subject: match count under /g, then the first
# match's position, text and groups, and the groups after the failing end.
my @subjects = ("AGGGTAAAxtttaccctAgggTaaa", "xab\nab a_b 12 -,", "", "b", "aab",
                "ba\n", "zzz", "x\ny\n", "aaab ab", "  \t9a");
my @patterns = (
  qr/agggtaaa|tttaccct/i, qr/agggtaaa|tttaccct/, qr/[cgt]gggtaaa|tttaccc[acg]/i,
  qr/[^a]b|c/, qr/(a)|(b)(c)?/, qr/(?:x|(a))b/, qr/a|/, qr/|a/, qr/(?:)a|b/,
  qr/^a|b/, qr/a|^b/m, qr/a$|q/, qr/\ba|b\b/, qr/(?=a)a|b/, qr/(?!a)\w|9/,
  qr/(a)\1|b/, qr/x*a|b/, qr/a+b|c/, qr/a{2,3}|b/, qr/(?:ab)+|q/, qr/(a)+|b/,
  qr/a+?b|z/, qr/.a|\n/, qr/\d+|x/, qr/\w\b|-/, qr/\s|,/, qr/\S\s|b/, qr/\D9|_/,
  qr/\W|a/, qr/[a-c]+|y/i, qr/(?:a|b)(?:b|\n)/, qr/((a)|(b))+/, qr/A|B/i,
  qr/\0|b/, qr/(?<=a)b|y/, qr/(?<!a)b|y/, qr/b(?=a)|y/, qr/\Ab|a\z/, qr/b\Z|q/,
);
for my $p (@patterns) {
  my @out;
  for my $s (@subjects) {
    my $n = 0;
    $n++ while $s =~ /$p/g;
    my $first = $s =~ $p
      ? join(",", length($`), "<$&>", map { defined $_ ? $_ : "u" } ($1, $2, $3, $+))
      : "no";
    my $after = join(",", map { defined $_ ? $_ : "u" } ($1, $+));
    push @out, "$n:$first:$after";
  }
  print "$p @out\n";
}
--- stdout
(?i-xsm:agggtaaa|tttaccct) 3:0,<AGGGTAAA>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?-xism:agggtaaa|tttaccct) 1:9,<tttaccct>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?i-xsm:[cgt]gggtaaa|tttaccc[acg]) 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?-xism:[^a]b|c) 3:13,<c>,u,u,u,u:u,u 1:8,<_b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u
(?-xism:(a)|(b)(c)?) 4:12,<a>,a,u,u,a:a,a 6:1,<a>,a,u,u,a:a,a 0:no:a,a 1:0,<b>,u,b,u,u:u,u 3:0,<a>,a,u,u,a:a,a 2:0,<b>,u,b,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,a,u,u,a:a,a 1:4,<a>,a,u,u,a:a,a
(?-xism:(?:x|(a))b) 0:no:u,u 2:1,<ab>,a,u,u,a:a,a 0:no:a,a 0:no:a,a 1:1,<ab>,a,u,u,a:a,a 0:no:u,u 0:no:u,u 0:no:u,u 2:2,<ab>,a,u,u,a:a,a 0:no:u,u
(?-xism:a|) 26:0,<>,u,u,u,u:u,u 17:0,<>,u,u,u,u:u,u 1:0,<>,u,u,u,u:u,u 2:0,<>,u,u,u,u:u,u 4:0,<a>,u,u,u,u:u,u 4:0,<>,u,u,u,u:u,u 4:0,<>,u,u,u,u:u,u 5:0,<>,u,u,u,u:u,u 8:0,<a>,u,u,u,u:u,u 6:0,<>,u,u,u,u:u,u
(?-xism:|a) 30:0,<>,u,u,u,u:u,u 20:0,<>,u,u,u,u:u,u 1:0,<>,u,u,u,u:u,u 2:0,<>,u,u,u,u:u,u 6:0,<>,u,u,u,u:u,u 5:0,<>,u,u,u,u:u,u 4:0,<>,u,u,u,u:u,u 5:0,<>,u,u,u,u:u,u 12:0,<>,u,u,u,u:u,u 7:0,<>,u,u,u,u:u,u
(?-xism:(?:)a|b) 4:12,<a>,u,u,u,u:u,u 6:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:^a|b) 0:no:u,u 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<a>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 3:0,<a>,u,u,u,u:u,u 0:no:u,u
(?m-xis:a|^b) 4:12,<a>,u,u,u,u:u,u 3:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 4:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:a$|q) 1:24,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:1,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:\ba|b\b) 0:no:u,u 5:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 4:0,<a>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?=a)a|b) 4:12,<a>,u,u,u,u:u,u 6:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:(?!a)\w|9) 21:0,<A>,u,u,u,u:u,u 7:0,<x>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<z>,u,u,u,u:u,u 2:0,<x>,u,u,u,u:u,u 2:3,<b>,u,u,u,u:u,u 1:3,<9>,u,u,u,u:u,u
(?-xism:(a)\1|b) 1:22,<aa>,a,u,u,a:a,a 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<aa>,a,u,u,a:a,a 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 3:0,<aa>,a,u,u,a:a,a 0:no:u,u
(?-xism:x*a|b) 4:12,<a>,u,u,u,u:u,u 6:0,<xa>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:a+b|c) 3:13,<c>,u,u,u,u:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<aab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 2:0,<aaab>,u,u,u,u:u,u 0:no:u,u
(?-xism:a{2,3}|b) 1:22,<aaa>,u,u,u,u:u,u 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 2:0,<aa>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 3:0,<aaa>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?:ab)+|q) 0:no:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 2:2,<ab>,u,u,u,u:u,u 0:no:u,u
(?-xism:(a)+|b) 2:12,<a>,a,u,u,a:a,a 6:1,<a>,a,u,u,a:a,a 0:no:a,a 1:0,<b>,u,u,u,u:u,u 2:0,<aa>,a,u,u,a:a,a 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 4:0,<aaa>,a,u,u,a:a,a 1:4,<a>,a,u,u,a:a,a
(?-xism:a+?b|z) 0:no:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<aab>,u,u,u,u:u,u 0:no:u,u 3:0,<z>,u,u,u,u:u,u 0:no:u,u 2:0,<aaab>,u,u,u,u:u,u 0:no:u,u
(?-xism:.a|\n) 3:11,<ta>,u,u,u,u:u,u 3:0,<xa>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<aa>,u,u,u,u:u,u 2:0,<ba>,u,u,u,u:u,u 0:no:u,u 2:1,<
>,u,u,u,u:u,u 2:0,<aa>,u,u,u,u:u,u 1:3,<9a>,u,u,u,u:u,u
(?-xism:\d+|x) 1:8,<x>,u,u,u,u:u,u 2:0,<x>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:0,<x>,u,u,u,u:u,u 0:no:u,u 1:3,<9>,u,u,u,u:u,u
(?-xism:\w\b|-) 1:24,<a>,u,u,u,u:u,u 5:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 1:1,<a>,u,u,u,u:u,u 1:2,<z>,u,u,u,u:u,u 2:0,<x>,u,u,u,u:u,u 2:3,<b>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:\s|,) 0:no:u,u 5:3,<
>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:2,<
>,u,u,u,u:u,u 0:no:u,u 2:1,<
>,u,u,u,u:u,u 1:4,< >,u,u,u,u:u,u 3:0,< >,u,u,u,u:u,u
(?-xism:\S\s|b) 0:no:u,u 4:2,<b
>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 2:0,<x
>,u,u,u,u:u,u 2:3,<b >,u,u,u,u:u,u 0:no:u,u
(?-xism:\D9|_) 0:no:u,u 1:8,<_>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:2,<	9>,u,u,u,u:u,u
(?-xism:\W|a) 4:12,<a>,u,u,u,u:u,u 9:1,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 2:0,<a>,u,u,u,u:u,u 2:1,<a>,u,u,u,u:u,u 0:no:u,u 2:1,<
>,u,u,u,u:u,u 5:0,<a>,u,u,u,u:u,u 4:0,< >,u,u,u,u:u,u
(?i-xsm:[a-c]+|y) 5:0,<A>,u,u,u,u:u,u 4:1,<ab>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:0,<aab>,u,u,u,u:u,u 1:0,<ba>,u,u,u,u:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 2:0,<aaab>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:(?:a|b)(?:b|\n)) 0:no:u,u 2:1,<ab>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:1,<ab>,u,u,u,u:u,u 1:1,<a
>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 2:2,<ab>,u,u,u,u:u,u 0:no:u,u
(?-xism:((a)|(b))+) 2:12,<a>,a,a,u,a:a,a 4:1,<ab>,b,a,b,b:b,b 0:no:b,b 1:0,<b>,b,u,b,b:b,b 1:0,<aab>,b,a,b,b:b,b 1:0,<ba>,a,a,b,b:a,b 0:no:u,u 0:no:u,u 2:0,<aaab>,b,a,b,b:b,b 1:4,<a>,a,a,u,a:a,a
(?i-xsm:A|B) 9:0,<A>,u,u,u,u:u,u 6:1,<a>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 3:0,<a>,u,u,u,u:u,u 2:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 6:0,<a>,u,u,u,u:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:\0|b) 0:no:u,u 3:2,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 2:3,<b>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?<=a)b|y) 0:no:u,u 2:2,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:2,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 2:3,<b>,u,u,u,u:u,u 0:no:u,u
(?-xism:(?<!a)b|y) 0:no:u,u 1:9,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 0:no:u,u 0:no:u,u
(?-xism:b(?=a)|y) 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:2,<y>,u,u,u,u:u,u 0:no:u,u 0:no:u,u
(?-xism:\Ab|a\z) 1:24,<a>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:4,<a>,u,u,u,u:u,u
(?-xism:b\Z|q) 0:no:u,u 0:no:u,u 0:no:u,u 1:0,<b>,u,u,u,u:u,u 1:2,<b>,u,u,u,u:u,u 0:no:u,u 0:no:u,u 0:no:u,u 1:6,<b>,u,u,u,u:u,u 0:no:u,u
--- stderr any

=== substitutions with literal, two-byte, class and alternation patterns, empty matches and anchors
--- code
my @subst = (
  [ "ABCBDBB", sub { $_[0] =~ s/B/(c|g|t)/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/BD/-/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/[BD]/x/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/b|d/<$&>/gi } ],
  [ "ABCBDBB", sub { $_[0] =~ s/B$/!/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/(B)|(D)/[$1$2]/g } ],
  [ "ab\ncd\n", sub { $_[0] =~ s/>.*\n|\n//g } ],
  [ ">hdr\nab\ncd\n", sub { $_[0] =~ s/>.*\n|\n//g } ],
  [ "aaa", sub { $_[0] =~ s/b|//g } ],
  [ "aaa", sub { $_[0] =~ s/x*/-/g } ],
  [ "", sub { $_[0] =~ s/a|b/x/g } ],
  [ "b\0a\0", sub { $_[0] =~ s/\0/0/g } ],
  [ "B", sub { $_[0] =~ s/B/x/g } ],
  [ "xB\nB\n", sub { $_[0] =~ s/B\n/y/g } ],
);
for my $c (@subst) {
  my ($t, $f) = @$c;
  my $n = $f->($t);
  $t =~ s/\n/\\n/g; $t =~ s/\0/\\0/g;
  print(($n eq "" ? "none" : $n), " $t\n");
}
--- stdout
4 A(c|g|t)C(c|g|t)D(c|g|t)(c|g|t)
1 ABC-BB
5 AxCxxxx
5 A<B>C<B><D><B><B>
1 ABCBDB!
5 A[B]C[B][D][B][B]
2 abcd
3 abcd
4 aaa
4 -a-a-a-
none 
2 b0a0
1 x
2 xyy

=== substitutions with literal, two-byte, class and alternation patterns, empty matches and anchors (every position tried, -Dr)
--- switches
-Dr
--- code
my @subst = (
  [ "ABCBDBB", sub { $_[0] =~ s/B/(c|g|t)/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/BD/-/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/[BD]/x/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/b|d/<$&>/gi } ],
  [ "ABCBDBB", sub { $_[0] =~ s/B$/!/g } ],
  [ "ABCBDBB", sub { $_[0] =~ s/(B)|(D)/[$1$2]/g } ],
  [ "ab\ncd\n", sub { $_[0] =~ s/>.*\n|\n//g } ],
  [ ">hdr\nab\ncd\n", sub { $_[0] =~ s/>.*\n|\n//g } ],
  [ "aaa", sub { $_[0] =~ s/b|//g } ],
  [ "aaa", sub { $_[0] =~ s/x*/-/g } ],
  [ "", sub { $_[0] =~ s/a|b/x/g } ],
  [ "b\0a\0", sub { $_[0] =~ s/\0/0/g } ],
  [ "B", sub { $_[0] =~ s/B/x/g } ],
  [ "xB\nB\n", sub { $_[0] =~ s/B\n/y/g } ],
);
for my $c (@subst) {
  my ($t, $f) = @$c;
  my $n = $f->($t);
  $t =~ s/\n/\\n/g; $t =~ s/\0/\\0/g;
  print(($n eq "" ? "none" : $n), " $t\n");
}
--- stdout
4 A(c|g|t)C(c|g|t)D(c|g|t)(c|g|t)
1 ABC-BB
5 AxCxxxx
5 A<B>C<B><D><B><B>
1 ABCBDB!
5 A[B]C[B][D][B][B]
2 abcd
3 abcd
4 aaa
4 -a-a-a-
none 
2 b0a0
1 x
2 xyy
--- stderr any

=== list and scalar /g, pos and \G, zero-length alternatives, $& $` $' after each /gi match
--- code
$_ = "ab" x 3;
my @p;
push @p, pos while /b|a(?=b)/g;
print "@p\n";
my @l = ("a1b2c3" =~ /(\d)|([ac])/g);
print join(",", map { defined $_ ? $_ : "u" } @l), "\n";
my @w = ("cat dog cow" =~ /c\w+|d\w+/g);
print "@w\n";
$_ = "aXbXc";
pos = 2;
/\GX|b/g; print pos, "\n";
/\GX|b/g; print pos, "\n";
print /\GX|b/g ? "more\n" : "reset ", defined(pos()) ? pos() : "undef", "\n";
my $c = () = "abc" =~ /(?:)|x/g;
print "$c\n";
my $e = () = "abc" =~ /x|(?=c)|b/g;
print "$e\n";
$_ = "tttaccctAGGGTAAA";
my $n = 0;
while (/agggtaaa|tttaccct/gi) { $n++; print "at ", pos, " $& [$`] [$']\n" }
print "$n\n";
--- stdout
1 2 3 4 5 6
u,a,1,u,2,u,u,c,3,u
cat dog cow
3
4
reset undef
4
2
at 8 tttaccct [] [AGGGTAAA]
at 16 AGGGTAAA [tttaccct] []
2

=== list and scalar /g, pos and \G, zero-length alternatives, $& $` $' after each /gi match (every position tried, -Dr)
--- switches
-Dr
--- code
$_ = "ab" x 3;
my @p;
push @p, pos while /b|a(?=b)/g;
print "@p\n";
my @l = ("a1b2c3" =~ /(\d)|([ac])/g);
print join(",", map { defined $_ ? $_ : "u" } @l), "\n";
my @w = ("cat dog cow" =~ /c\w+|d\w+/g);
print "@w\n";
$_ = "aXbXc";
pos = 2;
/\GX|b/g; print pos, "\n";
/\GX|b/g; print pos, "\n";
print /\GX|b/g ? "more\n" : "reset ", defined(pos()) ? pos() : "undef", "\n";
my $c = () = "abc" =~ /(?:)|x/g;
print "$c\n";
my $e = () = "abc" =~ /x|(?=c)|b/g;
print "$e\n";
$_ = "tttaccctAGGGTAAA";
my $n = 0;
while (/agggtaaa|tttaccct/gi) { $n++; print "at ", pos, " $& [$`] [$']\n" }
print "$n\n";
--- stdout
1 2 3 4 5 6
u,a,1,u,2,u,u,c,3,u
cat dog cow
3
4
reset undef
4
2
at 8 tttaccct [] [AGGGTAAA]
at 16 AGGGTAAA [tttaccct] []
2
--- stderr any

=== near misses: each alternative of a literal and class run fails at a different byte, at the end of the subject, or after a shared prefix
--- code
# Near misses of the leading runs: each alternative fails at a different byte.
my @pats = (qr/[cgt]gggtaaa|tttaccc[acg]/i, qr/a[bc]d|x[yz]/, qr/[^a]bc|q/,
            qr/ab(c)|ab/, qr/abc|abd|ab/, qr/abc|ab/, qr/a\0b|\0/, qr/(?:ab|cd)e|f/,
            qr/[a-z][0-9]x|[0-9]{2}/, qr/ab[cd]ef|ab[^cd]ef/);
my @subs = ("cgggtaaX tttacccA Tgggtaaa", "abd acd xz xa", "bbc abc q", "abx abc ab",
            "abd abc ab a", "xab", "a\0b\0", "abe cde abcf", "a1x b2y 77", "abcef abxef abef");
for my $p (@pats) {
  my @r;
  for my $s (@subs) {
    my @m;
    while ($s =~ /$p/g) { push @m, pos($s) . ":" . (defined $1 ? $1 : "") }
    push @r, join(",", @m) || "-";
  }
  print "$p @r\n";
}
--- stdout
(?i-xsm:[cgt]gggtaaa|tttaccc[acg]) 17:,26: - - - - - - - - -
(?-xism:a[bc]d|x[yz]) - 3:,7:,10: - - 3: - - - - -
(?-xism:[^a]bc|q) - - 3:,9: - - - - - - -
(?-xism:ab(c)|ab) - 2: 7:c 2:,7:c,10: 2:,7:c,10: 3: - 2:,11:c - 3:c,8:,14:
(?-xism:abc|abd|ab) - 3: 7: 2:,7:,10: 3:,7:,10: 3: - 2:,11: - 3:,8:,14:
(?-xism:abc|ab) - 2: 7: 2:,7:,10: 2:,7:,10: 3: - 2:,11: - 3:,8:,14:
(?-xism:a\0b|\0) - - - - - - 3:,4: - - -
(?-xism:(?:ab|cd)e|f) - - - - - - - 3:,7:,12: - 5:,11:,15:,16:
(?-xism:[a-z][0-9]x|[0-9]{2}) - - - - - - - - 3:,10: -
(?-xism:ab[cd]ef|ab[^cd]ef) - - - - - - - - - 5:,11:

=== near misses: each alternative of a literal and class run fails at a different byte, at the end of the subject, or after a shared prefix (every position tried, -Dr)
--- switches
-Dr
--- code
# Near misses of the leading runs: each alternative fails at a different byte.
my @pats = (qr/[cgt]gggtaaa|tttaccc[acg]/i, qr/a[bc]d|x[yz]/, qr/[^a]bc|q/,
            qr/ab(c)|ab/, qr/abc|abd|ab/, qr/abc|ab/, qr/a\0b|\0/, qr/(?:ab|cd)e|f/,
            qr/[a-z][0-9]x|[0-9]{2}/, qr/ab[cd]ef|ab[^cd]ef/);
my @subs = ("cgggtaaX tttacccA Tgggtaaa", "abd acd xz xa", "bbc abc q", "abx abc ab",
            "abd abc ab a", "xab", "a\0b\0", "abe cde abcf", "a1x b2y 77", "abcef abxef abef");
for my $p (@pats) {
  my @r;
  for my $s (@subs) {
    my @m;
    while ($s =~ /$p/g) { push @m, pos($s) . ":" . (defined $1 ? $1 : "") }
    push @r, join(",", @m) || "-";
  }
  print "$p @r\n";
}
--- stdout
(?i-xsm:[cgt]gggtaaa|tttaccc[acg]) 17:,26: - - - - - - - - -
(?-xism:a[bc]d|x[yz]) - 3:,7:,10: - - 3: - - - - -
(?-xism:[^a]bc|q) - - 3:,9: - - - - - - -
(?-xism:ab(c)|ab) - 2: 7:c 2:,7:c,10: 2:,7:c,10: 3: - 2:,11:c - 3:c,8:,14:
(?-xism:abc|abd|ab) - 3: 7: 2:,7:,10: 3:,7:,10: 3: - 2:,11: - 3:,8:,14:
(?-xism:abc|ab) - 2: 7: 2:,7:,10: 2:,7:,10: 3: - 2:,11: - 3:,8:,14:
(?-xism:a\0b|\0) - - - - - - 3:,4: - - -
(?-xism:(?:ab|cd)e|f) - - - - - - - 3:,7:,12: - 5:,11:,15:,16:
(?-xism:[a-z][0-9]x|[0-9]{2}) - - - - - - - - 3:,10: -
(?-xism:ab[cd]ef|ab[^cd]ef) - - - - - - - - - 5:,11:
--- stderr any

=== a pattern that is one plain literal: /g counts, lists, $& $` $', pos, s///g with and without $&, split, a studied subject
--- code
my @cases = ("aaaa", "xaay aa", "", "a", "ba\nab", "abcabcab");
for my $s (@cases) {
  my @r;
  my $n = 0;
  $n++ while $s =~ /aa/g;
  push @r, $n;
  my @l = $s =~ /ab/g;
  push @r, scalar(@l);
  push @r, $s =~ /b/ ? length($`) . "<$&>" . length($') : "no";
  pos($s) = 1;
  push @r, $s =~ /a/g ? pos($s) : "none";
  (my $t = $s) =~ s/ab/<$&>/g;
  (my $u = $s) =~ s/a/-/g;
  my $c = ($u =~ s/-/+/g) || 0;
  push @r, "$t|$u|$c";
  push @r, join("/", split /a/, $s);
  push @r, join("/", split /ab/, $s, -1);
  push @r, scalar(() = $s =~ /abc/g);
  $s =~ s/\n/\\n/g;
  print "$s: @r\n";
}
my $x = "aXbXc";
study $x;
print join(",", $x =~ /X/g), " ", ($x =~ s/X/y/g), " $x\n";
--- stdout
aaaa: 2 0 no 2 aaaa|++++|4  aaaa 0
xaay aa: 2 0 no 2 xaay aa|x++y ++|4 x//y  xaay aa 0
: 0 0 no none ||0   0
a: 0 0 no none a|+|1  a 0
ba\nab: 0 1 0<b>4 2 ba
<ab>|b+
+b|2 b/
/b ba
/ 0
abcabcab: 0 3 1<b>6 4 <ab>c<ab>c<ab>|+bc+bc+b|3 /bc/bc/b /c/c/ 0
X,X 2 aybyc

=== a pattern that is one plain literal: /g counts, lists, $& $` $', pos, s///g with and without $&, split, a studied subject (every position tried, -Dr)
--- switches
-Dr
--- code
my @cases = ("aaaa", "xaay aa", "", "a", "ba\nab", "abcabcab");
for my $s (@cases) {
  my @r;
  my $n = 0;
  $n++ while $s =~ /aa/g;
  push @r, $n;
  my @l = $s =~ /ab/g;
  push @r, scalar(@l);
  push @r, $s =~ /b/ ? length($`) . "<$&>" . length($') : "no";
  pos($s) = 1;
  push @r, $s =~ /a/g ? pos($s) : "none";
  (my $t = $s) =~ s/ab/<$&>/g;
  (my $u = $s) =~ s/a/-/g;
  my $c = ($u =~ s/-/+/g) || 0;
  push @r, "$t|$u|$c";
  push @r, join("/", split /a/, $s);
  push @r, join("/", split /ab/, $s, -1);
  push @r, scalar(() = $s =~ /abc/g);
  $s =~ s/\n/\\n/g;
  print "$s: @r\n";
}
my $x = "aXbXc";
study $x;
print join(",", $x =~ /X/g), " ", ($x =~ s/X/y/g), " $x\n";
--- stdout
aaaa: 2 0 no 2 aaaa|++++|4  aaaa 0
xaay aa: 2 0 no 2 xaay aa|x++y ++|4 x//y  xaay aa 0
: 0 0 no none ||0   0
a: 0 0 no none a|+|1  a 0
ba\nab: 0 1 0<b>4 2 ba
<ab>|b+
+b|2 b/
/b ba
/ 0
abcabcab: 0 3 1<b>6 4 <ab>c<ab>c<ab>|+bc+bc+b|3 /bc/bc/b /c/c/ 0
X,X 2 aybyc
--- stderr any

=== patterns that are one run of literals and classes, with and without /i: /g positions, $` $& $' lengths, s///g and split
--- code
# Programs that are one run of literals and classes: each attempt is the
# run's test alone.
my @pats = (qr/abc/i, qr/a[bc]d/, qr/[,;]/, qr/[^a-z]x/, qr/x[yz]/i, qr/AB[0-9]/i,
            qr/[a][b][c]/, qr/\.\./, qr/a\nb/i);
my @subs = ("ABC abc aBc ab", "abd acd abbd", "f1,f2;f3,,", "1x xx Zx", "XY xz xa",
            "ab1 AB2 aB", "abcabc", "a..b...", "a\nB A\nb");
for my $p (@pats) {
  my @r;
  for my $s (@subs) {
    my @m;
    while ($s =~ /$p/g) { push @m, pos($s) . "=" . length($`) . "+" . length($&) . "-" . length($') }
    (my $t = $s) =~ s/$p/<>/g;
    my @f = split $p, $s;
    push @r, (join(",", @m) || "-") . "|" . scalar(@f);
    push @r, $t if $s eq $subs[0] || @m;
  }
  my $r = "@r";
  $r =~ s/\n/\\n/g;
  print "$p $r\n";
}
--- stdout
(?i-xsm:abc) 3=0+3-11,7=4+3-7,11=8+3-3|4 <> <> <> ab -|1 -|1 -|1 -|1 -|1 3=0+3-3,6=3+3-0|0 <><> -|1 -|1
(?-xism:a[bc]d) -|1 ABC abc aBc ab 3=0+3-9,7=4+3-5|3 <> <> abbd -|1 -|1 -|1 -|1 -|1 -|1 -|1
(?-xism:[,;]) -|1 ABC abc aBc ab -|1 3=2+1-7,6=5+1-4,9=8+1-1,10=9+1-0|3 f1<>f2<>f3<><> -|1 -|1 -|1 -|1 -|1 -|1
(?-xism:[^a-z]x) -|1 ABC abc aBc ab -|1 -|1 2=0+2-6,4=2+2-4,8=6+2-0|3 <><>x <> 4=2+2-4,7=5+2-1|3 XY<>z<>a -|1 -|1 -|1 -|1
(?i-xsm:x[yz]) -|1 ABC abc aBc ab -|1 -|1 -|1 2=0+2-6,5=3+2-3|3 <> <> xa -|1 -|1 -|1 -|1
(?i-xsm:AB[0-9]) -|1 ABC abc aBc ab -|1 -|1 -|1 -|1 3=0+3-7,7=4+3-3|3 <> <> aB -|1 -|1 -|1
(?-xism:[a][b][c]) 7=4+3-7|2 ABC <> aBc ab -|1 -|1 -|1 -|1 -|1 3=0+3-3,6=3+3-0|0 <><> -|1 -|1
(?-xism:\.\.) -|1 ABC abc aBc ab -|1 -|1 -|1 -|1 -|1 -|1 3=1+2-4,6=4+2-1|3 a<>b<>. -|1
(?i-xsm:a\nb) -|1 ABC abc aBc ab -|1 -|1 -|1 -|1 -|1 -|1 -|1 3=0+3-4,7=4+3-0|2 <> <>

=== patterns that are one run of literals and classes, with and without /i: /g positions, $` $& $' lengths, s///g and split (every position tried, -Dr)
--- switches
-Dr
--- code
# Programs that are one run of literals and classes: each attempt is the
# run's test alone.
my @pats = (qr/abc/i, qr/a[bc]d/, qr/[,;]/, qr/[^a-z]x/, qr/x[yz]/i, qr/AB[0-9]/i,
            qr/[a][b][c]/, qr/\.\./, qr/a\nb/i);
my @subs = ("ABC abc aBc ab", "abd acd abbd", "f1,f2;f3,,", "1x xx Zx", "XY xz xa",
            "ab1 AB2 aB", "abcabc", "a..b...", "a\nB A\nb");
for my $p (@pats) {
  my @r;
  for my $s (@subs) {
    my @m;
    while ($s =~ /$p/g) { push @m, pos($s) . "=" . length($`) . "+" . length($&) . "-" . length($') }
    (my $t = $s) =~ s/$p/<>/g;
    my @f = split $p, $s;
    push @r, (join(",", @m) || "-") . "|" . scalar(@f);
    push @r, $t if $s eq $subs[0] || @m;
  }
  my $r = "@r";
  $r =~ s/\n/\\n/g;
  print "$p $r\n";
}
--- stdout
(?i-xsm:abc) 3=0+3-11,7=4+3-7,11=8+3-3|4 <> <> <> ab -|1 -|1 -|1 -|1 -|1 3=0+3-3,6=3+3-0|0 <><> -|1 -|1
(?-xism:a[bc]d) -|1 ABC abc aBc ab 3=0+3-9,7=4+3-5|3 <> <> abbd -|1 -|1 -|1 -|1 -|1 -|1 -|1
(?-xism:[,;]) -|1 ABC abc aBc ab -|1 3=2+1-7,6=5+1-4,9=8+1-1,10=9+1-0|3 f1<>f2<>f3<><> -|1 -|1 -|1 -|1 -|1 -|1
(?-xism:[^a-z]x) -|1 ABC abc aBc ab -|1 -|1 2=0+2-6,4=2+2-4,8=6+2-0|3 <><>x <> 4=2+2-4,7=5+2-1|3 XY<>z<>a -|1 -|1 -|1 -|1
(?i-xsm:x[yz]) -|1 ABC abc aBc ab -|1 -|1 -|1 2=0+2-6,5=3+2-3|3 <> <> xa -|1 -|1 -|1 -|1
(?i-xsm:AB[0-9]) -|1 ABC abc aBc ab -|1 -|1 -|1 -|1 3=0+3-7,7=4+3-3|3 <> <> aB -|1 -|1 -|1
(?-xism:[a][b][c]) 7=4+3-7|2 ABC <> aBc ab -|1 -|1 -|1 -|1 -|1 3=0+3-3,6=3+3-0|0 <><> -|1 -|1
(?-xism:\.\.) -|1 ABC abc aBc ab -|1 -|1 -|1 -|1 -|1 -|1 3=1+2-4,6=4+2-1|3 a<>b<>. -|1
(?i-xsm:a\nb) -|1 ABC abc aBc ab -|1 -|1 -|1 -|1 -|1 -|1 -|1 3=0+3-4,7=4+3-0|2 <> <>
--- stderr any

=== runs beginning with a folded literal, runs behind a start class, bytes above 127 with folding, subjects empty, too short or ending inside a run
--- code
# Runs whose first node is a folded literal (each position whose byte fits
# gets one walk), runs and classes behind a start class, bytes above 127
# (which fold to nothing), and subjects too short, empty or ending inside
# a run.
my @pats = (qr/agg/i, qr/a[bc]/i, qr/GG/i, qr/\xe9a/i, qr/a\xc9/i, qr/[ab]c/i,
            qr/[ab]c/, qr/\wz/, qr/\xe9/i, qr/[\xe9\xc9]a/i);
my @subs = ("", "ag", "xxAG", "aGg", "AGGagGxaGG", "abACxAb", "\xe9A\xc9a\xe9a",
            "a\xc9A\xe9", "bcBCazz_z", "gGgg");
for my $p (@pats) {
  my @r;
  for my $s (@subs) {
    my @m;
    while ($s =~ /$p/g) { push @m, pos($s) . "=" . length($`) . "+" . length($&) }
    my $left = defined pos($s) ? "p" : "u";
    (my $t = $s) =~ s/$p/<>/g;
    my @f = split $p, $s;
    push @r, (join(",", @m) || "-") . "|$left|" . scalar(@f) . ($t ne $s ? "|$t" : "");
  }
  my $r = "@r";
  $r =~ s/([^\x20-\x7e])/sprintf("\\x%02x", ord $1)/ge;
  print "$p $r\n";
}
# A failed match leaves the last match's variables; /gc keeps pos.
"xAGG" =~ /agg/i; "zz" =~ /agg/i; print "$& ", length($`), "\n";
my $u = "aggxAG"; $u =~ /agg/gi; $u =~ /agg/gci; print pos($u), "\n";
$u =~ /agg/gi; print defined pos($u) ? "set\n" : "reset\n";
--- stdout
(?i-xsm:agg) -|u|0 -|u|1 -|u|1 3=0+3|u|0|<> 3=0+3,6=3+3,10=7+3|u|3|<><>x<> -|u|1 -|u|1 -|u|1 -|u|1 -|u|1
(?i-xsm:a[bc]) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,4=2+2,7=5+2|u|3|<><>x<> -|u|1 -|u|1 -|u|1 -|u|1
(?i-xsm:GG) -|u|0 -|u|1 -|u|1 3=1+2|u|1|a<> 3=1+2,6=4+2,10=8+2|u|3|A<>a<>xa<> -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,4=2+2|u|0|<><>
(?i-xsm:\xe9a) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,6=4+2|u|2|<>\xc9a<> -|u|1 -|u|1 -|u|1
(?i-xsm:a\xc9) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 3=1+2|u|2|\xe9<>a\xe9a 2=0+2|u|2|<>A\xe9 -|u|1 -|u|1
(?i-xsm:[ab]c) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 4=2+2|u|2|ab<>xAb -|u|1 -|u|1 2=0+2,4=2+2|u|3|<><>azz_z -|u|1
(?-xism:[ab]c) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2|u|2|<>BCazz_z -|u|1
(?-xism:\wz) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 6=4+2,9=7+2|u|2|bcBC<>z<> -|u|1
(?i-xsm:\xe9) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 1=0+1,5=4+1|u|3|<>A\xc9a<>a 4=3+1|u|1|a\xc9A<> -|u|1 -|u|1
(?i-xsm:[\xe9\xc9]a) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,4=2+2,6=4+2|u|0|<><><> 3=1+2|u|2|a<>\xe9 -|u|1 -|u|1
AGG 1
3
reset

=== runs beginning with a folded literal, runs behind a start class, bytes above 127 with folding, subjects empty, too short or ending inside a run (every position tried, -Dr)
--- switches
-Dr
--- code
# Runs whose first node is a folded literal (each position whose byte fits
# gets one walk), runs and classes behind a start class, bytes above 127
# (which fold to nothing), and subjects too short, empty or ending inside
# a run.
my @pats = (qr/agg/i, qr/a[bc]/i, qr/GG/i, qr/\xe9a/i, qr/a\xc9/i, qr/[ab]c/i,
            qr/[ab]c/, qr/\wz/, qr/\xe9/i, qr/[\xe9\xc9]a/i);
my @subs = ("", "ag", "xxAG", "aGg", "AGGagGxaGG", "abACxAb", "\xe9A\xc9a\xe9a",
            "a\xc9A\xe9", "bcBCazz_z", "gGgg");
for my $p (@pats) {
  my @r;
  for my $s (@subs) {
    my @m;
    while ($s =~ /$p/g) { push @m, pos($s) . "=" . length($`) . "+" . length($&) }
    my $left = defined pos($s) ? "p" : "u";
    (my $t = $s) =~ s/$p/<>/g;
    my @f = split $p, $s;
    push @r, (join(",", @m) || "-") . "|$left|" . scalar(@f) . ($t ne $s ? "|$t" : "");
  }
  my $r = "@r";
  $r =~ s/([^\x20-\x7e])/sprintf("\\x%02x", ord $1)/ge;
  print "$p $r\n";
}
# A failed match leaves the last match's variables; /gc keeps pos.
"xAGG" =~ /agg/i; "zz" =~ /agg/i; print "$& ", length($`), "\n";
my $u = "aggxAG"; $u =~ /agg/gi; $u =~ /agg/gci; print pos($u), "\n";
$u =~ /agg/gi; print defined pos($u) ? "set\n" : "reset\n";
--- stdout
(?i-xsm:agg) -|u|0 -|u|1 -|u|1 3=0+3|u|0|<> 3=0+3,6=3+3,10=7+3|u|3|<><>x<> -|u|1 -|u|1 -|u|1 -|u|1 -|u|1
(?i-xsm:a[bc]) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,4=2+2,7=5+2|u|3|<><>x<> -|u|1 -|u|1 -|u|1 -|u|1
(?i-xsm:GG) -|u|0 -|u|1 -|u|1 3=1+2|u|1|a<> 3=1+2,6=4+2,10=8+2|u|3|A<>a<>xa<> -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,4=2+2|u|0|<><>
(?i-xsm:\xe9a) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,6=4+2|u|2|<>\xc9a<> -|u|1 -|u|1 -|u|1
(?i-xsm:a\xc9) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 3=1+2|u|2|\xe9<>a\xe9a 2=0+2|u|2|<>A\xe9 -|u|1 -|u|1
(?i-xsm:[ab]c) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 4=2+2|u|2|ab<>xAb -|u|1 -|u|1 2=0+2,4=2+2|u|3|<><>azz_z -|u|1
(?-xism:[ab]c) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2|u|2|<>BCazz_z -|u|1
(?-xism:\wz) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 6=4+2,9=7+2|u|2|bcBC<>z<> -|u|1
(?i-xsm:\xe9) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 1=0+1,5=4+1|u|3|<>A\xc9a<>a 4=3+1|u|1|a\xc9A<> -|u|1 -|u|1
(?i-xsm:[\xe9\xc9]a) -|u|0 -|u|1 -|u|1 -|u|1 -|u|1 -|u|1 2=0+2,4=2+2,6=4+2|u|0|<><><> 3=1+2|u|2|a<>\xe9 -|u|1 -|u|1
AGG 1
3
reset
--- stderr any

=== under use locale the folded alternatives still match both cases
--- code
use locale;
my $n = () = "aAbBc" =~ /a|b/gi;
print "$n\n";
my $m = () = "xAbBa" =~ /[ab]x|b|a/gi;
print "$m\n";
print "xQB" =~ /q|x/i ? "at " . length($`) . " $&\n" : "no\n";
print "BxQ" =~ /q|(x)/i ? "at " . length($`) . " $& $1\n" : "no\n";
--- stdout
4
4
at 0 x
at 1 x x

=== the pattern trace still shows every position and every alternative tried
--- switches
-Dr
--- code
$_ = "xAb"; print /b|a/i ? "$&\n" : "no\n"; print "xy" =~ /(q)|r/ ? "y\n" : "n\n"; $t = "aBcB"; $t =~ s/B/x/g; print "$t\n";
--- stdout
A
n
axcx
--- stderr
compiling RE `b|a'
size 7 
   1: BRANCH(4)
   2:   EXACTF <b>(7)
   4: BRANCH(7)
   5:   EXACTF <a>(7)
   7: END(0)
minlen 1 
compiling RE `(q)|r'
size 11 
   1: BRANCH(8)
   2:   OPEN1(4)
   4:     EXACT <q>(6)
   6:   CLOSE1(11)
   8: BRANCH(11)
   9:   EXACT <r>(11)
  11: END(0)
minlen 1 
compiling RE `B'
size 3 first at 1
rarest char B at 0
   1: EXACT <B>(3)
   3: END(0)
anchored `B' at 0 (checking anchored isall) minlen 1 
Enabling $` $& $' support.

EXECUTING...

Matching `b|a' against `xAb'
  Setting an EVAL scope, savestack=3
   0 <> <xAb>             |  1:  BRANCH
  Setting an EVAL scope, savestack=3
   0 <> <xAb>             |  2:    EXACTF <b>
   0 <> <xAb>             |  5:    EXACTF <a>
  Setting an EVAL scope, savestack=3
   1 <x> <Ab>             |  1:  BRANCH
  Setting an EVAL scope, savestack=3
   1 <x> <Ab>             |  2:    EXACTF <b>
   1 <x> <Ab>             |  5:    EXACTF <a>
   2 <xA> <b>             |  7:    END
Matching `(q)|r' against `xy'
  Setting an EVAL scope, savestack=3
   0 <> <xy>              |  1:  BRANCH
  Setting an EVAL scope, savestack=3
   0 <> <xy>              |  2:    OPEN1
   0 <> <xy>              |  4:    EXACT <q>
   0 <> <xy>              |  9:    EXACT <r>
  Setting an EVAL scope, savestack=3
   1 <x> <y>              |  1:  BRANCH
  Setting an EVAL scope, savestack=3
   1 <x> <y>              |  2:    OPEN1
   1 <x> <y>              |  4:    EXACT <q>
   1 <x> <y>              |  9:    EXACT <r>
  Setting an EVAL scope, savestack=3
   2 <xy> <>              |  1:  BRANCH
  Setting an EVAL scope, savestack=3
   2 <xy> <>              |  2:    OPEN1
   2 <xy> <>              |  4:    EXACT <q>
   2 <xy> <>              |  9:    EXACT <r>
Matching `B' against `BcB'
  Setting an EVAL scope, savestack=3
   1 <a> <BcB>            |  1:  EXACT <B>
   2 <aB> <cB>            |  3:  END
Matching `B' against `cB'
  Setting an EVAL scope, savestack=3
   3 <aBc> <B>            |  1:  EXACT <B>
   4 <aBcB> <>            |  3:  END

=== a long repetition of an alternation matches through the whole subject
--- code
my $s = "ab" x 30000;
print $s =~ /^(?:ab|c)*$/ ? "y\n" : "n\n";
$s .= "c";
print $s =~ /^(?:c|ab)*$/ ? "y\n" : "n\n";
print $s =~ /^(?:c|ab)*x/ ? "y\n" : "n\n";
--- stdout
y
y
n
