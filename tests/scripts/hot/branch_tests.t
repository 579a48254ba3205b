# Tests that only decide a branch: a numeric comparison, the truth of a
# lexical or element, or `defined $x`, followed by `and`, `or` or `?:`
# (through a `not`), in loop conditions, `if`/`unless` and statement
# modifiers. The answer takes the branch without being pushed where
# nothing reads it. Each program also runs under -Du, which takes the
# general path, with the same output.

=== numeric comparisons of lexicals and constants taking the branch: every operator, with `not`, `unless`, `?:`, `if`/`elsif`/`else`, statement modifiers, while/until/for/do loops, strings that read as numbers, near-equal numbers, stacked operands, recursion
--- code
my @pairs = ([1, 2], [2, 1], [2, 2], [1.5, 1.5], [-1, 0], ["10", "9"], [1e300, 1e301], [0.1 + 0.2, 0.3], [3, 3.0]);
for my $p (@pairs) {
  my ($x, $y) = @$p;
  my $s = "";
  $s .= "lt " if $x < $y;
  $s .= "gt " if $x > $y;
  $s .= "le " if $x <= $y;
  $s .= "ge " if $x >= $y;
  $s .= "eq " if $x == $y;
  $s .= "ne " if $x != $y;
  $s .= "!lt " unless $x < $y;
  $s .= "!eq " if !($x == $y);
  $s .= "!!ge " unless !($x >= $y);
  $s .= $x < $y ? "T" : "F";
  $s .= !($x > $y) ? "t" : "f";
  $s .= $x < 2 ? "c" : "d";
  $s .= 3 > $y ? "e" : "g";
  if ($x == $y) { $s .= "E" } else { $s .= "N" }
  unless ($x != $y) { $s .= "U" }
  if ($x <= 1) { $s .= "1" } elsif ($x <= 2) { $s .= "2" } else { $s .= "3" }
  $x < $y and $s .= "A";
  $x < $y or $s .= "O";
  print "$s\n";
}
my ($i, $j, $n, $c) = (0, 5, 3, 0);
while ($i < $j) { $i++; $j--; $c++ }
print "$i $j $c\n";
for (my $k = 0; $k < $n; $k++) { print "k$k " }
for (my $k = 2; $k >= 0.5; $k -= 0.5) { print "h$k " }
print "\n";
my $m = 4;
$m-- while $m > 1;
print "$m\n";
until ($m >= 3) { $m++ }
print "$m\n";
do { $m++ } until $m == 6;
print "$m\n";
do { $m-- } while $m != 2;
print "$m\n";
my $t = 0;
for my $a (1 .. 4) { for my $b (1 .. 4) { next if $a == $b; last if $b > $a + 1; $t += $a * $b } }
print "$t\n";
my @q = (5, 3, 8);
my $r = 0;
while ($r < @q - 1) { $r++ }
print "$r\n";
my ($lo, $hi) = (0, 10);
while ($lo * 2 < $hi) { $lo++ }
print "$lo\n";
sub fib { my ($v) = @_; return $v < 2 ? $v : fib($v - 1) + fib($v - 2) }
print fib(15), "\n";
--- stdout
lt le ne !eq TtceN1A
gt ge ne !lt !eq !!ge FfdeN2O
le ge eq !lt !!ge FtdeEU2O
le ge eq !lt !!ge FtceEU2O
lt le ne !eq TtceN1A
gt ge ne !lt !eq !!ge FfdgN3O
lt le ne !eq TtdgN3A
gt ge ne !lt !eq !!ge FfceN1O
le ge eq !lt !!ge FtdgEU3O
3 2 3
k0 k1 k2 h2 h1.5 h1 h0.5 
1
3
6
2
55
2
5
610

