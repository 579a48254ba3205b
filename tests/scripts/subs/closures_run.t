# Anonymous subs that capture lexicals become closures when the sub
# expression runs.

=== each closure keeps the loop variable it captured
--- e
my @subs;
for my $i (1 .. 3) { push @subs, sub { $i } }
print join(",", map { $_->() } @subs), "\n";
--- stdout
1,2,3

=== a captured variable is shared between the closure and its scope
--- e
my $n = 0;
my $inc = sub { $n++ };
$inc->();
$inc->();
print "$n\n";
--- stdout
2

=== every other lexical of the closure is fresh on each call
--- e
sub make { my $x = shift; return sub { my $y; $y++; $x . $y } }
my $a = make("a");
my $b = make("b");
print $a->(), $b->(), $a->(), "\n";
--- stdout
a1b1a1

=== closures made by one sub expression do not share their captures
--- e
sub counter { my $c = shift; sub { ++$c } }
my $p = counter(10);
my $q = counter(20);
$p->(); $p->();
print $p->(), " ", $q->(), "\n";
--- stdout
13 21

=== a closure inside a closure sees both outer variables
--- e
sub outer { my $a = shift; sub { my $b = shift; sub { "$a$b" } } }
my $mid = outer("x");
print $mid->("y")->(), $mid->("z")->(), "\n";
--- stdout
xyxz

=== an anonymous sub recursing through the lexical that holds it gets whole pads at every depth
--- e
my $c;
$c = sub { my $n = $_[0]; $c->($n - 1) if $n; print "n=$n " };
$c->(2);
print "\n";
my $sum;
$sum = sub { my $n = shift; return $n <= 0 ? 0 : $n + $sum->($n - 1) };
print $sum->(3), " ", $sum->(40), "\n";
my $fact;
$fact = sub { my ($n, $acc) = @_; my $t = $n * $acc; $n <= 1 ? $acc : $fact->($n - 1, $t) };
print $fact->(6, 1), "\n";
--- stdout
n=0 n=1 n=2 
6 820
720
