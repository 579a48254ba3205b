# Returns from light calls: the fused `return VALUE` form, the end of the
# body, recursing returns and the caller's `$x = CALL` taking the result
# (each program also runs under -Du, which takes the general path).

=== each fused return form (lexical, constant, arithmetic, number, conditional, [ ], string, the end of the body, bare) in scalar, list and void context, and the caller storing or adding the results
--- code
sub lex { my ($x) = @_; return $x }
sub con { return 7 }
sub arith { my ($i, $j) = @_; return $i + $j }
sub num { my ($i) = @_; return $i / 8 }
sub cond { my ($n) = @_; return $n < 2 ? $n : "big" }
sub anon { my ($p, $q) = @_; return [$p, $q] }
sub str { my ($s) = @_; return $s . "!" }
sub impl { my ($i, $j) = @_; $i * $j }
sub none { return }
for my $f (\&lex, \&con, \&arith, \&num, \&cond, \&anon, \&str, \&impl, \&none) {
  my $s = $f->(3, 4);
  my @l = $f->(3, 4);
  $f->(3, 4);
  my $n = () = $f->(3, 4);
  print ref($s) ? "[@$s]" : defined $s ? $s : "undef", " ", scalar(@l), " $n\n";
}
my $t = lex(5); my $u = con(); my $v = arith(2, 3); my $w = num(4);
print "$t $u $v $w\n";
$t = lex("x"); $u = con(); $v = arith(2.5, 1); $w = cond(1);
print "$t $u $v $w\n";
my @all = (lex(1), con(), arith(1, 1), num(2), cond(0), str("s"), impl(2, 5), none());
print scalar(@all), ": @all\n";
print lex(2) + lex(3), " ", arith(1, 2) * arith(3, 4), " ", str("a") . str("b"), "\n";
--- stdout
3 1 1
7 1 1
7 1 1
0.375 1 1
big 1 1
[3 4] 1 1
3! 1 1
12 1 1
undef 0 0
5 7 5 0.5
x 7 3.5 1
7: 1 7 2 0.25 0 s! 10
5 21 a!b!

=== each fused return form (lexical, constant, arithmetic, number, conditional, [ ], string, the end of the body, bare) in scalar, list and void context, and the caller storing or adding the results (general path)
--- switches
-Du
--- code
sub lex { my ($x) = @_; return $x }
sub con { return 7 }
sub arith { my ($i, $j) = @_; return $i + $j }
sub num { my ($i) = @_; return $i / 8 }
sub cond { my ($n) = @_; return $n < 2 ? $n : "big" }
sub anon { my ($p, $q) = @_; return [$p, $q] }
sub str { my ($s) = @_; return $s . "!" }
sub impl { my ($i, $j) = @_; $i * $j }
sub none { return }
for my $f (\&lex, \&con, \&arith, \&num, \&cond, \&anon, \&str, \&impl, \&none) {
  my $s = $f->(3, 4);
  my @l = $f->(3, 4);
  $f->(3, 4);
  my $n = () = $f->(3, 4);
  print ref($s) ? "[@$s]" : defined $s ? $s : "undef", " ", scalar(@l), " $n\n";
}
my $t = lex(5); my $u = con(); my $v = arith(2, 3); my $w = num(4);
print "$t $u $v $w\n";
$t = lex("x"); $u = con(); $v = arith(2.5, 1); $w = cond(1);
print "$t $u $v $w\n";
my @all = (lex(1), con(), arith(1, 1), num(2), cond(0), str("s"), impl(2, 5), none());
print scalar(@all), ": @all\n";
print lex(2) + lex(3), " ", arith(1, 2) * arith(3, 4), " ", str("a") . str("b"), "\n";
--- stderr

EXECUTING...

--- stdout
3 1 1
7 1 1
7 1 1
0.375 1 1
big 1 1
[3 4] 1 1
3! 1 1
12 1 1
undef 0 0
5 7 5 0.5
x 7 3.5 1
7: 1 7 2 0.25 0 s! 10
5 21 a!b!