=== numeric comparisons of lexicals and constants taking the branch: every operator, with `not`, `unless`, `?:`, `if`/`elsif`/`else`, statement modifiers, while/until/for/do loops, strings that read as numbers, near-equal numbers, stacked operands, recursion (general path)
--- switches
-Du
--- code
my @pairs = ([1, 2], [2, 1], [2, 2], [1.5, 1.5], [-1, 0], ["10", "9"], [1e300, 1e301], [0.1 + 0.2, 0.3], [3, 3.0]);
for my $p (@pairs) {
  my ($x, $y) = @$p;
  my $s = "";
  $s .= "lt " if $x < $y;
  $s .= "gt " if $x > $y;
  $s .= "le " if $x <= $y;
  $s .= "ge " if $x >= $y;
  $s .= "eq " if $x == $y;
  $s .= "ne " if $x != $y;
  $s .= "!lt " unless $x < $y;
  $s .= "!eq " if !($x == $y);
  $s .= "!!ge " unless !($x >= $y);
  $s .= $x < $y ? "T" : "F";
  $s .= !($x > $y) ? "t" : "f";
  $s .= $x < 2 ? "c" : "d";
  $s .= 3 > $y ? "e" : "g";
  if ($x == $y) { $s .= "E" } else { $s .= "N" }
  unless ($x != $y) { $s .= "U" }
  if ($x <= 1) { $s .= "1" } elsif ($x <= 2) { $s .= "2" } else { $s .= "3" }
  $x < $y and $s .= "A";
  $x < $y or $s .= "O";
  print "$s\n";
}
my ($i, $j, $n, $c) = (0, 5, 3, 0);
while ($i < $j) { $i++; $j--; $c++ }
print "$i $j $c\n";
for (my $k = 0; $k < $n; $k++) { print "k$k " }
for (my $k = 2; $k >= 0.5; $k -= 0.5) { print "h$k " }
print "\n";
my $m = 4;
$m-- while $m > 1;
print "$m\n";
until ($m >= 3) { $m++ }
print "$m\n";
do { $m++ } until $m == 6;
print "$m\n";
do { $m-- } while $m != 2;
print "$m\n";
my $t = 0;
for my $a (1 .. 4) { for my $b (1 .. 4) { next if $a == $b; last if $b > $a + 1; $t += $a * $b } }
print "$t\n";
my @q = (5, 3, 8);
my $r = 0;
while ($r < @q - 1) { $r++ }
print "$r\n";
my ($lo, $hi) = (0, 10);
while ($lo * 2 < $hi) { $lo++ }
print "$lo\n";
sub fib { my ($v) = @_; return $v < 2 ? $v : fib($v - 1) + fib($v - 2) }
print fib(15), "\n";
--- stderr

EXECUTING...

--- stdout
lt le ne !eq TtceN1A
gt ge ne !lt !eq !!ge FfdeN2O
le ge eq !lt !!ge FtdeEU2O
le ge eq !lt !!ge FtceEU2O
lt le ne !eq TtceN1A
gt ge ne !lt !eq !!ge FfdgN3O
lt le ne !eq TtdgN3A
gt ge ne !lt !eq !!ge FfceN1O
le ge eq !lt !!ge FtdgEU3O
3 2 3
k0 k1 k2 h2 h1.5 h1 h0.5 
1
3
6
2
55
2
5
610

=== where the value of and/or is used (an assignment, a list, the last statement of a sub) it stays the comparison's or the lexical's own value
--- code
my ($p, $q) = (1, 2);
my $x = ($p < $q) && "yes"; print "[$x]\n";
my $y = ($p > $q) && "yes"; print "[$y]\n";
my $z = ($p > $q) || 7; print "[$z]\n";
my $w = ($p < $q) || 7; print "[$w]\n";
my $v = !($p < $q) || "n"; print "[$v]\n";
my @l = ($p > $q) && 5; print scalar(@l), "[@l]\n";
print "[", ($p < $q) || "no", "][", ($p > $q) || "no", "]\n";
sub last_and { my ($a, $b) = @_; $a < $b && "in" }
print "[", last_and(1, 2), "][", last_and(2, 1), "]\n";
sub last_or { my ($a, $b) = @_; $a < $b || "out" }
print "[", last_or(1, 2), "][", last_or(2, 1), "]\n";
sub last_if { my ($a, $b) = @_; if ($a < $b) { "body" } }
my $li = last_if(2, 1);
print "[", last_if(1, 2), "][$li]\n";
sub last_unless { my ($a, $b) = @_; unless ($a < $b) { "body" } }
my $lu = last_unless(1, 2);
print "[", last_unless(2, 1), "][$lu]\n";
sub last_while { my ($a) = @_; while ($a < 3) { $a++ } }
my $lw = last_while(0);
print defined $lw ? "[$lw]\n" : "undef\n";
sub last_mod { my ($a) = @_; "mod" if $a > 1 }
my $lm = last_mod(0);
print "[", last_mod(2), "][$lm]\n";
sub truth_or { my ($k) = @_; $k || "dflt" }
print "[", truth_or("abc"), "][", truth_or(0), "][", truth_or(""), "]\n";
sub truth_and { my ($k) = @_; $k && "set" }
print "[", truth_and("abc"), "][", truth_and(0), "][", truth_and("0.0"), "]\n";
my $u;
my $d = defined($u) || "undef"; print "[$d]\n";
my $e = defined($p) && "def"; print "[$e]\n";
sub elem_or { my ($r) = @_; $r->[0] || "none" }
print "[", elem_or([3]), "][", elem_or([0]), "]\n";
my @a = (0, 4);
my $f = $a[1] && $a[0]; print "[$f]\n";
my $g = $a[0] < $a[1] && "less"; print "[$g]\n";
--- stdout
[yes]
[]
[7]
[1]
[n]
1[]
[1][no]
[in][]
[1][out]
[body][]
[body][1]
[]
[mod][]
[abc][dflt][dflt]
[set][0][set]
[undef]
[def]
[3][none]
[0]
[less]

