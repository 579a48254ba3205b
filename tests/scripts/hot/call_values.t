# Values crossing a light call: one value returned to a list-want call,
# numbers and integers of the larger kinds bound on entry, integers only
# the temporaries stack holds read by arithmetic, magical values in each of
# those, and a swap in a recursing sub (each program also runs under -Du,
# the general path).

=== one value returned to a list-want call, numbers kept in a PVNV or PVIV bound on entry at each depth, returned integers read by arithmetic, tied and $1 values in each, and a swap in a recursing sub
--- code
use B;
sub fl { my $o = B::svref_2object($_[0]); sprintf "%s/%x", ref($o), $o->FLAGS & 0x3ff0000 }
# one value returned to a list-want call
sub anon { my ($d) = @_; return [$d, $d + 1] }
sub lex { my ($x) = @_; return $x }
sub arg0 { return $_[0] }
sub glob_val { return $main::g }
sub arr1 { my @a = (9); return @a }
sub nest { return lex(@_) }
$main::g = "G";
my @l = (anon(1), anon(2));
print scalar(@l), " $l[0][1] $l[1][0]\n";
my $t = [lex(3), lex(4)];
print "@$t\n";
my $v = 5;
my @m = (arg0($v), glob_val(), arr1(), nest(6));
$m[0]++; $m[1] .= "!";
print "@m $v $main::g\n";
my @e = eval { (lex(7), die("no\n")) };
print "eval: ", scalar(@e), " $@";
my $y = 2; $y /= 4;
my $z = "7"; $z += 0; $z = 3;
my $w = 2.5; $w = 8;
# lexicals bound from numbers kept in a PVNV or PVIV, at each depth
sub bound { my ($p, $q, $r) = @_; my $s = "$p $q $r " . fl(\$p) . " " . fl(\$q) . " " . fl(\$r); $p = 0; return $s }
print bound($y, $z, $w), "\n" for 1 .. 2;
sub rec { my ($n) = @_; return $n <= 0.5 ? fl(\$n) : rec($n - 1) . " " . fl(\$n) }
print rec($y + 2), "\n";
print "$y $z $w\n";
# integers that only the temporaries stack holds, read as numbers
sub one { return 1 }
sub sum { my ($t) = @_; return 1 unless $t; return 1 + sum($t - 1) + one() }
print 1 + one(), " ", one() * 3, " ", one() - 0.5, " ", (one() < 2 ? "lt" : "ge"), " ", (one() == one() ? "eq" : "ne"), " ", sum(4), "\n";
my $k = one(); my $kk = $k + one();
print "$k $kk ", fl(\$k), "\n";
for my $x (one()) { my $s = $x + 1; print "alias $s ", fl(\$x), "\n" }
print join(",", map { $_ + 1 } one(), one()), "\n";
# a swap in a recursing sub reads each depth's own lexicals
sub swaps { my ($n, @q) = @_; my ($i, $j) = (0, $#q); while ($i < $j) { @q[$i, $j] = @q[$j, $i]; $i++; $j-- } return $n ? join("", @q) . " " . swaps($n - 1, @q, $n) : join("", @q) }
print swaps(3, 1, 2, 3), "\n";
# an integer kept in a PVIV bound twice into a lexical that held a string
my $iv = "ab"; $iv = 4;
sub pviv { my ($q) = @_; my $f = fl(\$q); $q = "s"; return $f }
print pviv($iv), " ", pviv($iv), " $iv\n";
# magical values: a tied scalar and $1 returned alone to a list-want call
# and read by arithmetic, a tied argument bound on entry
package Counter; sub TIESCALAR { my $n = $_[1]; bless \$n } sub FETCH { ${$_[0]}++ } sub STORE { ${$_[0]} = $_[1] }
package main;
tie my $tied, "Counter", 5;
sub tied_val { return $tied }
sub match1 { "ab12" =~ /(\d+)/; return $1 }
my @tl = (tied_val(), tied_val());
print "@tl ", 1 + tied_val(), " ", 1 + match1(), " ", join(",", match1(), match1()), "\n";
sub takes { my ($p) = @_; return $p * 2 }
print takes($tied), " ", takes($tied), " ", takes(match1()), "\n";
--- stdout
2 2 2
3 4
6 G! 9 6 5 G
eval: 0 no
0.5 3 8 B::PVNV/2060000 B::PVNV/1050000 B::PVNV/1050000
0.5 3 8 B::PVNV/2060000 B::PVNV/1050000 B::PVNV/1050000
B::NV/2020000 B::NV/2020000 B::NV/2020000
0.5 3 8
2 3 0.5 lt eq 9
1 2 B::PVNV/3070000
alias 2 B::PVNV/3030000
2,2
321 3123 23213 131232
B::PVIV/1010000 B::PVIV/1010000 4
5 6 8 13 12,12
16 18 24

=== one value returned to a list-want call, numbers kept in a PVNV or PVIV bound on entry at each depth, returned integers read by arithmetic, tied and $1 values in each, and a swap in a recursing sub (general path)
--- switches
-Du
--- code
use B;
sub fl { my $o = B::svref_2object($_[0]); sprintf "%s/%x", ref($o), $o->FLAGS & 0x3ff0000 }
# one value returned to a list-want call
sub anon { my ($d) = @_; return [$d, $d + 1] }
sub lex { my ($x) = @_; return $x }
sub arg0 { return $_[0] }
sub glob_val { return $main::g }
sub arr1 { my @a = (9); return @a }
sub nest { return lex(@_) }
$main::g = "G";
my @l = (anon(1), anon(2));
print scalar(@l), " $l[0][1] $l[1][0]\n";
my $t = [lex(3), lex(4)];
print "@$t\n";
my $v = 5;
my @m = (arg0($v), glob_val(), arr1(), nest(6));
$m[0]++; $m[1] .= "!";
print "@m $v $main::g\n";
my @e = eval { (lex(7), die("no\n")) };
print "eval: ", scalar(@e), " $@";
my $y = 2; $y /= 4;
my $z = "7"; $z += 0; $z = 3;
my $w = 2.5; $w = 8;
# lexicals bound from numbers kept in a PVNV or PVIV, at each depth
sub bound { my ($p, $q, $r) = @_; my $s = "$p $q $r " . fl(\$p) . " " . fl(\$q) . " " . fl(\$r); $p = 0; return $s }
print bound($y, $z, $w), "\n" for 1 .. 2;
sub rec { my ($n) = @_; return $n <= 0.5 ? fl(\$n) : rec($n - 1) . " " . fl(\$n) }
print rec($y + 2), "\n";
print "$y $z $w\n";
# integers that only the temporaries stack holds, read as numbers
sub one { return 1 }
sub sum { my ($t) = @_; return 1 unless $t; return 1 + sum($t - 1) + one() }
print 1 + one(), " ", one() * 3, " ", one() - 0.5, " ", (one() < 2 ? "lt" : "ge"), " ", (one() == one() ? "eq" : "ne"), " ", sum(4), "\n";
my $k = one(); my $kk = $k + one();
print "$k $kk ", fl(\$k), "\n";
for my $x (one()) { my $s = $x + 1; print "alias $s ", fl(\$x), "\n" }
print join(",", map { $_ + 1 } one(), one()), "\n";
# a swap in a recursing sub reads each depth's own lexicals
sub swaps { my ($n, @q) = @_; my ($i, $j) = (0, $#q); while ($i < $j) { @q[$i, $j] = @q[$j, $i]; $i++; $j-- } return $n ? join("", @q) . " " . swaps($n - 1, @q, $n) : join("", @q) }
print swaps(3, 1, 2, 3), "\n";
# an integer kept in a PVIV bound twice into a lexical that held a string
my $iv = "ab"; $iv = 4;
sub pviv { my ($q) = @_; my $f = fl(\$q); $q = "s"; return $f }
print pviv($iv), " ", pviv($iv), " $iv\n";
# magical values: a tied scalar and $1 returned alone to a list-want call
# and read by arithmetic, a tied argument bound on entry
package Counter; sub TIESCALAR { my $n = $_[1]; bless \$n } sub FETCH { ${$_[0]}++ } sub STORE { ${$_[0]} = $_[1] }
package main;
tie my $tied, "Counter", 5;
sub tied_val { return $tied }
sub match1 { "ab12" =~ /(\d+)/; return $1 }
my @tl = (tied_val(), tied_val());
print "@tl ", 1 + tied_val(), " ", 1 + match1(), " ", join(",", match1(), match1()), "\n";
sub takes { my ($p) = @_; return $p * 2 }
print takes($tied), " ", takes($tied), " ", takes(match1()), "\n";
--- stderr

EXECUTING...

--- stdout
2 2 2
3 4
6 G! 9 6 5 G
eval: 0 no
0.5 3 8 B::PVNV/2060000 B::PVNV/1050000 B::PVNV/1050000
0.5 3 8 B::PVNV/2060000 B::PVNV/1050000 B::PVNV/1050000
B::NV/2020000 B::NV/2020000 B::NV/2020000
0.5 3 8
2 3 0.5 lt eq 9
1 2 B::PVNV/3070000
alias 2 B::PVNV/3030000
2,2
321 3123 23213 131232
B::PVIV/1010000 B::PVIV/1010000 4
5 6 8 13 12,12
16 18 24
