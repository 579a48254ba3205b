# Statement ends: a fused statement (a store into a lexical or an element,
# `my (...) = (...)`, a slice swap, an array copy, `.=`, `$i++;`) that runs
# the nextstate or loop-pass end after it itself, and a statement whose
# nextstate runs its opening pushmark. Line numbers of die and warn inside such a
# statement and the next one, caller lines, frees at the boundary, loops
# left by last/next, sort blocks and tie methods (other levels) around
# such statements, die caught by eval in a list, signals delivered in a
# tight loop, taint mode, and the same programs under -DH (no trace of its
# own here), which takes the general path; -Dt traces every nextstate.

=== die and warn inside a fused statement and in the statement after it name their own lines
--- code
my $x = 1;
my $y;
$y = $x;
warn "after copy";
$x++;
warn "after increment";
my ($p, $q) = (1, 2);
warn "after my list";
my @a = (1, 2, 3);
@a[0, 1] = @a[1, 0];
warn "after swap @a";
my $s = "a";
$s .= "b";
warn "after append $s";
$a[2] = $x;
warn "after element store";
$y = $x + $p;
warn "after sum $y";
eval { die "in eval" };
print $@;
for my $v (1) { eval { $v = 5; }; print $@; }
for my $v (2) { eval { $v++; }; print $@; }
print "done $x $y $p $q\n";
--- stderr
after copy at prog.tn line 4.
after increment at prog.tn line 6.
after my list at prog.tn line 8.
after swap 2 1 3 at prog.tn line 11.
after append ab at prog.tn line 14.
after element store at prog.tn line 16.
after sum 3 at prog.tn line 18.
--- stdout
in eval at prog.tn line 19.
Modification of a read-only value attempted at prog.tn line 21.
Modification of a read-only value attempted at prog.tn line 22.
done 2 3 1 2

=== die and warn inside a fused statement and in the statement after it name their own lines (general path, -DH)
--- switches
-DH
--- code
my $x = 1;
my $y;
$y = $x;
warn "after copy";
$x++;
warn "after increment";
my ($p, $q) = (1, 2);
warn "after my list";
my @a = (1, 2, 3);
@a[0, 1] = @a[1, 0];
warn "after swap @a";
my $s = "a";
$s .= "b";
warn "after append $s";
$a[2] = $x;
warn "after element store";
$y = $x + $p;
warn "after sum $y";
eval { die "in eval" };
print $@;
for my $v (1) { eval { $v = 5; }; print $@; }
for my $v (2) { eval { $v++; }; print $@; }
print "done $x $y $p $q\n";
--- stderr

EXECUTING...

after copy at prog.tn line 4.
after increment at prog.tn line 6.
after my list at prog.tn line 8.
after swap 2 1 3 at prog.tn line 11.
after append ab at prog.tn line 14.
after element store at prog.tn line 16.
after sum 3 at prog.tn line 18.
--- stdout
in eval at prog.tn line 19.
Modification of a read-only value attempted at prog.tn line 21.
Modification of a read-only value attempted at prog.tn line 22.
done 2 3 1 2

=== caller inside a fused statement's call, and a free at the boundary after it, see the right statement
--- code
package Obj;
sub new { my ($c, $v) = @_; return bless { v => $v }, $c }
sub val { return $_[0]{v} }
sub DESTROY { my @c = caller; print "DESTROY $_[0]{v} line $c[2]\n" }
package main;
sub where { my @c = caller; return $c[2] }
my $l = where();
my $m = where();
print "lines $l $m\n";
my $k;
$k = where() + 0;
print "line $k\n";
my $v = Obj->new(7)->val;
print "after temp $v\n";
$v = Obj->new(8)->val;
my $n = 1;
print "after second $v\n";
my $i = 0;
$i++ for 1 .. 3;
my ($a, $b) = (where(), where());
print "pair $a $b $i\n";
--- stdout
lines 7 8
line 11
DESTROY 7 line 14
after temp 7
DESTROY 8 line 16
after second 8
pair 20 20 3