=== die inside the return expression caught by eval, and local in the sub restored before the caller sees the value
--- code
sub half { my ($x) = @_; return $x / 2 }
sub d0 { my ($x) = @_; return $x / 0 }
sub dd { my ($x) = @_; return defined $x ? $x : die "no value\n" }
my $r = eval { d0(1) }; print defined $r ? "r=$r\n" : "caught: $@";
$r = 5; $r = eval { my $s = d0(2); $s }; print defined $r ? "r=$r\n" : "caught: $@";
my @l = eval { (1, dd(undef)) }; print scalar(@l), " $@";
my $k = eval { dd(4) + dd() }; print defined $k ? $k : "undef", " $@";
print dd(6), " ", half(9), "\n";
$g = "outer";
sub lg { local $g = "inner"; return $g }
sub ln { local $g = 5; $g += 1; return $g }
my $x = lg(); my $y = ln(); my @z = (lg(), ln());
print "$x $y @z $g\n";
sub lx { my ($v) = @_; local $g = $v; return $g }
$x = lx(41); $x++;
print "$x $g\n";
--- stdout
caught: Illegal division by zero at prog.tn line 2.
caught: Illegal division by zero at prog.tn line 2.
0 no value
undef no value
6 4.5
inner 6 inner 6 outer
42 outer

=== die inside the return expression caught by eval, and local in the sub restored before the caller sees the value (general path)
--- switches
-Du
--- code
sub half { my ($x) = @_; return $x / 2 }
sub d0 { my ($x) = @_; return $x / 0 }
sub dd { my ($x) = @_; return defined $x ? $x : die "no value\n" }
my $r = eval { d0(1) }; print defined $r ? "r=$r\n" : "caught: $@";
$r = 5; $r = eval { my $s = d0(2); $s }; print defined $r ? "r=$r\n" : "caught: $@";
my @l = eval { (1, dd(undef)) }; print scalar(@l), " $@";
my $k = eval { dd(4) + dd() }; print defined $k ? $k : "undef", " $@";
print dd(6), " ", half(9), "\n";
$g = "outer";
sub lg { local $g = "inner"; return $g }
sub ln { local $g = 5; $g += 1; return $g }
my $x = lg(); my $y = ln(); my @z = (lg(), ln());
print "$x $y @z $g\n";
sub lx { my ($v) = @_; local $g = $v; return $g }
$x = lx(41); $x++;
print "$x $g\n";
--- stderr

EXECUTING...

--- stdout
caught: Illegal division by zero at prog.tn line 2.
caught: Illegal division by zero at prog.tn line 2.
0 no value
undef no value
6 4.5
inner 6 inner 6 outer
42 outer