=== where the value of and/or is used (an assignment, a list, the last statement of a sub) it stays the comparison's or the lexical's own value (general path)
--- switches
-Du
--- code
my ($p, $q) = (1, 2);
my $x = ($p < $q) && "yes"; print "[$x]\n";
my $y = ($p > $q) && "yes"; print "[$y]\n";
my $z = ($p > $q) || 7; print "[$z]\n";
my $w = ($p < $q) || 7; print "[$w]\n";
my $v = !($p < $q) || "n"; print "[$v]\n";
my @l = ($p > $q) && 5; print scalar(@l), "[@l]\n";
print "[", ($p < $q) || "no", "][", ($p > $q) || "no", "]\n";
sub last_and { my ($a, $b) = @_; $a < $b && "in" }
print "[", last_and(1, 2), "][", last_and(2, 1), "]\n";
sub last_or { my ($a, $b) = @_; $a < $b || "out" }
print "[", last_or(1, 2), "][", last_or(2, 1), "]\n";
sub last_if { my ($a, $b) = @_; if ($a < $b) { "body" } }
my $li = last_if(2, 1);
print "[", last_if(1, 2), "][$li]\n";
sub last_unless { my ($a, $b) = @_; unless ($a < $b) { "body" } }
my $lu = last_unless(1, 2);
print "[", last_unless(2, 1), "][$lu]\n";
sub last_while { my ($a) = @_; while ($a < 3) { $a++ } }
my $lw = last_while(0);
print defined $lw ? "[$lw]\n" : "undef\n";
sub last_mod { my ($a) = @_; "mod" if $a > 1 }
my $lm = last_mod(0);
print "[", last_mod(2), "][$lm]\n";
sub truth_or { my ($k) = @_; $k || "dflt" }
print "[", truth_or("abc"), "][", truth_or(0), "][", truth_or(""), "]\n";
sub truth_and { my ($k) = @_; $k && "set" }
print "[", truth_and("abc"), "][", truth_and(0), "][", truth_and("0.0"), "]\n";
my $u;
my $d = defined($u) || "undef"; print "[$d]\n";
my $e = defined($p) && "def"; print "[$e]\n";
sub elem_or { my ($r) = @_; $r->[0] || "none" }
print "[", elem_or([3]), "][", elem_or([0]), "]\n";
my @a = (0, 4);
my $f = $a[1] && $a[0]; print "[$f]\n";
my $g = $a[0] < $a[1] && "less"; print "[$g]\n";
--- stderr

EXECUTING...

--- stdout
[yes]
[]
[7]
[1]
[n]
1[]
[1][no]
[in][]
[1][out]
[body][]
[body][1]
[]
[mod][]
[abc][dflt][dflt]
[set][0][set]
[undef]
[def]
[3][none]
[0]
[less]

=== truth and definedness of lexicals and elements taking the branch: numbers, strings, "0.0", "00", references, undef, NaN (true, and false under `!`), negative and missing subscripts (not created), lists walked by reference, trees tested with `unless defined`
--- code
my $inf = 9**9**9;
my $nan = $inf - $inf;
my @vals = (0, 1, -1, 0.0, 0.5, "", "0", "00", "0.0", " ", "a", "0E0", undef, [], {}, \0, $nan, -0.0, 2**40);
my $i = 0;
for my $v (@vals) {
  my $k = $v;
  my $s = "$i:";
  $s .= "t" if $k;
  $s .= "f" unless $k;
  $s .= "n" if !$k;
  $s .= $k ? "T" : "F";
  $s .= !$k ? "N" : "Y";
  if ($k) { $s .= "i" } else { $s .= "e" }
  $s .= "d" if defined $k;
  $s .= "u" unless defined $k;
  $s .= "x" if !defined $k;
  $s .= defined $k ? "D" : "U";
  my @e = ($v);
  $s .= "a" if $e[0];
  $s .= "b" if !$e[0];
  $s .= $e[0] ? "A" : "B";
  print "$s\n";
  $i++;
}
my $kk = 3;
my $n = 0;
while ($kk) { $kk--; $n++ }
print "$n\n";
my @count = (0, 0, 1, 0);
my $r = 0;
while ($r < 4) { last if $count[$r]; $r++ }
print "$r\n";
$r = 3;
print "end\n" if $r == 3 && !$count[$r];
print "mid\n" if $r == 3 && !$count[2];
my $node = { v => 1, next => { v => 2, next => { v => 3, next => undef } } };
my $sum = 0;
while ($node) { $sum += $node->{v}; $node = $node->{next} }
print "$sum\n";
sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) }
sub tree { my ($d) = @_; return [undef, undef] unless $d; $d--; return [tree($d), tree($d)] }
print check(tree(4)), "\n";
my @m = (1, 2);
print "neg\n" if $m[-1];
print "missing\n" unless $m[5];
print "missing2\n" if !$m[-7];
print scalar(@m), "\n";
--- stdout
0:fnFNedDbB
1:tTYidDaA
2:tTYidDaA
3:fnFNedDbB
4:tTYidDaA
5:fnFNedDbB
6:fnFNedDbB
7:tTYidDaA
8:tTYidDaA
9:tTYidDaA
10:tTYidDaA
11:tTYidDaA
12:fnFNeuxUbB
13:tTYidDaA
14:tTYidDaA
15:tTYidDaA
16:tnTNidDabA
17:fnFNedDbB
18:tTYidDaA
3
2
end
6
31
neg
missing
missing2
2

