# sort: string order, script comparisons, the order of equal items and the
# comparison's errors.

=== without a comparison the values sort as strings
--- e
for my $x (sort 10, 9, 100, 1, "b", "a", "") { print "[", $x, "]" } print "\n";
--- stdout
[][1][10][100][9][a][b]

=== a shorter string that is a prefix comes first
--- e
for my $x (sort "abc", "ab", "abcd", "a") { print $x, " " } print "\n";
--- stdout
a ab abc abcd 

=== a block comparison sorts numerically
--- e
for my $x (sort { $a <=> $b } 10, 9, 100, 1, -3) { print $x, " " } print "\n";
--- stdout
-3 1 9 10 100 

=== a reversed comparison sorts downwards
--- e
for my $x (sort { $b <=> $a } 3, 1, 2, 5, 4, 8, 7, 6) { print $x, " " } print "\n";
--- stdout
8 7 6 5 4 3 2 1 

=== string comparison in a block
--- e
for my $x (sort { $b cmp $a } "pear", "apple", "fig") { print $x, " " } print "\n";
--- stdout
pear fig apple 

=== a named sub compares
--- e
sub numerically { $a <=> $b }
for my $x (sort numerically 5, 3, 11, 1) { print $x, " " } print "\n";
--- stdout
1 3 5 11 

=== a sub name in a scalar compares
--- e
sub backwards { $b cmp $a }
my $name = "backwards";
for my $x (sort $name "a", "c", "b") { print $x, " " } print "\n";
--- stdout
c b a 

=== return ends only the current comparison
--- e
sub cmp_ret { return $a <=> $b; 99 }
for my $x (sort cmp_ret 4, 2, 3, 1) { print $x, " " } print "\n";
--- stdout
1 2 3 4 

=== an empty list and a single item call no comparison
--- e
my $calls = 0;
my @e = sort { ++$calls; $a <=> $b } ();
my @o = sort { ++$calls; $a <=> $b } (7);
print scalar(@e), " ", scalar(@o), " ", $o[0], " ", $calls, "\n";
--- stdout
0 1 7 0

=== sort in scalar context gives undef
--- e
my $r = sort { $a <=> $b } 3, 2, 1;
print defined($r) ? "defined" : "undef", "\n";
--- stdout
undef

=== a comparison returning a string dies
--- e
my @s = sort { "1" } 1, 2;
--- stderr
Sort subroutine didn't return a numeric value at -e line 1.
--- status 255

=== an undefined sort sub dies
--- e
my @s = sort nosuch 1, 2;
--- stderr
Undefined sort subroutine "main::nosuch" called at -e line 1.
--- status 255

=== $a and $b belong to the package of the comparison
--- e
package Other;
sub by_num { $a <=> $b }
package main;
for my $x (sort Other::by_num 3, 1, 2) { print $x } print "\n";
for my $x (sort { $a <=> $b } 6, 5, 4) { print $x } print "\n";
--- stdout
123
456

=== a nested sort has its own $a and $b
--- e
my @s = sort { my @in = sort { $b <=> $a } 1, 2, 3; $a <=> $b } 9, 7, 8;
for my $x (@s) { print $x } print "\n";
$a = "A"; $b = "B";
my @t = sort { $a cmp $b } "y", "x";
print $a, $b, "\n";
--- stdout
789
AB

=== sort in a sub returns its list
--- e
sub sorted { return sort { $a <=> $b } @_ }
for my $x (sorted(3, 10, 2)) { print $x, " " } print "\n";
--- stdout
2 3 10 

=== a long list with many equal keys
--- e
my @in = (5, 3, 5, 1, 3, 9, 0, 5, 3, 1, 7, 5, 2, 8, 3, 5, 6, 4, 5, 1);
for my $x (sort { $a <=> $b } @in) { print $x } print "\n";
for my $x (sort @in) { print $x } print "\n";
--- stdout
01112333345555556789
01112333345555556789

=== a block with its own lexicals compares
--- e
for my $x (sort { my $l = $a; my $r = $b; $l <=> $r } 30, 10, 20, 50, 40, 70, 60, 90, 80) { print $x, " " }
print "\n";
--- stdout
10 20 30 40 50 60 70 80 90 

=== a sort sub can still be called as a sub afterwards
--- e
sub by_num { return $a <=> $b }
my @s = sort by_num 3, 1, 2;
$a = 1; $b = 2;
print @s, " ", by_num(), "\n";
--- stdout
123 -1

=== sorting an array into itself
--- e
my @a = (3, 30, 2, 20, 1, 10);
@a = sort { $a <=> $b } @a;
for my $x (@a) { print $x, " " } print "\n";
--- stdout
1 2 3 10 20 30 

=== a comparison returning a fraction counts by its integer part
--- e
for my $x (sort { ($a - $b) / 10 } 5, 3, 9, 1) { print $x, " " } print "\n";
--- stdout
5 3 9 1 

