# Loops: foreach over ranges, lists and strings; last, next and redo with
# and without labels; the loop variable put back afterwards.

=== foreach over a numeric range
--- e
for my $i (1..3) { print $i } print "\n";
--- stdout
123

=== foreach over a list of constants
--- e
for (1, 2, 3) { print } print "\n";
--- stdout
123

=== global loop variable is restored after the loop
--- e
$i = "before"; for $i (1..2) { print $i } print " $i\n";
--- stdout
12 before

=== string range whose start begins with 0
--- e
for ("01".."03") { print "[$_]" } print "\n";
--- stdout
[01][02][03]

=== string range of letters
--- e
for ("aa".."ad") { print } print "\n";
--- stdout
aaabacad

=== range start given as the string 1 is numeric
--- e
for ("1".."3") { print } print "\n";
--- stdout
123

=== range end of 2147483647 is refused
--- e
for (1..2147483647) { last }
--- stderr
Range iterator outside integer range at -e line 1.
--- status 255

=== range end just below the limit runs
--- e
for (2147483645..2147483646) { print "$_\n" }
--- stdout
2147483645
2147483646

=== range start below the 32-bit limit is refused
--- e
$s = "-2147483649"; for ($s..0) { last }
--- stderr
Range iterator outside integer range at -e line 1.
--- status 255

=== empty numeric range runs no pass
--- e
for (3..1) { print "no\n" } print "done\n";
--- stdout
done

=== next with a label skips to the outer loop
--- e
OUTER: for my $i (1..3) { for my $j (1..3) { next OUTER if $j == 2; print "$i$j " } } print "\n";
--- stdout
11 21 31 

=== last with a label leaves both loops
--- e
OUTER: for my $i (1..3) { for my $j (1..3) { last OUTER if $j == 2; print "$i$j " } } print "\n";
--- stdout
11 

=== last without a label leaves the inner loop only
--- e
for my $i (1..2) { for my $j (1..3) { last if $j == 2; print "$i$j " } } print "\n";
--- stdout
11 21 

=== next restores what the pass localised
--- e
$g = 1; for (1..2) { local $g = 5; next } print "$g\n";
--- stdout
1

=== last restores what the pass localised
--- e
$g = 1; for (1..2) { local $g = 5; last } print "$g\n";
--- stdout
1

=== last outside a loop dies
--- e
last;
--- stderr
Can't "last" outside a block at -e line 1.
--- status 255

=== next outside a loop dies
--- e
next;
--- stderr
Can't "next" outside a block at -e line 1.
--- status 255

=== redo outside a loop dies
--- e
redo;
--- stderr
Can't "redo" outside a block at -e line 1.
--- status 255

=== label not found for last
--- e
FOO: { last BAR; }
--- stderr
Label not found for "last BAR" at -e line 1.
--- status 255

=== label not found for next
--- e
for (1) { next NOPE }
--- stderr
Label not found for "next NOPE" at -e line 1.
--- status 255

=== an unlabelled loop never matches a label
--- e
for (1) { redo X }
--- stderr
Label not found for "redo X" at -e line 1.
--- status 255

=== last with a label inside a called sub warns and finds the loop
--- switches
-w
--- e
sub f { for (1..3) { last FOO } } FOO: for (1..2) { print "a"; f(); print "b" } print "\n";
--- stdout
a
--- stderr
Exiting subroutine via last at -e line 1.

=== last from a sub without -w does not warn
--- e
sub f { last } for (1..2) { print "a"; f(); print "b" } print "\n";
--- stdout
a

=== last leaves a while loop
--- e
$i = 0; while (1) { $i++; last if $i == 3 } print "$i\n";
--- stdout
3

=== next in a while loop skips the rest of the pass
--- e
$i = 0; until ($i == 5) { $i++; next if $i == 2; print $i } print "\n";
--- stdout
1345

=== next runs the continue block
--- e
$i = 0; until ($i == 3) { $i++; next if $i == 2; print "b$i" } continue { print "c$i" } print "\n";
--- stdout
b1c1c2b3c3

=== redo restarts a bare block
--- e
$i = 0; { $i++; redo unless $i == 3 } print "$i\n";
--- stdout
3

=== last with a label leaves nested while loops
--- e
L: while (1) { while (1) { last L } } print "ok\n";
--- stdout
ok

=== the foreach variable aliases the array elements
--- e
@a = (1, 2, 3); for (@a) { $_ = "x$_" } print @a, "\n";
--- stdout
x1x2x3

=== foreach over an empty list runs no pass
--- e
@a = (); for (@a) { print "no\n" } print "done\n";
--- stdout
done

=== next inside a loop body restores a local of an outer variable each pass
--- e
$g = 0; for $i (1..3) { local $g = $g + $i; print $g; next } print " $g\n";
--- stdout
123 0

=== a foreach list keeps its items alive while the body empties the arrays they come from
--- file lists.tn
my @a = (3, 4);
for (reverse @a) { splice(@a); print "[$_]"; }
print "\n";
@a = (3, 4);
for (@a, 1) { @a = (); print "[$_]"; }
print "\n";
@a = (3, 4);
for ((), @a) { @a = (); print "[$_]"; }
print "\n";
@a = (3, 4);
for (grep { 1 } @a) { @a = (); print "[$_]"; }
print "\n";
@a = (3, 4);
for my $e (reverse @a) { @a = (); print "[$e]"; }
print "\n";
my @p = (1, 2);
my @q = (3, 4);
for (@p[0, 1]) { @p = @q; print "[$_]"; }
print " @p\n";
@p = (1, 2);
for ($p[0], $p[1]) { @p = (5, 6); print "[$_]"; }
print " @p\n";
my %h = (k => "v");
for (values %h) { %h = (); print "[$_]"; }
print "\n";
@a = (1, 2, 3);
for (reverse @a) { $_ *= 10 }
print "@a\n";
package D;
sub DESTROY { print "D$_[0]{n} " }
package main;
my @o = (bless({ n => 1 }, "D"), bless({ n => 2 }, "D"));
for (reverse @o) { @o = () if $_->{n} == 2; print "i$_->{n} "; }
print "after\n";
@o = (bless({ n => 3 }, "D"));
eval { for (@o, 0) { @o = (); die "out\n" } };
print "died: $@";
@o = (bless({ n => 4 }, "D"), 5);
for (@o, 0) { @o = (); last }
print "last\n";
@o = (bless({ n => 5 }, "D"));
for my $i (1, 2) { for (@o) { @o = (); next } print "i$i " }
print "next\n";
--- code
my $plain = `$^X lists.tn 2>&1`;
my $general = `$^X -Du lists.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
[4][3]
[3][4][1]
[3][4]
[3][4]
[4][3]
[1][2] 3 4
[1][2] 5 6
[v]
10 20 30
i2 i1 D2 D1 after
D3 died: out
D4 last
D5 i1 i2 next
same

=== a foreach list keeps lexicals that outlived their scope alive
--- code
sub mk { my $y = "v$_[0]"; \$y }
$r1 = mk(1); $r2 = mk(2);
for ($$r1, $$r2) { undef $r2; $z = "x" x 20; print "[$_]" }
print "\n";
my ($p, $q) = (1, 2);
for ($p, $q) { $_ *= 10 }
print "$p $q\n";
--- stdout
[v1][v2]
10 20