=== truth and definedness of lexicals and elements taking the branch: numbers, strings, "0.0", "00", references, undef, NaN (true, and false under `!`), negative and missing subscripts (not created), lists walked by reference, trees tested with `unless defined` (general path)
--- switches
-Du
--- code
my $inf = 9**9**9;
my $nan = $inf - $inf;
my @vals = (0, 1, -1, 0.0, 0.5, "", "0", "00", "0.0", " ", "a", "0E0", undef, [], {}, \0, $nan, -0.0, 2**40);
my $i = 0;
for my $v (@vals) {
  my $k = $v;
  my $s = "$i:";
  $s .= "t" if $k;
  $s .= "f" unless $k;
  $s .= "n" if !$k;
  $s .= $k ? "T" : "F";
  $s .= !$k ? "N" : "Y";
  if ($k) { $s .= "i" } else { $s .= "e" }
  $s .= "d" if defined $k;
  $s .= "u" unless defined $k;
  $s .= "x" if !defined $k;
  $s .= defined $k ? "D" : "U";
  my @e = ($v);
  $s .= "a" if $e[0];
  $s .= "b" if !$e[0];
  $s .= $e[0] ? "A" : "B";
  print "$s\n";
  $i++;
}
my $kk = 3;
my $n = 0;
while ($kk) { $kk--; $n++ }
print "$n\n";
my @count = (0, 0, 1, 0);
my $r = 0;
while ($r < 4) { last if $count[$r]; $r++ }
print "$r\n";
$r = 3;
print "end\n" if $r == 3 && !$count[$r];
print "mid\n" if $r == 3 && !$count[2];
my $node = { v => 1, next => { v => 2, next => { v => 3, next => undef } } };
my $sum = 0;
while ($node) { $sum += $node->{v}; $node = $node->{next} }
print "$sum\n";
sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) }
sub tree { my ($d) = @_; return [undef, undef] unless $d; $d--; return [tree($d), tree($d)] }
print check(tree(4)), "\n";
my @m = (1, 2);
print "neg\n" if $m[-1];
print "missing\n" unless $m[5];
print "missing2\n" if !$m[-7];
print scalar(@m), "\n";
--- stderr

EXECUTING...

--- stdout
0:fnFNedDbB
1:tTYidDaA
2:tTYidDaA
3:fnFNedDbB
4:tTYidDaA
5:fnFNedDbB
6:fnFNedDbB
7:tTYidDaA
8:tTYidDaA
9:tTYidDaA
10:tTYidDaA
11:tTYidDaA
12:fnFNeuxUbB
13:tTYidDaA
14:tTYidDaA
15:tTYidDaA
16:tnTNidDabA
17:fnFNedDbB
18:tTYidDaA
3
2
end
6
31
neg
missing
missing2
2