=== a returned lexical modified by the caller, a lexical captured by a closure, recursion, $_[0], read-only constants, return from nested loops and blocks, caller, wantarray and sort
--- code
sub same { my ($n) = @_; my $v = $n; return $v }
my $a1 = same(1); $a1 .= "x"; my $b1 = same(2); $b1 += 10;
print "$a1 $b1 ", same(3), "\n";
my @subs;
sub mk { my ($n) = @_; my $v = $n * 10; push @subs, sub { return $v++ }; return $v }
my $x = mk(1); my $y = mk(2); $x += 100;
print "$x $y ", $subs[0]->(), " ", $subs[0]->(), " ", $subs[1]->(), " ", mk(3), "\n";
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
my $f = fib(15); print "$f ", fib(1), " ", fib(0), "\n";
sub bottom_up { my ($d) = @_; return [undef, undef] if !$d; $d--; return [bottom_up($d), bottom_up($d)] }
sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) }
my $tree = bottom_up(6); my $c = check($tree); print "$c ", check(bottom_up(0)), "\n";
sub first { return $_[0] }
my $v = 5; my $cp = first($v); $cp++; for (first($v)) { $_ = 9 } print "$v $cp\n";
sub c5 { return 5 } sub cs { return "str" }
my $i5 = c5(); $i5++; my $s5 = cs(); $s5 .= "!";
for my $z (c5()) { $z++; print "z=$z " }
print "$i5 $s5 ", c5(), cs(), "\n";
sub find { my ($want) = @_; for my $i (1 .. 5) { for my $j (1 .. 5) { return $i * $j if $i * $j == $want } } return -1 }
sub blk { my ($q) = @_; { my $w = $q + 1; if ($w > 2) { return $w } } return 0 }
my $fd = find(12); my $fe = find(7); my $bk = blk(5);
print "$fd $fe $bk ", blk(0), " ", join(",", map { find($_) } 4, 25, 26), "\n";
sub cl { my @c = caller(0); return $c[3] }
sub w { my $r = wantarray; return defined $r ? $r ? "list" : "scalar" : "void" }
my $n = cl(); my $ws = w(); my @wl = w(); print "$n $ws @wl\n";
sub cmpf { return $_[0] <=> $_[1] }
print join(",", sort { cmpf($a, $b) } 3, 1, 2), " ", join(",", sort { return $b <=> $a } 1, 3, 2), "\n";
sub by_num { return $a <=> $b }
print join(",", sort by_num 10, 9, 100), "\n";
--- stdout
1x 12 3
110 20 10 11 20 30
610 1 0
127 1
5 6
z=6 6 str! 5str
12 -1 6 0 4,25,-1
main::cl scalar list
1,2,3 3,2,1
9,10,100

=== a returned lexical modified by the caller, a lexical captured by a closure, recursion, $_[0], read-only constants, return from nested loops and blocks, caller, wantarray and sort (general path)
--- switches
-Du
--- code
sub same { my ($n) = @_; my $v = $n; return $v }
my $a1 = same(1); $a1 .= "x"; my $b1 = same(2); $b1 += 10;
print "$a1 $b1 ", same(3), "\n";
my @subs;
sub mk { my ($n) = @_; my $v = $n * 10; push @subs, sub { return $v++ }; return $v }
my $x = mk(1); my $y = mk(2); $x += 100;
print "$x $y ", $subs[0]->(), " ", $subs[0]->(), " ", $subs[1]->(), " ", mk(3), "\n";
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
my $f = fib(15); print "$f ", fib(1), " ", fib(0), "\n";
sub bottom_up { my ($d) = @_; return [undef, undef] if !$d; $d--; return [bottom_up($d), bottom_up($d)] }
sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) }
my $tree = bottom_up(6); my $c = check($tree); print "$c ", check(bottom_up(0)), "\n";
sub first { return $_[0] }
my $v = 5; my $cp = first($v); $cp++; for (first($v)) { $_ = 9 } print "$v $cp\n";
sub c5 { return 5 } sub cs { return "str" }
my $i5 = c5(); $i5++; my $s5 = cs(); $s5 .= "!";
for my $z (c5()) { $z++; print "z=$z " }
print "$i5 $s5 ", c5(), cs(), "\n";
sub find { my ($want) = @_; for my $i (1 .. 5) { for my $j (1 .. 5) { return $i * $j if $i * $j == $want } } return -1 }
sub blk { my ($q) = @_; { my $w = $q + 1; if ($w > 2) { return $w } } return 0 }
my $fd = find(12); my $fe = find(7); my $bk = blk(5);
print "$fd $fe $bk ", blk(0), " ", join(",", map { find($_) } 4, 25, 26), "\n";
sub cl { my @c = caller(0); return $c[3] }
sub w { my $r = wantarray; return defined $r ? $r ? "list" : "scalar" : "void" }
my $n = cl(); my $ws = w(); my @wl = w(); print "$n $ws @wl\n";
sub cmpf { return $_[0] <=> $_[1] }
print join(",", sort { cmpf($a, $b) } 3, 1, 2), " ", join(",", sort { return $b <=> $a } 1, 3, 2), "\n";
sub by_num { return $a <=> $b }
print join(",", sort by_num 10, 9, 100), "\n";
--- stderr

