# tarn -c on statement forms the grammar accepts: each compiles and reports
# "syntax OK" on standard error.

=== an empty program
--- switches
-c
--- e

--- stderr
-e syntax OK

=== an expression statement
--- switches
-c
--- e
1 + 2 * 3;
--- stderr
-e syntax OK

=== if, elsif and else
--- switches
-c
--- e
if ($x) { 1 } elsif ($y) { 2 } else { 3 }
--- stderr
-e syntax OK

=== unless with a block
--- switches
-c
--- e
unless ($x) { print "no\n" }
--- stderr
-e syntax OK

=== while with a continue block and a label
--- switches
-c
--- e
LOOP: while ($i < 3) { $i++ } continue { next LOOP }
--- stderr
-e syntax OK

=== foreach with a my variable
--- switches
-c
--- e
foreach my $x (1, 2, 3) { print $x }
--- stderr
-e syntax OK

=== a C-style for loop with empty parts
--- switches
-c
--- e
for (;;) { last }
--- stderr
-e syntax OK

=== statement modifiers
--- switches
-c
--- e
print 1 if $x; print 2 unless $x; $i++ while $i < 3; $i-- until $i < 0; print for 1, 2;
--- stderr
-e syntax OK

=== a sub with a body and a declaration
--- switches
-c
--- e
sub f { return $_[0] + 1 } sub g;
--- stderr
-e syntax OK

=== package and a do block
--- switches
-c
--- e
package Foo; do { 1 } while (0);
--- stderr
-e syntax OK

=== anonymous data and subs, subscripts and slices
--- switches
-c
--- e
my $r = { a => [1, 2], b => sub { 3 } }; my @s = @{$r->{a}}[0, 1]; my $h = $r->{b}->();
--- stderr
-e syntax OK

=== local and my lists
--- switches
-c
--- e
local $x = 1; my ($a, $b) = (2, 3);
--- stderr
-e syntax OK

=== a method call and an arrow method call
--- switches
-c
--- e
my $o = new Foo (1); $o->bar(2);
--- stderr
-e syntax OK

=== nesting deeper than the parser's first stack
--- switches
-c
--- e
$x = ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))));
--- stderr
-e syntax OK
