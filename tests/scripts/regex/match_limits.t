# Long-running matches: a pending signal's handler runs in the middle of
# one match, and repeats of an empty-matching group with a high minimum
# take time linear in the count.

=== an alarm ends one long match through its handler
--- e
$SIG{ALRM} = sub { die "timeout\n" };
my $s = ("a" x 60) . "b";
my $t = time;
my $r = eval { alarm 1; my $m = $s =~ /^(a*)*$/; alarm 0; "done" };
print defined $r ? "no time-out\n" : "caught: $@";
print time - $t < 8 ? "in time\n" : "late\n";
print "xaby" =~ /(a)(b)/ ? "$1$2 $`$'\n" : "no\n";
--- stdout
caught: timeout
in time
ab xy

=== an empty-matching group repeated at least 22 times
--- e
for my $n (22, 30, 60) {
  my $s = "a\n\nb\n";
  (my $t = $s) =~ s/(\n?|){$n,}//g;
  my $c = () = $s =~ /(\n?|){$n,}/g;
  print "$n: [", join(".", map { ord } split //, $t), "] $c\n";
}
--- stdout
22: [97.98] 5
30: [97.98] 5
60: [97.98] 5

=== captures of a repeat with an empty first alternative keep their order
--- e
print "ab" =~ /^(|a){2}b/ ? "[$1]\n" : "no\n";
print "aab" =~ /^(a|){3,}b/ ? "[$1]\n" : "no\n";
print "xx" =~ /^(x?|y){5}$/ ? "[$1]\n" : "no\n";
print "aa" =~ /^(a|)\1{2}$/ ? "[$1]\n" : "no\n";
print "ab\n" =~ /^((a)|(b)|\n){4,}$/ ? "[$1|$2|$3]\n" : "no\n";
--- stdout
[a]
[]
[]
no
no

=== a list match that outlives its floating check string
--- e
my %seen;
for my $gap (0 .. 6) {
  for my $pat ('a*cb', 'x?cb', 'a*c') {
    my $s = join "", map { ("z" x (($_ * $gap) % 7)) . "acb" } 1 .. 400;
    my @all = $s =~ /$pat/g;
    my $n = () = $s =~ /$pat/g;
    $seen{scalar(@all) . " $n"}++;
  }
}
print join(",", map { "$_ x$seen{$_}" } sort keys %seen), "\n";
--- stdout
400 400 x21

=== repeats of an empty group try one count and none, not every count
--- e
my $t = time;
for my $p ('()*T()*U', '(|)*T(|)*U', '()*?T()*?U', '(|)*T\xff%(|)*T\x01') {
  print "TA\xff%(|)A" =~ /$p/i ? "match\n" : "no match\n";
}
print time - $t < 8 ? "in time\n" : "late\n";
print "x" =~ /()*x/ ? (defined $1 ? "[$1]\n" : "unset\n") : "no\n";
print "x" =~ /()*?x/ ? (defined $1 ? "[$1]\n" : "unset\n") : "no\n";
print "xy" =~ /x()*\1y/ ? "backref\n" : "no\n";
print "xy" =~ /x(){2,}y/ ? "at least two\n" : "no\n";
--- stdout
no match
no match
no match
no match
in time
[]
unset
backref
at least two
