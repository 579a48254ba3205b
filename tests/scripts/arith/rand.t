# rand and srand: a seeded sequence repeats; values lie in [0, max).

=== srand repeats the sequence
--- e
srand(5); my $a = rand(); my $b = rand(100);
srand(5); my $c = rand(); my $d = rand(100);
print $a == $c && $b == $d ? "same" : "differ", "\n";
srand(6); my $e = rand(); print $e == $a ? "same" : "differ", "\n";
--- stdout
same
differ

=== rand stays in range
--- e
my $bad = 0; srand(1);
for my $i (1 .. 2000) { my $r = rand(10); $bad++ if $r < 0 || $r >= 10; }
for my $i (1 .. 200) { my $r = rand(); $bad++ if $r < 0 || $r >= 1; }
for my $i (1 .. 200) { my $r = rand(-3); $bad++ if $r > 0 || $r <= -3; }
print "$bad\n";
--- stdout
0

=== rand(0) behaves as rand(1)
--- e
my $bad = 0; for my $i (1 .. 500) { my $r = rand(0); $bad++ if $r < 0 || $r >= 1; } print "$bad\n";
--- stdout
0

=== the values are spread over the range
--- e
srand(42); my ($lo, $hi) = (0, 0);
for my $i (1 .. 1000) { if (rand() < 0.5) { $lo++ } else { $hi++ } }
print $lo > 400 && $hi > 400 ? "spread" : "skewed $lo $hi", "\n";
--- stdout
spread

=== srand returns true and rand seeds itself
--- e
my $t = srand(3); print $t ? "true" : "false", "\n";
--- stdout
true

=== a first rand without srand seeds from the clock
--- e
my $r = rand(); print $r >= 0 && $r < 1 ? "ok" : "bad", "\n";
--- stdout
ok