=== comparisons with element operands taking the branch: `$v < $pair->[1]`, element against element, lexical or constant, stacked left operands, negative, string and fractional subscripts, missing and undef elements (not created), element loop conditions
--- code
my @x = (1, 2.5, "3", undef, -4);
my $r = \@x;
my ($i, $j, $z) = (1, 2, 0);
my @pairs = (["a", 0.2], ["b", 0.5], ["c", 1.0]);
for my $v (0.1, 0.3, 0.7) {
  for my $pair (@pairs) {
    if ($v < $pair->[1]) { print "$v:$pair->[0] "; last }
  }
}
print "\n";
my $s = "";
$s .= "a" if $x[0] < $x[1];
$s .= "b" if $x[$i] > $r->[0];
$s .= "c" if $r->[$i] <= 2.5;
$s .= "d" if 2.5 >= $r->[1];
$s .= "e" if $x[$j] == 3;
$s .= "f" if $x[-1] != -4;
$s .= "g" if $z + 1 < $x[1];
$s .= "h" if $x[$i] * 2 == $x[4] + 9;
$s .= "i" unless $x[0] > $x[$i];
$s .= $r->[-1] < $z ? "j" : "k";
$s .= !($x[0] < $x[$i]) ? "l" : "m";
$s .= "n" if $x["1"] > 2;
$s .= "o" if $x[1.7] > 2;
$s .= "p" if $x[7] < 1;
print "$s\n";
print scalar(@x), "\n";
my @p = (0 .. 5);
for (my $k = 0; $k <= $#p; $k++) { print $p[$k] }
print "\n";
my $c = 0;
for (my $k = 0; $p[$k] < 4; $k++) { $c++ }
print "$c\n";
--- stdout
0.1:a 0.3:b 0.7:c 
abcdeghijmnop
5
012345
4

=== comparisons with element operands taking the branch: `$v < $pair->[1]`, element against element, lexical or constant, stacked left operands, negative, string and fractional subscripts, missing and undef elements (not created), element loop conditions (general path)
--- switches
-Du
--- code
my @x = (1, 2.5, "3", undef, -4);
my $r = \@x;
my ($i, $j, $z) = (1, 2, 0);
my @pairs = (["a", 0.2], ["b", 0.5], ["c", 1.0]);
for my $v (0.1, 0.3, 0.7) {
  for my $pair (@pairs) {
    if ($v < $pair->[1]) { print "$v:$pair->[0] "; last }
  }
}
print "\n";
my $s = "";
$s .= "a" if $x[0] < $x[1];
$s .= "b" if $x[$i] > $r->[0];
$s .= "c" if $r->[$i] <= 2.5;
$s .= "d" if 2.5 >= $r->[1];
$s .= "e" if $x[$j] == 3;
$s .= "f" if $x[-1] != -4;
$s .= "g" if $z + 1 < $x[1];
$s .= "h" if $x[$i] * 2 == $x[4] + 9;
$s .= "i" unless $x[0] > $x[$i];
$s .= $r->[-1] < $z ? "j" : "k";
$s .= !($x[0] < $x[$i]) ? "l" : "m";
$s .= "n" if $x["1"] > 2;
$s .= "o" if $x[1.7] > 2;
$s .= "p" if $x[7] < 1;
print "$s\n";
print scalar(@x), "\n";
my @p = (0 .. 5);
for (my $k = 0; $k <= $#p; $k++) { print $p[$k] }
print "\n";
my $c = 0;
for (my $k = 0; $p[$k] < 4; $k++) { $c++ }
print "$c\n";
--- stderr

EXECUTING...

--- stdout
0.1:a 0.3:b 0.7:c 
abcdeghijmnop
5
012345
4

=== undef and non-numeric strings in tested comparisons warn with the same text and line
--- switches
-w
--- code
my ($u, $one) = (undef, 1);
print "a\n" if $u < $one;
print "b\n" unless $u == 0;
print $u < 1 ? "c\n" : "d\n";
while ($u) { }
print "e\n" if !$u;
my @a = (1, undef);
print "f\n" if $a[1] < 1;
print "g\n" if $a[0] > $a[1];
my $s = "abc";
print "h\n" if $s == 0;
my $t = "3x";
print "i\n" if $t < 4;
print "j\n" if $a[5] < 1;
my $r = [undef];
print "k\n" if $r->[0] <= 0;
print "l\n" unless defined $u;
--- stderr
Use of uninitialized value at prog.tn line 2.
Use of uninitialized value at prog.tn line 3.
Use of uninitialized value at prog.tn line 4.
Use of uninitialized value at prog.tn line 8.
Use of uninitialized value at prog.tn line 9.
Argument "abc" isn't numeric in eq at prog.tn line 11.
Argument "3x" isn't numeric in lt at prog.tn line 13.
Use of uninitialized value at prog.tn line 14.
Use of uninitialized value at prog.tn line 16.
--- stdout
a
c
e
f
g
h
i
j
k
l

=== undef and non-numeric strings in tested comparisons warn with the same text and line (general path)
--- switches
-w
-Du
--- code
my ($u, $one) = (undef, 1);
print "a\n" if $u < $one;
print "b\n" unless $u == 0;
print $u < 1 ? "c\n" : "d\n";
while ($u) { }
print "e\n" if !$u;
my @a = (1, undef);
print "f\n" if $a[1] < 1;
print "g\n" if $a[0] > $a[1];
my $s = "abc";
print "h\n" if $s == 0;
my $t = "3x";
print "i\n" if $t < 4;
print "j\n" if $a[5] < 1;
my $r = [undef];
print "k\n" if $r->[0] <= 0;
print "l\n" unless defined $u;
--- stderr

EXECUTING...

Use of uninitialized value at prog.tn line 2.
Use of uninitialized value at prog.tn line 3.
Use of uninitialized value at prog.tn line 4.
Use of uninitialized value at prog.tn line 8.
Use of uninitialized value at prog.tn line 9.
Argument "abc" isn't numeric in eq at prog.tn line 11.
Argument "3x" isn't numeric in lt at prog.tn line 13.
Use of uninitialized value at prog.tn line 14.
Use of uninitialized value at prog.tn line 16.
--- stdout
a
c
e
f
g
h
i
j
k
l

=== tied scalars and arrays, overloaded comparison, truth and `!`, $1 and local values in tested conditions run their magic and methods as the ops do
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v, n => 0 } }
sub FETCH { my $s = shift; $s->{n}++; print "FETCH\n"; return $s->{v} }
sub STORE { my ($s, $v) = @_; $s->{v} = $v }
package TA;
sub TIEARRAY { return bless { a => [0, 5, 0] } }
sub FETCH { print "AFETCH $_[1]\n"; return $_[0]{a}[$_[1]] }
sub STORE { $_[0]{a}[$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]{a}} }
package Num;
use overload '<' => sub { print "lt called\n"; $_[0]{v} < (ref $_[1] ? $_[1]{v} : $_[1]) },
  '==' => sub { die "no eq\n" },
  'bool' => sub { print "bool called\n"; $_[0]{v} },
  '!' => sub { print "not called\n"; !$_[0]{v} };