=== caller inside a fused statement's call, and a free at the boundary after it, see the right statement (general path, -DH)
--- switches
-DH
--- code
package Obj;
sub new { my ($c, $v) = @_; return bless { v => $v }, $c }
sub val { return $_[0]{v} }
sub DESTROY { my @c = caller; print "DESTROY $_[0]{v} line $c[2]\n" }
package main;
sub where { my @c = caller; return $c[2] }
my $l = where();
my $m = where();
print "lines $l $m\n";
my $k;
$k = where() + 0;
print "line $k\n";
my $v = Obj->new(7)->val;
print "after temp $v\n";
$v = Obj->new(8)->val;
my $n = 1;
print "after second $v\n";
my $i = 0;
$i++ for 1 .. 3;
my ($a, $b) = (where(), where());
print "pair $a $b $i\n";
--- stderr

EXECUTING...

--- stdout
lines 7 8
line 11
DESTROY 7 line 14
after temp 7
DESTROY 8 line 16
after second 8
pair 20 20 3

=== signals sent to self in tight loops of fused statements run at the next op; sort blocks and tie methods run statements on other levels
--- code
my $count = 0;
$SIG{USR1} = sub { $count++ };
my $i = 0;
my @seen;
while ($i < 5) {
  kill 'USR1', $$;
  my $k = $i;
  push @seen, $count;
  $i++;
}
print "count $count seen @seen\n";
my $hits = 0;
$SIG{USR1} = sub { $hits++; my $t = 1; $t++ };
my $j = 0;
while ($j < 1000) { kill 'USR1', $$ if $j % 100 == 0; $j++ }
print "hits $hits\n";
my @s = sort { my $x = $a; my $y = $b; $x <=> $y } (3, 1, 2);
print "@s\n";
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; my $r = $$self; $r++; return $r }
sub STORE { my ($self, $v) = @_; my $w = $v; $w .= "!"; $$self = $w }
package main;
tie my $t, 'TS', 5;
my @r = (1, 2);
$t = 7;
my $got = $t;
my @after = (3, 4);
print "tied $got @r @after\n";
--- stdout
count 5 seen 1 2 3 4 5
hits 10
1 2 3
tied 8 1 2 3 4

=== signals sent to self in tight loops of fused statements run at the next op; sort blocks and tie methods run statements on other levels (general path, -DH)
--- switches
-DH
--- code
my $count = 0;
$SIG{USR1} = sub { $count++ };
my $i = 0;
my @seen;
while ($i < 5) {
  kill 'USR1', $$;
  my $k = $i;
  push @seen, $count;
  $i++;
}
print "count $count seen @seen\n";
my $hits = 0;
$SIG{USR1} = sub { $hits++; my $t = 1; $t++ };
my $j = 0;
while ($j < 1000) { kill 'USR1', $$ if $j % 100 == 0; $j++ }
print "hits $hits\n";
my @s = sort { my $x = $a; my $y = $b; $x <=> $y } (3, 1, 2);
print "@s\n";
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; my $r = $$self; $r++; return $r }
sub STORE { my ($self, $v) = @_; my $w = $v; $w .= "!"; $$self = $w }
package main;
tie my $t, 'TS', 5;
my @r = (1, 2);
$t = 7;
my $got = $t;
my @after = (3, 4);
print "tied $got @r @after\n";
--- stderr

EXECUTING...

--- stdout
count 5 seen 1 2 3 4 5
hits 10
1 2 3
tied 8 1 2 3 4

=== die caught by eval inside a list leaves the list as it was; loops left by last and next; nested sort blocks
--- code
my @r = (1, 2, eval { my $x = 1; $x++; die "x\n"; 3 }, 4);
print "list @r\n";
my $v = 10 + (eval { my $q = 1; my ($m, $n) = (2, 3); die "y\n" } || 5);
print "scalar $v\n";
my @l = (1, map { my $e = eval { my $z = $_; die "z\n" if $z == 2; $z }; defined $e ? $e : "u" } 1 .. 3);
print "map @l\n";
sub f { my $w = shift; my @q = (0, 1); @q[0, 1] = @q[1, 0]; die "f\n" if $w; return @q }
my @g = (7, eval { f(1) }, 8, eval { f(0) }, 9);
print "calls @g\n";
my $out = "";
for my $i (1 .. 4) {
  my $e = $i;
  next if $e == 2;
  $out .= $e;
  last if $e == 3;
}
my $k = 0;
while (1) { my $s = $k; $k++; last if $k > 3; $out .= "w$s" }
OUTER: for my $a (1 .. 3) { for my $b (1 .. 3) { my $c = $b; next OUTER if $c == 2; $out .= "$a$c" } }
print "loops $out\n";
my @sorted = sort { my $d = $b; $d <=> $a } (1, 3, 2);
my @nested = map { my $t = $_; my @s = sort { my $u = $a; $u <=> $b } (3, $t); "@s" } (1, 4);
print "sorts @sorted | @nested\n";
--- stdout
list 1 2 4
scalar 15
map 1 1 u 3
calls 7 8 1 0 9
loops 13w0w1w2112131
sorts 3 2 1 | 1 3 3 4

