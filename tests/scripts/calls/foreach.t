# foreach over arrays, lists and ranges.

=== foreach over an array aliases its elements
--- e
my @a = (1, 2, 3);
for my $x (@a) { $x = $x + 10 }
print $a[0], " ", $a[1], " ", $a[2], "\n";
--- stdout
11 12 13

=== foreach over a list of values and variables
--- e
my ($p, $q) = (1, 2);
for my $x ($p, $q, 3) { print $x; }
for ($p, $q) { ++$_ }
print " $p $q\n";
--- stdout
123 2 3

=== numeric ranges
--- e
for my $i (1..4) { print $i }
print "|";
for my $i (3..1) { print $i }
print "|";
my ($lo, $hi) = (5, 7);
for my $i ($lo..$hi) { print $i }
print "\n";
--- stdout
1234||567

=== changing the loop variable does not change the iteration count
--- e
my $n = 0;
for my $i (1..3) { $i = 100; ++$n }
print "$n\n";
--- stdout
3

=== string ranges
--- e
for my $s ("aa".."ad") { print "$s " }
print "|";
for my $s ("aaa".."b") { print "$s " }
print "|";
for my $s ("x".."a") { print "$s " }
print "|";
for my $s ("08".."11") { print "$s " }
print "\n";
--- stdout
aa ab ac ad ||x y z |08 09 10 11 

=== the global loop variable is restored after the loop
--- e
$_ = "keep";
for (1..2) { }
print "$_\n";
--- stdout
keep

=== last and next inside foreach
--- e
for my $i (1..10) { next if $i == 2; last if $i == 5; print $i }
print "\n";
--- stdout
134

=== nested foreach loops over the same array
--- e
my @a = (1, 2);
for my $x (@a) { for my $y (@a) { print $x, $y, " " } }
print "\n";
--- stdout
11 12 21 22 

=== foreach over an array with holes
--- e
my @a;
$a[2] = "c";
my $n = 0;
for my $x (@a) { $n++; print defined($x) ? $x : "u"; }
print " $n\n";
--- stdout
uuc 3

=== assigning to the loop variable at a hole creates the element
--- e
my @a;
$a[2] = "c";
for my $x (@a) { $x = "f" unless defined $x }
print "@a\n";
--- stdout
f f c

=== negative numeric ranges
--- e
for my $i (-2..0) { print $i }
print "\n";
--- stdout
-2-10