sub new { return bless { v => $_[1] } }
package main;
my $t;
tie $t, 'TS', 2;
print "t lt\n" if $t < 3;
print "t true\n" if $t;
print "t defined\n" if defined $t;
print "t not\n" if !$t;
print $t > 1 ? "t gt\n" : "t le\n";
my $count = 0;
$t = 3;
while ($t) { $t = $t - 1; $count++ }
print "$count\n";
untie $t;
my @ta;
tie @ta, 'TA';
print "ta1\n" if $ta[1] > 1;
print "ta0\n" unless $ta[0];
my $i = 1;
print "ta i\n" if $ta[$i];
untie @ta;
my $o = Num->new(1);
my $o0 = Num->new(0);
print "o lt\n" if $o < 2;
print "o true\n" if $o;
print "o0 false\n" unless $o0;
print "o0 not\n" if !$o0;
print $o ? "o T\n" : "o F\n";
eval { print "o eq\n" if $o == 1 };
print "died: $@";
"abc" =~ /(b)/;
my $x = "b";
print "match\n" if $1;
print "match eq\n" if $1 eq $x;
"x5" =~ /(\d)/;
my $five = 5;
print "num match\n" if $1 == $five;
print "num lt\n" if $five > $1;
$g = 1;
sub show { print "g=$g ", ($g < 2 ? "small" : "big"), "\n" }
sub loc { local $g = 5; show(); my $h = $g; print "h big\n" if $h > 2 }
loc();
show();
@ga = (1, 2);
sub loca { local $ga[0] = 9; my $v = $ga[0]; print "ga big\n" if $v > 2; }
loca();
print "ga $ga[0]\n";
--- stdout
FETCH
t lt
FETCH
t true
FETCH
t defined
FETCH
FETCH
t gt
FETCH
FETCH
FETCH
FETCH
FETCH
FETCH
FETCH
3
AFETCH 1
ta1
AFETCH 0
ta0
AFETCH 1
ta i
lt called
o lt
bool called
o true
bool called
o0 false
not called
o0 not
bool called
o T
died: no eq
match
match eq
num match
g=5 big
h big
g=1 small
ga big
ga 1

=== tied scalars and arrays, overloaded comparison, truth and `!`, $1 and local values in tested conditions run their magic and methods as the ops do (general path)
--- switches
-Du
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v, n => 0 } }
sub FETCH { my $s = shift; $s->{n}++; print "FETCH\n"; return $s->{v} }
sub STORE { my ($s, $v) = @_; $s->{v} = $v }
package TA;
sub TIEARRAY { return bless { a => [0, 5, 0] } }
sub FETCH { print "AFETCH $_[1]\n"; return $_[0]{a}[$_[1]] }
sub STORE { $_[0]{a}[$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]{a}} }
package Num;
use overload '<' => sub { print "lt called\n"; $_[0]{v} < (ref $_[1] ? $_[1]{v} : $_[1]) },
  '==' => sub { die "no eq\n" },
  'bool' => sub { print "bool called\n"; $_[0]{v} },
  '!' => sub { print "not called\n"; !$_[0]{v} };
sub new { return bless { v => $_[1] } }
package main;
my $t;
tie $t, 'TS', 2;
print "t lt\n" if $t < 3;
print "t true\n" if $t;
print "t defined\n" if defined $t;
print "t not\n" if !$t;
print $t > 1 ? "t gt\n" : "t le\n";
my $count = 0;
$t = 3;
while ($t) { $t = $t - 1; $count++ }
print "$count\n";
untie $t;
my @ta;
tie @ta, 'TA';
print "ta1\n" if $ta[1] > 1;
print "ta0\n" unless $ta[0];
my $i = 1;
print "ta i\n" if $ta[$i];
untie @ta;
my $o = Num->new(1);
my $o0 = Num->new(0);
print "o lt\n" if $o < 2;
print "o true\n" if $o;
print "o0 false\n" unless $o0;
print "o0 not\n" if !$o0;
print $o ? "o T\n" : "o F\n";
eval { print "o eq\n" if $o == 1 };
print "died: $@";
"abc" =~ /(b)/;
my $x = "b";
print "match\n" if $1;
print "match eq\n" if $1 eq $x;
"x5" =~ /(\d)/;
my $five = 5;
print "num match\n" if $1 == $five;
print "num lt\n" if $five > $1;
$g = 1;
sub show { print "g=$g ", ($g < 2 ? "small" : "big"), "\n" }
sub loc { local $g = 5; show(); my $h = $g; print "h big\n" if $h > 2 }
loc();
show();
@ga = (1, 2);
sub loca { local $ga[0] = 9; my $v = $ga[0]; print "ga big\n" if $v > 2; }
loca();
print "ga $ga[0]\n";
--- stderr