EXECUTING...

--- stdout
1x 12 3
110 20 10 11 20 30
610 1 0
127 1
5 6
z=6 6 str! 5str
12 -1 6 0 4,25,-1
main::cl scalar list
1,2,3 3,2,1
9,10,100

=== tied and $1 return values, and caller destinations of other kinds (string, reference, undefined, number, read-only, tied)
--- code
package Counter;
sub TIESCALAR { my $v = 0; return bless \$v }
sub FETCH { my $s = shift; print "fetch\n"; return ++$$s }
sub STORE { print "store $_[1]\n" }
package main;
tie my $t, 'Counter';
sub rt { return $t }
my $r = rt(); print "got $r\n";
my @l = rt(); print "list @l\n";
tie my $dst, 'Counter';
$dst = rt();
sub plus { my ($i, $j) = @_; return $i + $j }
$dst = plus(1, 2);
sub m1 { my ($s) = @_; $s =~ /(b+)/; return $1 }
my $m = m1("abbc"); "zz" =~ /(z)/; print "$m $1 ", m1("xbx"), "\n";
my $str = "text"; $str = plus(1, 2); print "$str\n";
my $ref = [1]; $ref = plus(2, 3); print "$ref\n";
my $und; $und = plus(0.5, 0.25); print "$und\n";
my $big = 1e300; $big = plus(1, 1); print "$big\n";
my $int = 3; $int = plus(0.5, 1); print "$int\n";
for my $ro (1) { eval { $ro = plus(1, 1) }; print "ro: $@" }
sub undef_ret { return undef }
my $ud = 4; $ud = undef_ret(); print defined $ud ? "defined\n" : "undef\n";
--- stdout
fetch
got 1
fetch
list 2
fetch
store 3
store 3
bb z b
3
5
0.75
2
1.5
ro: Modification of a read-only value attempted at prog.tn line 21.
undef

=== tied and $1 return values, and caller destinations of other kinds (string, reference, undefined, number, read-only, tied) (general path)
--- switches
-Du
--- code
package Counter;
sub TIESCALAR { my $v = 0; return bless \$v }
sub FETCH { my $s = shift; print "fetch\n"; return ++$$s }
sub STORE { print "store $_[1]\n" }
package main;
tie my $t, 'Counter';
sub rt { return $t }
my $r = rt(); print "got $r\n";
my @l = rt(); print "list @l\n";
tie my $dst, 'Counter';
$dst = rt();
sub plus { my ($i, $j) = @_; return $i + $j }
$dst = plus(1, 2);
sub m1 { my ($s) = @_; $s =~ /(b+)/; return $1 }
my $m = m1("abbc"); "zz" =~ /(z)/; print "$m $1 ", m1("xbx"), "\n";
my $str = "text"; $str = plus(1, 2); print "$str\n";
my $ref = [1]; $ref = plus(2, 3); print "$ref\n";
my $und; $und = plus(0.5, 0.25); print "$und\n";
my $big = 1e300; $big = plus(1, 1); print "$big\n";
my $int = 3; $int = plus(0.5, 1); print "$int\n";
for my $ro (1) { eval { $ro = plus(1, 1) }; print "ro: $@" }
sub undef_ret { return undef }
my $ud = 4; $ud = undef_ret(); print defined $ud ? "defined\n" : "undef\n";
--- stderr

EXECUTING...

--- stdout
fetch
got 1
fetch
list 2
fetch
store 3
store 3
bb z b
3
5
0.75
2
1.5
ro: Modification of a read-only value attempted at prog.tn line 21.
undef