=== die caught by eval inside a list leaves the list as it was; loops left by last and next; nested sort blocks (general path, -DH)
--- switches
-DH
--- code
my @r = (1, 2, eval { my $x = 1; $x++; die "x\n"; 3 }, 4);
print "list @r\n";
my $v = 10 + (eval { my $q = 1; my ($m, $n) = (2, 3); die "y\n" } || 5);
print "scalar $v\n";
my @l = (1, map { my $e = eval { my $z = $_; die "z\n" if $z == 2; $z }; defined $e ? $e : "u" } 1 .. 3);
print "map @l\n";
sub f { my $w = shift; my @q = (0, 1); @q[0, 1] = @q[1, 0]; die "f\n" if $w; return @q }
my @g = (7, eval { f(1) }, 8, eval { f(0) }, 9);
print "calls @g\n";
my $out = "";
for my $i (1 .. 4) {
  my $e = $i;
  next if $e == 2;
  $out .= $e;
  last if $e == 3;
}
my $k = 0;
while (1) { my $s = $k; $k++; last if $k > 3; $out .= "w$s" }
OUTER: for my $a (1 .. 3) { for my $b (1 .. 3) { my $c = $b; next OUTER if $c == 2; $out .= "$a$c" } }
print "loops $out\n";
my @sorted = sort { my $d = $b; $d <=> $a } (1, 3, 2);
my @nested = map { my $t = $_; my @s = sort { my $u = $a; $u <=> $b } (3, $t); "@s" } (1, 4);
print "sorts @sorted | @nested\n";
--- stderr

EXECUTING...

--- stdout
list 1 2 4
scalar 15
map 1 1 u 3
calls 7 8 1 0 9
loops 13w0w1w2112131
sorts 3 2 1 | 1 3 3 4

=== taint mode: a statement after a tainted one starts clean
--- switches
-T
--- code
my $t = $ENV{PATH};
my $c = "no";
$c .= "where";
my $u = $c;
$u++;
my ($m, $n) = ($c, 1);
print eval { unlink $u, $m; 1 } ? "clean\n" : "tainted: $@";
my $w = $t;
print eval { unlink $w; 1 } ? "clean\n" : "tainted: $@";
--- stdout
clean
tainted: Insecure dependency in unlink while running with -T switch at prog.tn line 9.

=== taint mode: a statement after a tainted one starts clean (general path, -DH)
--- switches
-T
-DH
--- code
my $t = $ENV{PATH};
my $c = "no";
$c .= "where";
my $u = $c;
$u++;
my ($m, $n) = ($c, 1);
print eval { unlink $u, $m; 1 } ? "clean\n" : "tainted: $@";
my $w = $t;
print eval { unlink $w; 1 } ? "clean\n" : "tainted: $@";
--- stderr

EXECUTING...

--- stdout
clean
tainted: Insecure dependency in unlink while running with -T switch at prog.tn line 9.

