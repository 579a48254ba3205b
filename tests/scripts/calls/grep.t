# grep: kept items, aliasing, scalar count.

=== grep in list and scalar context
--- e
my @a = grep { $_ % 2 } 1..7;
my $n = grep { $_ > 3 } 1..7;
print "@a $n\n";
--- stdout
1 3 5 7 4

=== grep aliases the listed items
--- e
my @a = (1, 2, 3);
grep { $_ *= 2 } @a;
print "@a\n";
--- stdout
2 4 6

=== grep over an empty list: no items, and the false value in scalar context
--- e
my @e = grep { 1 } ();
my $n = grep { 1 } ();
print scalar(@e), " [$n]\n";
--- stdout
0 []

=== grep with an expression
--- e
my @w = grep /a/, qw(apple berry banana);
print "@w\n";
--- stdout
apple banana