=== the comparison may call other subs
--- e
sub key { return $_[0] % 10 }
for my $x (sort { key($a) <=> key($b) } 19, 21, 33, 42, 15) { print $x, " " } print "\n";
--- stdout
21 42 33 15 19 

=== an inconsistent comparison leaves the order the algorithm gives
--- e
for my $x (sort { 1 } 1, 2, 3, 4, 5, 6, 7, 8, 9, 10) { print $x, " " } print "\n";
for my $x (sort { -1 } 1, 2, 3, 4, 5, 6, 7, 8, 9, 10) { print $x, " " } print "\n";
for my $x (sort { 0 } 1, 2, 3, 4, 5, 6, 7, 8, 9, 10) { print $x, " " } print "\n";
--- stdout
9 8 7 6 10 5 3 2 1 4 
4 3 2 1 5 10 9 8 7 6 
1 2 3 4 5 6 7 8 9 10 

=== a block in another package uses that package's $a and $b
--- e
package P;
for my $x (sort { $P::a <=> $P::b } 3, 1, 2) { print $x } print "\n";
package main;
for my $x (sort { $main::b <=> $main::a } 3, 1, 2) { print $x } print "\n";
--- stdout
123
321

=== the comparison given as a variable: a code reference or a sub's name
--- e
sub down { $b <=> $a }
my $c = sub { $a <=> $b };
my @r = sort $c 3, 10, 2; print @r, "\n";
$c = "down"; @r = sort $c 3, 10, 2; print @r, "\n";
@r = sort down 3, 10, 2; print @r, "\n";
--- stdout
2310
1032
1032

=== a code reference in a scalar compares
--- e
my $by = sub { $b <=> $a };
for my $x (sort $by 5, 3, 11, 1) { print $x, " " } print "\n";
--- stdout
11 5 3 1 

=== equal keys keep their order in a short list
--- e
my @s = sort { substr($a, 0, 1) cmp substr($b, 0, 1) } "b1", "a1", "b2", "a2", "b3", "a3";
for my $x (@s) { print $x, " " } print "\n";
--- stdout
a1 a2 a3 b1 b2 b3 

=== a die in a comparison is caught by eval
--- e
my @s = eval { sort { die "inner\n" } 3, 1, 2 };
print "caught: ", $@;
for my $x (sort { $a <=> $b } 3, 1, 2) { print $x } print "\n";
--- stdout
caught: inner
123

=== reverse of a sort
--- e
for my $x (reverse sort { $a <=> $b } 2, 3, 1) { print $x } print "\n";
--- stdout
321

=== sorts in and after a compartment call compare the comparison's own $a and $b
--- switches
-w
--- code
use Opcode qw(opset);
sub by_num { $a <=> $b }
my @in = (10, 9, 100, 1);
sub show { print join(" ", @_), "\n" }
show(sort { $a <=> $b } @in);
my $in_pkg;
Opcode::_safe_call_sv("Q", opset(), sub {
  show(sort { $a <=> $b } 3, 1, 2);
  show(sort { my $r = $b <=> $a; $r } 3, 1, 2);
  show(sort by_num 3, 1, 2);
  show(map { join ",", sort { $b <=> $a } @$_ } sort { $a->[0] <=> $b->[0] } [2, 1, 3], [1, 5, 4]);
  my @nums = (12, 2, 1);
  $in_pkg = eval 'package Inner; sub { join " ", sort { $a <=> $b } @nums }' or print $@;
});
show(sort { $a <=> $b } @in);
show(sort { my $r = $a <=> $b; $r } @in);
show(sort by_num @in);
show(sort { my @x = sort { $b <=> $a } $a, $b; $a <=> $b } @in);
print $in_pkg->(), "\n";
package P;
main::show(sort { $a <=> $b } 30, 4, 200);
--- stdout
1 9 10 100
1 2 3
3 2 1
1 2 3
5,4,1 3,2,1
1 9 10 100
1 9 10 100
1 9 10 100
1 9 10 100
1 2 12
4 30 200

=== a sort sub that undefines itself dies, and one that drops its glob runs on
--- code
sub by { undef &by; 0 }
@r = eval { sort by 2, 1 };
print "undef: $@";
print defined &by ? "still defined\n" : "gone\n";
sub by2 { undef *by2; $a <=> $b }
@r = eval { sort by2 3, 1, 2 };
print "glob: @r [$@]\n";
--- stdout
undef: Can't undef active subroutine at prog.tn line 1.
still defined
glob: 1 2 3 []

=== an eval that catches a die as the last op of a sort block gives its result
--- code
@r = eval { sort { eval { die "y\n" } } 2, 1 };
print "[$@]\n";
--- stdout
[Sort subroutine didn't return a numeric value at prog.tn line 1.
]