=== recursion releasing temporaries (DESTROY order), integer and number results at each depth, the end of a recursing body, `my $x = CALL` in a loop with closures, and a returned reference to a lexical
--- code
package D;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub rec { my ($n) = @_; return $n ? (D->new($n) ? rec($n - 1) + 1 : 0) : 0 }
my $r = rec(3); print "rec $r\n";
sub tri { my ($n) = @_; return $n ? $n + tri($n - 1) : 0 }
sub half { my ($n) = @_; return $n ? $n / 2 + half($n - 1) : 0 }
sub mix { my ($n) = @_; return $n ? ($n % 2 ? 0.5 : 1) + mix($n - 1) : 0 }
sub f2 { my ($n) = @_; $n < 2 ? $n : f2($n - 1) + f2($n - 2) }
my @v = (tri(10), half(4), mix(5), f2(12));
print "@v\n";
my $t = tri(100); my $h = half(3); my $f = f2(10); print "$t $h $f\n";
sub c5 { return 5 }
sub arith { my ($i, $j) = @_; return $i + $j }
my @c;
for my $i (1 .. 3) { my $x = c5(); $x += $i; my $y = arith($i, 1); push @c, sub { "$x/$y" } }
print join(" ", map { $_->() } @c), "\n";
my $s = 0;
for my $k (1 .. 5) { $s = arith($k, $s) }
my $n = 1.5; $n = arith(1, 1); my $m = 2; $m = arith(0.25, 0.5);
print "$s $n $m\n";
sub keepref { my ($x) = @_; return \$x }
my $p = keepref(4); my $q = keepref(5); $$p++; print "$$p $$q\n";
--- stdout
destroy 1
destroy 2
destroy 3
rec 3
55 5 3.5 144
5050 3 55
6/2 7/3 8/4
15 2 0.75
5 5

=== recursion releasing temporaries (DESTROY order), integer and number results at each depth, the end of a recursing body, `my $x = CALL` in a loop with closures, and a returned reference to a lexical (general path)
--- switches
-Du
--- code
package D;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub rec { my ($n) = @_; return $n ? (D->new($n) ? rec($n - 1) + 1 : 0) : 0 }
my $r = rec(3); print "rec $r\n";
sub tri { my ($n) = @_; return $n ? $n + tri($n - 1) : 0 }
sub half { my ($n) = @_; return $n ? $n / 2 + half($n - 1) : 0 }
sub mix { my ($n) = @_; return $n ? ($n % 2 ? 0.5 : 1) + mix($n - 1) : 0 }
sub f2 { my ($n) = @_; $n < 2 ? $n : f2($n - 1) + f2($n - 2) }
my @v = (tri(10), half(4), mix(5), f2(12));
print "@v\n";
my $t = tri(100); my $h = half(3); my $f = f2(10); print "$t $h $f\n";
sub c5 { return 5 }
sub arith { my ($i, $j) = @_; return $i + $j }
my @c;
for my $i (1 .. 3) { my $x = c5(); $x += $i; my $y = arith($i, 1); push @c, sub { "$x/$y" } }
print join(" ", map { $_->() } @c), "\n";
my $s = 0;
for my $k (1 .. 5) { $s = arith($k, $s) }
my $n = 1.5; $n = arith(1, 1); my $m = 2; $m = arith(0.25, 0.5);
print "$s $n $m\n";
sub keepref { my ($x) = @_; return \$x }
my $p = keepref(4); my $q = keepref(5); $$p++; print "$$p $$q\n";
--- stderr

EXECUTING...

--- stdout
destroy 1
destroy 2
destroy 3
rec 3
55 5 3.5 144
5050 3 55
6/2 7/3 8/4
15 2 0.75
5 5