=== every nextstate after a fused statement is traced under -Dt
--- switches
-Dt
--- code
my $x = 1;
$x++;
my ($a, $b) = (2, 3);
$x = $a;
my @q = (1, 2);
@q[0, 1] = @q[1, 0];
my $s = "a";
$s .= "b";
$q[1] = $b;
print "$x $s @q\n";
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	const(IV(1))
(prog.tn:1)	padsv
(prog.tn:1)	sassign
(prog.tn:1)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	preinc
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	const(IV(2))
(prog.tn:3)	const(IV(3))
(prog.tn:3)	pushmark
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	aassign
(prog.tn:3)	nextstate
(prog.tn:4)	padsv
(prog.tn:4)	padsv
(prog.tn:4)	sassign
(prog.tn:4)	nextstate
(prog.tn:5)	pushmark
(prog.tn:5)	const(IV(1))
(prog.tn:5)	const(IV(2))
(prog.tn:5)	pushmark
(prog.tn:5)	padav
(prog.tn:5)	aassign
(prog.tn:5)	nextstate
(prog.tn:6)	pushmark
(prog.tn:6)	pushmark
(prog.tn:6)	pushmark
(prog.tn:6)	const(IV(1))
(prog.tn:6)	const(IV(0))
(prog.tn:6)	list
(prog.tn:6)	padav
(prog.tn:6)	aslice
(prog.tn:6)	pushmark
(prog.tn:6)	pushmark
(prog.tn:6)	pushmark
(prog.tn:6)	const(IV(0))
(prog.tn:6)	const(IV(1))
(prog.tn:6)	list
(prog.tn:6)	padav
(prog.tn:6)	aslice
(prog.tn:6)	aassign
(prog.tn:6)	nextstate
(prog.tn:7)	const(PV("a"))
(prog.tn:7)	padsv
(prog.tn:7)	sassign
(prog.tn:7)	nextstate
(prog.tn:8)	padsv
(prog.tn:8)	const(PV("b"))
(prog.tn:8)	concat
(prog.tn:8)	nextstate
(prog.tn:9)	padsv
(prog.tn:9)	padav
(prog.tn:9)	const(IV(1))
(prog.tn:9)	aelem
(prog.tn:9)	sassign
(prog.tn:9)	nextstate
(prog.tn:10)	pushmark
(prog.tn:10)	padsv
(prog.tn:10)	const(PV(" "))
(prog.tn:10)	concat
(prog.tn:10)	padsv
(prog.tn:10)	concat
(prog.tn:10)	const(PV(" "))
(prog.tn:10)	concat
(prog.tn:10)	pushmark
(prog.tn:10)	gvsv(main::")
(prog.tn:10)	padav
(prog.tn:10)	join
(prog.tn:10)	concat
(prog.tn:10)	const(PV("
"))
(prog.tn:10)	concat
(prog.tn:10)	print
(prog.tn:10)	leave
--- stdout
2 ab 2 3

=== a fused statement inside a do block, a sub, map and grep in the middle of a list cuts the stack back only to its block's base
--- code
my @l = (1, 2, do { my $z = 1; $z++; my ($p, $q) = ($z, 3); $z .= $q; $z }, 4);
print "@l\n";
sub g { my $x = shift; my @w = (5, 6); @w[0, 1] = @w[1, 0]; $x = $w[0]; return ($x, @w) }
my @m = (7, 8, g(9), 10, (map { my $e = $_; $e++; $e } 1 .. 2), 11);
print "@m\n";
my $str = join ",", 1, 2, do { my $k = 3; $k }, eval { my $n = 4; $n++; $n }, 6;
print "$str\n";
print 1, 2, do { my $q = 5; $q .= "x"; $q }, "\n";
my $tot = 0;
$tot += $_ for map { my $v = $_; $v *= 2; $v } grep { my $g = $_; $g % 2 } 1 .. 5;
print "$tot\n";
--- stdout
1 2 23 4
7 8 6 6 5 10 2 3 11
1,2,3,5,6
125x
18

=== a fused statement inside a do block, a sub, map and grep in the middle of a list cuts the stack back only to its block's base (general path, -DH)
--- switches
-DH
--- code
my @l = (1, 2, do { my $z = 1; $z++; my ($p, $q) = ($z, 3); $z .= $q; $z }, 4);
print "@l\n";
sub g { my $x = shift; my @w = (5, 6); @w[0, 1] = @w[1, 0]; $x = $w[0]; return ($x, @w) }
my @m = (7, 8, g(9), 10, (map { my $e = $_; $e++; $e } 1 .. 2), 11);
print "@m\n";
my $str = join ",", 1, 2, do { my $k = 3; $k }, eval { my $n = 4; $n++; $n }, 6;
print "$str\n";
print 1, 2, do { my $q = 5; $q .= "x"; $q }, "\n";
my $tot = 0;
$tot += $_ for map { my $v = $_; $v *= 2; $v } grep { my $g = $_; $g % 2 } 1 .. 5;
print "$tot\n";
--- stderr

EXECUTING...

--- stdout
1 2 23 4
7 8 6 6 5 10 2 3 11
1,2,3,5,6
125x
18

=== loop passes ending in a fused statement: per-pass my and local, next, signals, a tied lexical, a C-style for
--- code
my $i = 0;
my @subs;
$g = "outer";
my $trail = "";
while ($i < 3) {
  local $g = "pass$i";
  my $v = $i;
  push @subs, sub { "$v/$g" };
  $trail .= $g;
  $i++;
}
print join(",", map { $_->() } @subs), " $g $trail\n";
my ($n, $m) = (0, 0);
while ($n < 10) { $n++; next if $n % 3; $m += $n; $m++ }
print "n $n m $m\n";
my $count = 0;
$SIG{USR1} = sub { $count++ };
my $k = 0;
while ($k < 4) { kill 'USR1', $$; $k++ }
my $spin = 0;
while ($count < 6) { kill "USR1", $$ if $spin % 3 == 0; $spin++ }
print "count $count spin $spin\n";
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; return $$self }
sub STORE { my ($self, $v) = @_; my $w = $v; $w .= "!"; $$self = $w }
package main;
tie my $t, 'TS', 0;
my $j = 0;
my $seen = "";
while ($j < 3) { $seen .= $t; $t = $j; $j++ }
print "tied $seen $t\n";
for (my $x = 0; $x < 3; $x++) { my $y = $x; $y *= 2; $seen .= $y }
print "for $seen\n";
--- stdout
0/outer,1/outer,2/outer outer pass0pass1pass2
n 10 m 21
count 6 spin 4
tied 00!1! 2!
for 00!1!024

=== loop passes ending in a fused statement: per-pass my and local, next, signals, a tied lexical, a C-style for (general path, -DH)
--- switches
-DH
--- code
my $i = 0;
my @subs;
$g = "outer";
my $trail = "";
while ($i < 3) {
  local $g = "pass$i";
  my $v = $i;
  push @subs, sub { "$v/$g" };
  $trail .= $g;
  $i++;
}
print join(",", map { $_->() } @subs), " $g $trail\n";
my ($n, $m) = (0, 0);
while ($n < 10) { $n++; next if $n % 3; $m += $n; $m++ }
print "n $n m $m\n";
my $count = 0;
$SIG{USR1} = sub { $count++ };
my $k = 0;
while ($k < 4) { kill 'USR1', $$; $k++ }
my $spin = 0;
while ($count < 6) { kill "USR1", $$ if $spin % 3 == 0; $spin++ }
print "count $count spin $spin\n";
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; return $$self }
sub STORE { my ($self, $v) = @_; my $w = $v; $w .= "!"; $$self = $w }
package main;
tie my $t, 'TS', 0;
my $j = 0;
my $seen = "";
while ($j < 3) { $seen .= $t; $t = $j; $j++ }
print "tied $seen $t\n";
for (my $x = 0; $x < 3; $x++) { my $y = $x; $y *= 2; $seen .= $y }
print "for $seen\n";
--- stderr

EXECUTING...

--- stdout
0/outer,1/outer,2/outer outer pass0pass1pass2
n 10 m 21
count 6 spin 4
tied 00!1! 2!
for 00!1!024

=== a loop pass ending in a fused statement traces its unstack and nextstate under -Dt
--- switches
-Dt
--- code
my $i = 0;
while ($i < 2) {
  my $v = $i;
  $i++;
}
print "$i\n";
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	const(IV(0))
(prog.tn:1)	padsv
(prog.tn:1)	sassign
(prog.tn:1)	nextstate
(prog.tn:2)	enterloop
(prog.tn:2)	padsv
(prog.tn:2)	const(IV(2))
(prog.tn:2)	lt
(prog.tn:2)	and
(prog.tn:2)	nextstate
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	sassign
(prog.tn:3)	nextstate
(prog.tn:4)	padsv
(prog.tn:4)	preinc
(prog.tn:4)	unstack
(prog.tn:4)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	const(IV(2))
(prog.tn:2)	lt
(prog.tn:2)	and
(prog.tn:2)	nextstate
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	sassign
(prog.tn:3)	nextstate
(prog.tn:4)	padsv
(prog.tn:4)	preinc
(prog.tn:4)	unstack
(prog.tn:4)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	const(IV(2))
(prog.tn:2)	lt
(prog.tn:2)	and
(prog.tn:2)	leaveloop
(prog.tn:2)	nextstate
(prog.tn:6)	pushmark
(prog.tn:6)	padsv
(prog.tn:6)	const(PV("
"))
(prog.tn:6)	concat
(prog.tn:6)	print
(prog.tn:6)	leave
--- stdout
2

=== an array copy and new lexicals from an array end their statement too
--- code
my @p = (1, 2, 3);
my @q;
@q = @p;
warn "copied @q";
my @r = @q;
@ARGV = (4, 5);
my ($u, $v) = @ARGV;
warn "from args $u $v";
my @w = (6, 7);
my ($s, $t) = ($w[0], $w[1]);
my @e = eval { my @f = @w; die "in copy\n"; 1 };
print "@r $s $t ", scalar(@e), " $@";
--- stderr
copied 1 2 3 at prog.tn line 4.
from args 4 5 at prog.tn line 8.
--- stdout
1 2 3 6 7 0 in copy

=== an array copy and new lexicals from an array end their statement too (general path, -DH)
--- switches
-DH
--- code
my @p = (1, 2, 3);
my @q;
@q = @p;
warn "copied @q";
my @r = @q;
@ARGV = (4, 5);
my ($u, $v) = @ARGV;
warn "from args $u $v";
my @w = (6, 7);
my ($s, $t) = ($w[0], $w[1]);
my @e = eval { my @f = @w; die "in copy\n"; 1 };
print "@r $s $t ", scalar(@e), " $@";
--- stderr

EXECUTING...

copied 1 2 3 at prog.tn line 4.
from args 4 5 at prog.tn line 8.
--- stdout
1 2 3 6 7 0 in copy

=== statements opening with a mark (print, return, push, a list assignment, a list in eval that dies, map blocks, recursion, signals in a loop, warn and die lists) run it with their first op
--- code
sub pair { return ($_[0], $_[1] * 2) }
sub lst { my @r = (1, 2, 3); return @r }
my @a = (1, 2);
print "@a\n";
my ($x, $y) = pair(3, 4);
print join(",", $x, $y, lst()), "\n";
push @a, 3, 4;
print scalar(@a), " ", join("-", @a), "\n";
my @w;
for my $i (1 .. 3) {
    push @w, $i, $i * $i;
    my ($p, $q) = (shift @w, shift @w);
    print "$p $q ", scalar(@w), "\n";
}
my @got = eval { my @t = (1, 2, die("mid list\n"), 3); @t };
print scalar(@got), " $@";
print join(",", map { my @m = ($_, $_); "@m" } 1 .. 3), "\n";
my $n = 0;
$SIG{ALRM} = sub { $n++ };
for my $k (1 .. 2000) {
    my ($u, $v) = ($k, $k + 1);
    kill 'ALRM', $$ if $k == 1000;
}
print "signals $n\n";
sub deep { my ($d) = @_; return $d ? (deep($d - 1), $d) : () }
print join(" ", deep(5)), "\n";
print sprintf("%s=%d", "v", 42), "\n";
print "line ", (caller(0))[2] || __LINE__, "\n";
eval { warn("warned ", "here\n"); die "died ", "at ", __LINE__, "\n" };
print $@;
--- stderr
warned here
--- stdout
1 2
3,8,1,2,3
4 1-2-3-4
1 1 0
2 4 0
3 9 0
0 mid list
1 1,2 2,3 3
signals 1
1 2 3 4 5
v=42
line 28
died at 29

=== statements opening with a mark (print, return, push, a list assignment, a list in eval that dies, map blocks, recursion, signals in a loop, warn and die lists) run it with their first op (general path, -DH)
--- switches
-DH
--- code
sub pair { return ($_[0], $_[1] * 2) }
sub lst { my @r = (1, 2, 3); return @r }
my @a = (1, 2);
print "@a\n";
my ($x, $y) = pair(3, 4);
print join(",", $x, $y, lst()), "\n";
push @a, 3, 4;
print scalar(@a), " ", join("-", @a), "\n";
my @w;
for my $i (1 .. 3) {
    push @w, $i, $i * $i;
    my ($p, $q) = (shift @w, shift @w);
    print "$p $q ", scalar(@w), "\n";
}
my @got = eval { my @t = (1, 2, die("mid list\n"), 3); @t };
print scalar(@got), " $@";
print join(",", map { my @m = ($_, $_); "@m" } 1 .. 3), "\n";
my $n = 0;
$SIG{ALRM} = sub { $n++ };
for my $k (1 .. 2000) {
    my ($u, $v) = ($k, $k + 1);
    kill 'ALRM', $$ if $k == 1000;
}
print "signals $n\n";
sub deep { my ($d) = @_; return $d ? (deep($d - 1), $d) : () }
print join(" ", deep(5)), "\n";
print sprintf("%s=%d", "v", 42), "\n";
print "line ", (caller(0))[2] || __LINE__, "\n";
eval { warn("warned ", "here\n"); die "died ", "at ", __LINE__, "\n" };
print $@;
--- stderr

EXECUTING...

warned here
--- stdout
1 2
3,8,1,2,3
4 1-2-3-4
1 1 0
2 4 0
3 9 0
0 mid list
1 1,2 2,3 3
signals 1
1 2 3 4 5
v=42
line 28
died at 29

=== increments and decrements ending their statement: integers at the 32-bit ends, strings, numbers, undef, a tied lexical, loop steps, a read-only alias, die after them
--- code
my ($i, $j, $s, $n, $big, $low, $u) = (1, 5, "aa", 1.5, 2147483646, -2147483647, undef);
$i++; $j--; $s++; $n++; $u++;
print "$i $j $s $n $u\n";
$big++; print "$big\n"; $big++; print "$big\n";
$low--; print "$low\n"; $low--; print "$low\n";
++$i; --$j; print "$i $j\n";
my $str = "9"; $str++; print "$str\n";
my $z = "Zz"; $z++; print "$z\n";
package Cnt; sub TIESCALAR { my $v = $_[1]; bless \$v } sub FETCH { print "FETCH\n"; ${$_[0]} } sub STORE { print "STORE $_[1]\n"; ${$_[0]} = $_[1] } package main;
tie my $t, 'Cnt', 7; $t++; $t--; print "t ", (tied $t) ? ${tied $t} : "?", "\n";
my $k = 0; for (my $c = 0; $c < 5; $c++) { $k++; } print "$k\n";
my $w = 0; while ($w < 3) { $w++; } print "$w\n";
sub bump { my ($x) = @_; $x++; return $x } print bump(41), "\n";
"x7" =~ /(\d)/; my $m = $1; $m++; print "$m\n";
eval { for my $r (1) { $r++ } }; print $@ =~ /read-only/ ? "ro\n" : "rw $@\n";
my $c2 = 2; my $seen = ""; while ($c2 > -2) { $seen .= $c2; $c2--; } my $h = 0.5; $h--; $h--; print "$seen $c2 $h\n";
my $line; eval { $i++; die "at ", __LINE__, "\n" }; print $@;
--- stdout
2 4 ab 2.5 1
2147483647
2147483648
-2147483648
-2147483649
3 3
10
AAa
FETCH
STORE 8
FETCH
STORE 7
t 7
5
3
42
8
ro
210-1 -2 -1.5
at 17

=== increments and decrements ending their statement: integers at the 32-bit ends, strings, numbers, undef, a tied lexical, loop steps, a read-only alias, die after them (general path, -DH)
--- switches
-DH
--- code
my ($i, $j, $s, $n, $big, $low, $u) = (1, 5, "aa", 1.5, 2147483646, -2147483647, undef);
$i++; $j--; $s++; $n++; $u++;
print "$i $j $s $n $u\n";
$big++; print "$big\n"; $big++; print "$big\n";
$low--; print "$low\n"; $low--; print "$low\n";
++$i; --$j; print "$i $j\n";
my $str = "9"; $str++; print "$str\n";
my $z = "Zz"; $z++; print "$z\n";
package Cnt; sub TIESCALAR { my $v = $_[1]; bless \$v } sub FETCH { print "FETCH\n"; ${$_[0]} } sub STORE { print "STORE $_[1]\n"; ${$_[0]} = $_[1] } package main;
tie my $t, 'Cnt', 7; $t++; $t--; print "t ", (tied $t) ? ${tied $t} : "?", "\n";
my $k = 0; for (my $c = 0; $c < 5; $c++) { $k++; } print "$k\n";
my $w = 0; while ($w < 3) { $w++; } print "$w\n";
sub bump { my ($x) = @_; $x++; return $x } print bump(41), "\n";
"x7" =~ /(\d)/; my $m = $1; $m++; print "$m\n";
eval { for my $r (1) { $r++ } }; print $@ =~ /read-only/ ? "ro\n" : "rw $@\n";
my $c2 = 2; my $seen = ""; while ($c2 > -2) { $seen .= $c2; $c2--; } my $h = 0.5; $h--; $h--; print "$seen $c2 $h\n";
my $line; eval { $i++; die "at ", __LINE__, "\n" }; print $@;
--- stderr

EXECUTING...

--- stdout
2 4 ab 2.5 1
2147483647
2147483648
-2147483648
-2147483649
3 3
10
AAa
FETCH
STORE 8
FETCH
STORE 7
t 7
5
3
42
8
ro
210-1 -2 -1.5
at 17
