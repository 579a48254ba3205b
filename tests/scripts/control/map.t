# map and grep: passes over the list with $_ aliased to each item.

=== map doubles the list when the block yields two values
--- e
my @a = map { ($_, $_ * 10) } 1, 2, 3;
print "@a\n";
--- stdout
1 10 2 20 3 30

=== map whose block yields nothing drops the item
--- e
my @a = map { $_ % 2 ? () : $_ } 1 .. 8;
print "@a|", scalar(@a), "\n";
--- stdout
2 4 6 8|4

=== map with many values per item keeps the order
--- e
my @a = map { ($_) x $_ } 1 .. 4;
print "@a\n";
--- stdout
1 2 2 3 3 3 4 4 4 4

=== map in scalar context counts the values produced
--- e
my $n = map { ($_, $_) } 1 .. 5;
my $m = map { () } 1 .. 5;
print "$n $m\n";
--- stdout
10 0

=== map with an expression
--- e
my @a = map $_ + 1, 1, 2, 3;
print "@a\n";
--- stdout
2 3 4

=== map changes the list's elements through $_
--- e
my @a = (1, 2, 3);
map { $_ *= 3 } @a;
print "@a\n";
--- stdout
3 6 9

=== map over an empty list does not run the block
--- e
my $ran = 0;
my @a = map { $ran++; $_ } ();
my $n = map { $ran++; $_ } ();
print scalar(@a), " [$n] $ran\n";
--- stdout
0 [] 0

=== map restores $_ afterwards
--- e
$_ = "outer";
my @a = map { uc } qw(a b);
print "@a $_\n";
--- stdout
A B outer

=== nested map
--- e
my @a = map { my $x = $_; map { "$x$_" } 1, 2 } qw(a b);
print "@a\n";
--- stdout
a1 a2 b1 b2

=== map values are copies, not the block's variables
--- e
my $v = 0;
my @a = map { $v++; $v } 1 .. 3;
print "@a\n";
--- stdout
1 2 3

=== grep keeps the true items and counts in scalar context
--- e
my @a = grep { $_ % 2 } 1 .. 7;
my $n = grep { $_ > 3 } 1 .. 7;
print "@a $n\n";
--- stdout
1 3 5 7 4

=== grep over an empty list yields the false value
--- e
my $n = grep { 1 } ();
print "[$n]\n";
--- stdout
[]

=== grep aliases the listed items
--- e
my @a = (1, 2, 3);
grep { $_ *= 2 } @a;
print "@a\n";
--- stdout
2 4 6

=== map feeding grep
--- e
print join(",", grep { $_ > 4 } map { $_ * 2 } 1 .. 5), "\n";
--- stdout
6,8,10