EXECUTING...

--- stdout
FETCH
t lt
FETCH
t true
FETCH
t defined
FETCH
FETCH
t gt
FETCH
FETCH
FETCH
FETCH
FETCH
FETCH
FETCH
3
AFETCH 1
ta1
AFETCH 0
ta0
AFETCH 1
ta i
lt called
o lt
bool called
o true
bool called
o0 false
not called
o0 not
bool called
o T
died: no eq
match
match eq
num match
g=5 big
h big
g=1 small
ga big
ga 1

=== `defined $a[i]` and `defined $r->[i]` deciding a branch, and their answer where it is used: present, undef, missing, negative subscripts (not created), recursion over a tree, tied arrays
--- code
my @a = (1, undef, 0);
my $r = [undef, 2];
my ($i, $m, $far) = (1, -1, 9);
my $s = "";
$s .= "a" if defined $a[0];
$s .= "b" if defined $a[$i];
$s .= "c" unless defined $a[$i];
$s .= "d" unless defined $r->[0];
$s .= "e" if defined $r->[$i];
$s .= "f" if defined $r->[$m];
$s .= "g" if defined $a[$far];
$s .= "h" unless defined $a[-9];
print "$s ", scalar(@a), " ", scalar(@$r), "\n";
my $v1 = defined $a[0] || "no"; print "[$v1]\n";
my $v2 = defined $a[1] || "no"; print "[$v2]\n";
my $v3 = defined $r->[0] && "yes"; print "[$v3]\n";
my $v4 = defined $r->[1] && "yes"; print "[$v4]\n";
sub has0 { my ($t) = @_; defined $t->[0] or "none" }
print "[", has0([5]), "][", has0([]), "]\n";
sub count { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + count($t->[0]) + count($t->[1]) }
print count([[[undef], [undef]], [undef]]), "\n";
package TA;
sub TIEARRAY { return bless { a => [undef, 7] } }
sub FETCH { print "FETCH $_[1]\n"; return $_[0]{a}[$_[1]] }
sub FETCHSIZE { return 2 }
package main;
my @t;
tie @t, 'TA';
my $tr = \@t;
print "t0\n" unless defined $t[0];
print "t1\n" if defined $tr->[$i];
untie @t;
--- stdout
acdefh 3 2
[1]
[no]
[]
[yes]
[1][none]
5
FETCH 0
t0
FETCH 1
t1

=== `defined $a[i]` and `defined $r->[i]` deciding a branch, and their answer where it is used: present, undef, missing, negative subscripts (not created), recursion over a tree, tied arrays (general path)
--- switches
-Du
--- code
my @a = (1, undef, 0);
my $r = [undef, 2];
my ($i, $m, $far) = (1, -1, 9);
my $s = "";
$s .= "a" if defined $a[0];
$s .= "b" if defined $a[$i];
$s .= "c" unless defined $a[$i];
$s .= "d" unless defined $r->[0];
$s .= "e" if defined $r->[$i];
$s .= "f" if defined $r->[$m];
$s .= "g" if defined $a[$far];
$s .= "h" unless defined $a[-9];
print "$s ", scalar(@a), " ", scalar(@$r), "\n";
my $v1 = defined $a[0] || "no"; print "[$v1]\n";
my $v2 = defined $a[1] || "no"; print "[$v2]\n";
my $v3 = defined $r->[0] && "yes"; print "[$v3]\n";
my $v4 = defined $r->[1] && "yes"; print "[$v4]\n";
sub has0 { my ($t) = @_; defined $t->[0] or "none" }
print "[", has0([5]), "][", has0([]), "]\n";
sub count { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + count($t->[0]) + count($t->[1]) }
print count([[[undef], [undef]], [undef]]), "\n";
package TA;
sub TIEARRAY { return bless { a => [undef, 7] } }
sub FETCH { print "FETCH $_[1]\n"; return $_[0]{a}[$_[1]] }
sub FETCHSIZE { return 2 }
package main;
my @t;
tie @t, 'TA';
my $tr = \@t;
print "t0\n" unless defined $t[0];
print "t1\n" if defined $tr->[$i];
untie @t;
--- stderr

EXECUTING...

--- stdout
acdefh 3 2
[1]
[no]
[]
[yes]
[1][none]
5
FETCH 0
t0
FETCH 1
t1

