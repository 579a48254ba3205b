# The range operator in scalar context: the flip-flop.

=== two-dot flip-flop over a sequence
--- e
for my $i (1 .. 8) {
  my $r = ($i == 3) .. ($i == 5);
  print "$i:[$r] ";
}
print "\n";
--- stdout
1:[] 2:[] 3:[1] 4:[2] 5:[3E0] 6:[] 7:[] 8:[] 

=== both ends true in one pass gives 1E0 at once
--- e
for my $i (1 .. 4) {
  my $r = ($i == 2) .. ($i % 2 == 0);
  print "$i:[$r] ";
}
print "\n";
--- stdout
1:[] 2:[1E0] 3:[] 4:[] 

=== three-dot form tests the right side from the next pass on
--- e
for my $i (1 .. 5) {
  my $r = ($i == 2) ... ($i % 2 == 0);
  print "$i:[$r] ";
}
print "\n";
--- stdout
1:[] 2:[1] 3:[2] 4:[3E0] 5:[] 

=== the flip-flop turns on again after it ends
--- e
my @out;
for my $w (qw(a start b end c start d end)) {
  push @out, $w if ($w eq "start") .. ($w eq "end");
}
print "@out\n";
--- stdout
start b end start d end

=== constant ends compare with the input line number
--- e
while (<STDIN>) {
  print if 2 .. 3;
}
--- stdin
one
two
three
four
--- stdout
two
three