=== the op trace of fused returns and the caller's store is the chain's own
--- switches
-Dt
--- code
sub c { return 1 }
sub p { my ($i, $j) = @_; return $i + $j }
my $x = c();
$x = p($x, 2);
print "$x\n";
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	gv(main::c)
(prog.tn:3)	entersub
(prog.tn:3)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	return
(prog.tn:3)	padsv
(prog.tn:3)	sassign
(prog.tn:3)	nextstate
(prog.tn:4)	pushmark
(prog.tn:4)	padsv
(prog.tn:4)	const(IV(2))
(prog.tn:4)	gv(main::p)
(prog.tn:4)	entersub
(prog.tn:4)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	gv(main::_)
(prog.tn:2)	rv2av
(prog.tn:2)	pushmark
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	aassign
(prog.tn:2)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	add
(prog.tn:2)	return
(prog.tn:4)	padsv
(prog.tn:4)	sassign
(prog.tn:4)	nextstate
(prog.tn:5)	pushmark
(prog.tn:5)	padsv
(prog.tn:5)	const(PV("
"))
(prog.tn:5)	concat
(prog.tn:5)	print
(prog.tn:5)	leave
--- stdout
3

=== an @_ assigned in the call lets its values go when the call returns (return, the end of the body, recursing), and calls with more arguments than the last call's @_ held
--- code
package X; sub DESTROY { print "gone $_[0]{n}\n" }
package main;
sub ret { @_ = (bless {n => $_[0]}, 'X'); return scalar @_ }
sub tail { @_ = (bless {n => $_[0]}, 'X'); scalar @_ }
sub keep { @_ = (bless {n => $_[0]}, 'X'); return $_[0] }
sub args { return scalar(@_) . ":@_" }
my $r = ret(1); print "after ret $r\n";
$r = tail(2); print "after tail $r\n";
my $k = keep(3); print "after keep $k->{n}\n";
undef $k; print "undone\n";
for my $i (4, 5) { ret($i); print "after loop $i\n" }
sub deep { my ($n) = @_; return $n ? deep($n - 1) . ret($n + 10) : "" }
print "deep ", deep(2), "\n";
print args(1), " ", args(1 .. 12), " ", args(), " ", args(map { $_ * 2 } 1 .. 20), "\n";
print args(7, 8), "\n";
--- stdout
gone 1
after ret 1
gone 2
after tail 1
after keep 3
gone 3
undone
gone 4
after loop 4
gone 5
after loop 5
gone 11
gone 12
deep 11
1:1 12:1 2 3 4 5 6 7 8 9 10 11 12 0: 20:2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36 38 40
2:7 8

=== an @_ assigned in the call lets its values go when the call returns (return, the end of the body, recursing), and calls with more arguments than the last call's @_ held (general path)
--- switches
-Du
--- code
package X; sub DESTROY { print "gone $_[0]{n}\n" }
package main;
sub ret { @_ = (bless {n => $_[0]}, 'X'); return scalar @_ }
sub tail { @_ = (bless {n => $_[0]}, 'X'); scalar @_ }
sub keep { @_ = (bless {n => $_[0]}, 'X'); return $_[0] }
sub args { return scalar(@_) . ":@_" }
my $r = ret(1); print "after ret $r\n";
$r = tail(2); print "after tail $r\n";
my $k = keep(3); print "after keep $k->{n}\n";
undef $k; print "undone\n";
for my $i (4, 5) { ret($i); print "after loop $i\n" }
sub deep { my ($n) = @_; return $n ? deep($n - 1) . ret($n + 10) : "" }
print "deep ", deep(2), "\n";
print args(1), " ", args(1 .. 12), " ", args(), " ", args(map { $_ * 2 } 1 .. 20), "\n";
print args(7, 8), "\n";
--- stderr

EXECUTING...

--- stdout
gone 1
after ret 1
gone 2
after tail 1
after keep 3
gone 3
undone
gone 4
after loop 4
gone 5
after loop 5
gone 11
gone 12
deep 11
1:1 12:1 2 3 4 5 6 7 8 9 10 11 12 0: 20:2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36 38 40
2:7 8