=== die from a tied fetch, an overloaded comparison or truth, or a body inside a tested loop unwinds as the ops do
--- code
package TD;
sub TIESCALAR { return bless {} }
sub FETCH { die "fetch died\n" }
package Cmp;
use overload '<' => sub { die "cmp died\n" }, 'bool' => sub { die "bool died\n" };
package main;
my $t;
tie $t, 'TD';
for my $k (1 .. 2) {
  eval { print "no\n" if $t < 1 };
  print "1: $@";
  eval { while ($t) { } };
  print "2: $@";
}
untie $t;
my $c = bless {}, 'Cmp';
eval { my $n = 0; while ($n < 3) { $n++; die "body $n\n" if $n > 1 } };
print "3: $@";
eval { print "no\n" if $c < 1 };
print "4: $@";
eval { print "no\n" unless $c };
print "5: $@";
sub deep { my ($d) = @_; return $d < 1 ? die("bottom\n") : deep($d - 1) }
eval { deep(5) };
print "6: $@";
my $i = 0;
for my $k (1 .. 3) { eval { $i++; die "in $k\n" if $k < 3 }; print "7: ", $@ || "none\n" }
print "$i\n";
--- stdout
1: fetch died
2: fetch died
1: fetch died
2: fetch died
3: body 2
4: cmp died
5: bool died
6: bottom
7: in 1
7: in 2
7: none
3

=== die from a tied fetch, an overloaded comparison or truth, or a body inside a tested loop unwinds as the ops do (general path)
--- switches
-Du
--- code
package TD;
sub TIESCALAR { return bless {} }
sub FETCH { die "fetch died\n" }
package Cmp;
use overload '<' => sub { die "cmp died\n" }, 'bool' => sub { die "bool died\n" };
package main;
my $t;
tie $t, 'TD';
for my $k (1 .. 2) {
  eval { print "no\n" if $t < 1 };
  print "1: $@";
  eval { while ($t) { } };
  print "2: $@";
}
untie $t;
my $c = bless {}, 'Cmp';
eval { my $n = 0; while ($n < 3) { $n++; die "body $n\n" if $n > 1 } };
print "3: $@";
eval { print "no\n" if $c < 1 };
print "4: $@";
eval { print "no\n" unless $c };
print "5: $@";
sub deep { my ($d) = @_; return $d < 1 ? die("bottom\n") : deep($d - 1) }
eval { deep(5) };
print "6: $@";
my $i = 0;
for my $k (1 .. 3) { eval { $i++; die "in $k\n" if $k < 3 }; print "7: ", $@ || "none\n" }
print "$i\n";
--- stderr

EXECUTING...

--- stdout
1: fetch died
2: fetch died
1: fetch died
2: fetch died
3: body 2
4: cmp died
5: bool died
6: bottom
7: in 1
7: in 2
7: none
3

=== a tested comparison, truth and defined trace every op of the chain under -Dt
--- switches
-Dt
--- code
my ($i, $n, @a) = (0, 2, 1);
while ($i < $n) { $i++ }
print "k\n" if $a[0];
print "d\n" unless defined $n;
print $i > 1 ? "gt\n" : "le\n";
--- stderr
(prog.tn:3)	null
(prog.tn:3)	const(PV("k
"))
(prog.tn:3)	stringify
(prog.tn:4)	null
(prog.tn:4)	const(PV("d
"))
(prog.tn:4)	stringify
(prog.tn:5)	null
(prog.tn:5)	const(PV("gt
"))
(prog.tn:5)	stringify
(prog.tn:5)	null
(prog.tn:5)	const(PV("le
"))
(prog.tn:5)	stringify

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(0))
(prog.tn:1)	const(IV(2))
(prog.tn:1)	const(IV(1))
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	padav
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	enterloop
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	lt
(prog.tn:2)	and
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	preinc
(prog.tn:2)	unstack
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	lt
(prog.tn:2)	and
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	preinc
(prog.tn:2)	unstack
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	lt
(prog.tn:2)	and
(prog.tn:2)	leaveloop
(prog.tn:2)	nextstate
(prog.tn:3)	padav
(prog.tn:3)	const(IV(0))
(prog.tn:3)	aelem
(prog.tn:3)	and
(prog.tn:3)	pushmark
(prog.tn:3)	const(PV("k
"))
(prog.tn:3)	print
(prog.tn:3)	nextstate
(prog.tn:4)	padsv
(prog.tn:4)	defined
(prog.tn:4)	or
(prog.tn:4)	nextstate
(prog.tn:5)	pushmark
(prog.tn:5)	padsv
(prog.tn:5)	const(IV(1))
(prog.tn:5)	gt
(prog.tn:5)	cond_expr
(prog.tn:5)	const(PV("gt
"))
(prog.tn:5)	print
(prog.tn:5)	leave
--- stdout
k
gt
