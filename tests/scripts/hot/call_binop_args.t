# Sums, differences and products of two lexicals or constants as sub
# arguments through the fused caller (`f($n - 1)`): a plain number is
# computed into the binop's target and pushed as the binop pushes it;
# strings, undef, magic and ties run the ops one by one. The program also
# runs under -Du, which takes the general path.

=== binop arguments through the fused caller: recursion, numbers, strings, undef, $1, a tied operand, $_[0] assigned, die and local in the callee, the target reused in a loop, eight and nine arguments
--- code
sub show { return join(",", map { defined $_ ? $_ : "u" } @_) }
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
my ($a, $b, $s) = (7, 2.5, "10");
print show($a + $b, $a - 1, $a * $b, 3 - $a, $a + $a), "\n";
print show($s + 1, "3abc" * 2, $b - $s), "\n";
sub set0 { $_[0] = "changed"; return $_[0] }
print set0($a - 1), " $a\n";
"x42" =~ /(\d+)/;
print show($1 + 1, $1 - 2), "\n";
package T; sub TIESCALAR { my $v = $_[1]; bless \$v } sub FETCH { print "FETCH\n"; ${$_[0]} } package main;
tie my $t, 'T', 5;
print show($t * 2, $a - $t), "\n";
my $u;
print show($u + 1, $a * $u), "\n";
sub dies { die "died with $_[0]\n" }
eval { dies($a - 7) };
print $@;
$g = 4;
sub lg { local $g = $_[0]; return $g + 0 }
print lg($g * 3), " $g\n";
sub depth { my ($n, $acc) = @_; return $n == 0 ? $acc : depth($n - 1, $acc + $n) }
print depth(100, 0), "\n";
my @keep;
sub keep { push @keep, \$_[0] }
keep($a + 1); keep($a + 2);
print ${$keep[0]}, " ", ${$keep[1]}, "\n";
for my $i (1 .. 3) { keep($i * 10) }
print join(" ", map { $$_ } @keep[2 .. 4]), "\n";
sub many { return scalar(@_) . ":" . join(",", @_) }
print many($a - 1, 2, $a + 1, $b, $b * 2, 6, 7, 8), "\n";
print many($a - 1, 2, $a + 1, $b, $b * 2, 6, 7, 8, 9), "\n";
--- stdout
610
9.5,6,17.5,-4,14
11,6,-7.5
changed 7
43,40
FETCH
FETCH
10,2
1,0
died with 0
12 4
5050
8 9
10 20 30
8:6,2,8,2.5,5,6,7,8
9:6,2,8,2.5,5,6,7,8,9

=== binop arguments through the fused caller: recursion, numbers, strings, undef, $1, a tied operand, $_[0] assigned, die and local in the callee, the target reused in a loop, eight and nine arguments (general path)
--- switches
-Du
--- code
sub show { return join(",", map { defined $_ ? $_ : "u" } @_) }
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
my ($a, $b, $s) = (7, 2.5, "10");
print show($a + $b, $a - 1, $a * $b, 3 - $a, $a + $a), "\n";
print show($s + 1, "3abc" * 2, $b - $s), "\n";
sub set0 { $_[0] = "changed"; return $_[0] }
print set0($a - 1), " $a\n";
"x42" =~ /(\d+)/;
print show($1 + 1, $1 - 2), "\n";
package T; sub TIESCALAR { my $v = $_[1]; bless \$v } sub FETCH { print "FETCH\n"; ${$_[0]} } package main;
tie my $t, 'T', 5;
print show($t * 2, $a - $t), "\n";
my $u;
print show($u + 1, $a * $u), "\n";
sub dies { die "died with $_[0]\n" }
eval { dies($a - 7) };
print $@;
$g = 4;
sub lg { local $g = $_[0]; return $g + 0 }
print lg($g * 3), " $g\n";
sub depth { my ($n, $acc) = @_; return $n == 0 ? $acc : depth($n - 1, $acc + $n) }
print depth(100, 0), "\n";
my @keep;
sub keep { push @keep, \$_[0] }
keep($a + 1); keep($a + 2);
print ${$keep[0]}, " ", ${$keep[1]}, "\n";
for my $i (1 .. 3) { keep($i * 10) }
print join(" ", map { $$_ } @keep[2 .. 4]), "\n";
sub many { return scalar(@_) . ":" . join(",", @_) }
print many($a - 1, 2, $a + 1, $b, $b * 2, 6, 7, 8), "\n";
print many($a - 1, 2, $a + 1, $b, $b * 2, 6, 7, 8, 9), "\n";
--- stderr

EXECUTING...

--- stdout
610
9.5,6,17.5,-4,14
11,6,-7.5
changed 7
43,40
FETCH
FETCH
10,2
1,0
died with 0
12 4
5050
8 9
10 20 30
8:6,2,8,2.5,5,6,7,8
9:6,2,8,2.5,5,6,7,8,9

