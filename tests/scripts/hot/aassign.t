# List assignment in its common shapes (scalars, swaps, an array copy,
# slices, declarations from @_), each beside the same shape on tied,
# magical, localized, read-only and referenced values, in scalar and list
# context, and under die. A case that runs a program both plainly and
# under -Du (which leaves the fast paths to the general one)
# checks that both give the same output.

=== the common shapes with plain values, plainly and on the general path
--- file shapes.tn
my ($x, $y) = (1, 2);
($x, $y) = ($y, $x);
print "$x $y\n";
my ($f, $g) = (0.5, 2.25);
($f, $g) = ($g, $f);
print "$f $g\n";
my $n = 3;
my $nv = $n + 0.5;
my ($i, $j) = (1, $n - 1);
($i, $n) = ($n, $i);
print "$i $j $n $nv\n";
my @p = (0 .. 4);
my @q = @p;
@q[1, 3] = @q[3, 1];
print "@p | @q\n";
@q[0, 4] = @q[4, 0];
@q[2, 2] = @q[2, 2];
@q[-1, 0] = @q[0, -1];
print "@q\n";
@q = @p;
print "@q\n";
@q = (1.5, "s", undef, 7);
print join(",", map { defined $_ ? $_ : "u" } @q), "\n";
@q = (9);
print scalar(@q), " @q\n";
@q = ();
print scalar(@q), "\n";
my ($a1, $b1, @rest) = (1, 2, 3, 4);
print "$a1 $b1 @rest\n";
my ($only) = (7, 8, 9);
my ($u, $v, $w) = (1);
print "$only $u ", defined($v) ? "def" : "undef", "\n";
($x, undef, $y) = (5, 6, 7);
print "$x $y\n";
my @n = (1, 2);
($n[0], $n[1]) = ($n[1], $n[0]);
my @s = ("a", "bb");
($s[0], $s[1]) = ($s[1], $s[0]);
@s[0, 1] = @s[1, 0];
print "@n @s\n";
my $ref = [3, 4];
my ($r1, $r2) = ($ref, "x");
($r1, $r2) = ($r2, $r1);
print "$r1 $$r2[1]\n";
for my $k (1 .. 3) { my ($m, $o) = ($k, $k * 2); print "$m$o "; }
print "\n";
--- code
my $plain = `$^X shapes.tn 2>&1`;
my $general = `$^X -Du shapes.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
2 1
2.25 0.5
3 2 1 3.5
0 1 2 3 4 | 0 3 2 1 4
0 3 2 1 4
0 1 2 3 4
1.5,s,u,7
1 9
0
1 2 3 4
7 1 undef
5 7
2 1 a bb
x 4
12 24 36 
same

=== the result of the assignment in scalar and list context
--- code
my ($x, $y, $z);
my $count = (($x, $y) = (5, 6, 7));
my $swap = (($x, $y) = ($y, $x));
print "$count $swap $x $y\n";
my @l = (($x, $y) = (1, 2, 3));
my @l2 = (($x, $y, $z) = (4));
print scalar(@l), " @l | ", scalar(@l2), " $l2[0]\n";
my $none = (() = (1, 2, 3));
my $empty = (($x) = ());
print "$none $empty\n";
my @m = (my @inner = (1, 2, 3));
my $cnt = (my @e = ());
print "@m | $cnt\n";
my %h;
my $hc = (%h = (a => 1, a => 2));
print "$hc ", scalar(keys %h), "\n";
print "yes\n" if (my ($p) = (0));
print "no\n" unless (my ($q) = ());
sub pairs { return (($x, $y) = @_) }
my @r = pairs(8, 9);
my $rc = pairs(1, 2, 3);
print "@r $rc\n";
--- stdout
3 2 6 5
2 1 2 | 3 4
3 0
1 2 3 | 0
4 1
yes
no
8 9 3

=== overlapping sides are copied before any target changes
--- code
my @a = (1, 2, 3);
@a = @a;
print "@a\n";
@a = (@a, 4);
print "@a\n";
@a = reverse @a;
print "@a\n";
@a = @a[1, 0];
print "@a\n";
my $x;
($x, @a) = @a;
print "$x | @a\n";
@a = (5, 6, 7);
($x, @a) = @a;
print "$x | @a\n";
my ($p, $q) = (1, 2);
($p, $q) = ($q, $p);
($p, $q) = ($q, $p + $q);
print "$p $q\n";
my @b = (1, 2, 3);
@b[0, 1, 2] = @b[2, 0, 1];
print "@b\n";
my ($s, $t) = ("one", "two");
($s, $t, $x) = ($t, $s, $s);
print "$s $t $x\n";
--- stdout
1 2 3
1 2 3 4
4 3 2 1
3 4
3 | 4
5 | 6 7
1 3
3 1 2
two one one

=== references taken to elements and targets before the assignment
--- code
my @a = (1, 2, 3);
my $r = \$a[0];
@a = (7, 8, 9);
print "$$r $a[0]\n";
$$r = 5;
print "$a[0]\n";
my @b = (4, 5);
my $rb = \$b[0];
@a = @b;
$$rb = 6;
print "$a[0] $b[0]\n";
my @q = (10, 20, 30);
my $e = \$q[1];
@q[1, 2] = @q[2, 1];
print "$$e @q\n";
my ($x, $y) = (1, 2);
my $rx = \$x;
($x, $y) = ($y, $x);
print "$$rx\n";
my @c = (1, 2);
my @held = (\$c[0], \$c[1]);
@c = (3, 4, 5);
print "${$held[0]} ${$held[1]} @c\n";
--- stdout
1 7
7
4 6
30 10 30 20
2
1 2 3 4 5

=== tied scalars on either side
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my $self = shift; print "FETCH $$self\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
tie $t, 'TS', 4;
my ($x, $y) = ($t, 2);
print "$x $y\n";
($x, $t) = (5, 6);
($x, $t) = ($t, $x);
print "$x\n";
my @a = ($t, 1);
print "@a\n";
--- stdout
FETCH 4
4 2
STORE 6
FETCH 6
STORE 5
6
FETCH 5
5 1

=== tied arrays and hashes on either side
--- code
package TA;
sub TIEARRAY { my @v = (1, 2); return bless \@v, $_[0] }
sub FETCH { print "FETCH $_[1]\n"; return $_[0][$_[1]] }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
sub CLEAR { print "CLEAR\n"; @{$_[0]} = () }
sub EXTEND { }
package TH;
sub TIEHASH { return bless {}, $_[0] }
sub STORE { print "HSTORE $_[1] $_[2]\n"; $_[0]{$_[1]} = $_[2] }
sub FETCH { return $_[0]{$_[1]} }
sub CLEAR { print "HCLEAR\n"; %{$_[0]} = () }
sub FIRSTKEY { my @k = sort keys %{$_[0]}; return $k[0] }
sub NEXTKEY { my @k = sort keys %{$_[0]}; for my $i (0 .. $#k) { return $k[$i + 1] if $k[$i] eq $_[1] } return undef }
package main;
tie @t, 'TA';
my @copy = @t;
print "@copy\n";
@t = (7, 8);
my ($x, $y) = @t;
print "$x $y\n";
@t[0, 1] = @t[1, 0];
tie %h, 'TH';
%h = (a => 1, b => 2);
my %c = %h;
print join(",", map { "$_=$c{$_}" } sort keys %c), "\n";
--- stdout
FETCH 0
FETCH 1
1 2
CLEAR
STORE 0 7
STORE 1 8
FETCH 0
FETCH 1
7 8
FETCH 1
FETCH 0
STORE 0 8
STORE 1 7
HCLEAR
HSTORE a 1
HSTORE b 2
a=1,b=2

=== match variables on the right
--- code
"ab" =~ /(a)(b)/;
my ($p, $q) = ($2, $1);
print "$p $q\n";
($p, $q) = ($1, $p);
print "$p $q\n";
my @m = ($1, $2);
my @n = (1, 2);
@n = ($2, @n);
print "@m @n\n";
sub first { my ($v) = @_; return $v }
print first($2), "\n";
--- stdout
b a
a b
a b b 1 2
b

=== local targets
--- code
($g1, $g2) = (1, 2);
@ga = (1, 2);
sub show { print "$g1 $g2 @ga\n" }
sub swap { local ($g1, $g2) = ($g2, $g1); local @ga = (@ga, 3); show() }
swap();
show();
my @a = (1, 2);
sub elems { local ($a[0], $a[1]) = ($a[1], $a[0]); print "@a\n" }
elems();
print "@a\n";
--- stdout
2 1 1 2 3
1 2 1 2
2 1
1 2

=== hashes with duplicate keys and odd lists
--- switches
-w
--- code
my %h = (a => 1, b => 2, a => 3);
print join(",", map { "$_=$h{$_}" } sort keys %h), "\n";
my %o = (1, 2, 3);
print exists $o{3} ? "3 exists" : "none", defined $o{3} ? " defined" : " undef", "\n";
my %r = ([1]);
my $n = (%h = ());
print "$n ", scalar(keys %h), "\n";
--- stdout
a=3,b=2
3 exists undef
0 0
--- stderr
Odd number of elements in hash assignment at prog.tn line 3.
Reference found where even-sized list expected at prog.tn line 5.

=== read-only targets die before the rest is assigned
--- code
my ($x, $y) = (0, 0);
for my $c (1) { eval { ($x, $c, $y) = (5, 6, 7) }; print "1: $@"; }
print "$x $y\n";
my @a = (1, 2);
for my $c (1) { eval { ($c, $a[0]) = ($a[1], $a[0]) }; print "2: $@"; }
print "@a\n";
my $ok = ((undef, $x) = (8, 9));
print "$ok $x\n";
--- stdout
1: Modification of a read-only value attempted at prog.tn line 2.
5 0
2: Modification of a read-only value attempted at prog.tn line 5.
1 2
2 9

=== die from a tied STORE midway leaves the later targets alone
--- code
package TS;
sub TIESCALAR { my $v = 0; return bless \$v, $_[0] }
sub FETCH { return ${$_[0]} }
sub STORE { die "no store $_[1]\n" if $_[1] == 2; ${$_[0]} = $_[1] }
package main;
tie $t, 'TS';
my ($x, $y) = (0, 0);
eval { ($x, $t, $y) = (1, 2, 3) };
print "$@x=$x y=$y\n";
eval { ($y, $x, $t) = ($x, $y, 2) };
print "$@x=$x y=$y\n";
($x, $y) = ($y, $x);
print "x=$x y=$y\n";
--- stdout
no store 2
x=1 y=0
no store 2
x=0 y=1
x=1 y=0

=== declarations from @_ read the arguments, never keep them
--- code
sub pair { my ($a, $b) = @_; $a = "changed"; return "$a $b" }
my ($s, $t) = ("x", "y");
print pair($s, $t), " $s\n";
sub one { my ($self) = @_; return defined $self ? $self : "undef" }
print one(), " ", one(5), " ", one(undef, 1), "\n";
sub three { my ($a, $b, $c) = @_; return join ",", map { defined $_ ? $_ : "u" } $a, $b, $c }
print three(1), " ", three(1, 2, 3, 4), "\n";
sub rest { my ($first, @rest) = @_; return "$first:@rest" }
print rest(1, 2, 3), "\n";
sub fact { my ($n) = @_; return $n <= 1 ? 1 : $n * fact($n - 1) }
print fact(10), "\n";
sub dies { my ($x) = @_; die "died with $x\n" }
eval { dies(4) };
print $@;
sub keep { my ($a) = @_; return \$a }
my $r1 = keep(1);
my $r2 = keep(2);
print "$$r1 $$r2\n";
sub last_ctx { my ($a, $b) = @_ }
my @r = last_ctx(1, 2);
my $n = last_ctx(1, 2, 3);
print "@r $n\n";
sub localized { local @_ = (7, 8); my ($a, $b) = @_; return $a + $b }
print localized(1), "\n";
sub refs { my ($h, $k) = @_; return $h->{$k} }
print refs({ k => "v" }, "k"), "\n";
sub holes { my ($a, $b) = @_; return defined $b ? "def" : "undef" }
my @holey;
$holey[1] = 2;
print holes(@holey), " ", holes(), "\n";
--- stdout
changed y x
undef 5 undef
1,u,u 1,2,3
1:2 3
3628800
died with 4
1 2
1 2 3
15
v
def undef

=== the trace of the common shapes is the general one
--- switches
-Dt
--- code
my ($x, $y) = (1, 2);
($x, $y) = ($y, $x);
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	const(IV(2))
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	pushmark
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	aassign
(prog.tn:2)	leave

=== fused declarations from a package array and slice copies, plainly and on the general path
--- file fused.tn
package TA;
sub TIEARRAY { my @v = (1, 2); return bless \@v, $_[0] }
sub FETCH { print "FETCH $_[1]\n"; return $_[0][$_[1]] }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
sub CLEAR { @{$_[0]} = () }
sub EXTEND { }
package main;
@list = (3, "four", [5]);
my ($p, $q, $r, $s) = @list;
print "$p $q $$r[0] ", defined $s ? "def" : "undef", "\n";
sub tied_args { tie @_, 'TA'; my ($x, $y) = @_; return "$x$y" }
print tied_args(9), "\n";
sub glob_arg { my ($fh) = @_; return ref(\$fh) }
print glob_arg(*STDOUT), "\n";
"m7" =~ /(\d)/;
sub magic_arg { my ($v) = @_; "z" =~ /(z)/; return $v }
print magic_arg($1), "\n";
my @a = (10, 20, 30, 40);
my @b = (1.5, 2.5);
my ($i, $j) = (0, 3);
@a[$i, $j] = @a[$j, $i];
print "@a\n";
@a[0, 1, 2] = @b[1, 0];
print "@a\n";
@a[1] = @a[3, 2];
print "@a\n";
my $k = 2.0;
my $neg = -1;
@a[$k, $neg] = @a[$neg, $k];
print "@a\n";
my @s = ("x", "y");
@s[0, 1] = @s[1, 0];
my $str = "1";
@b[$str, 0] = @b[0, $str];
print "@s @b\n";
my @h = (1);
@h[0, 2] = @h[2, 0];
print scalar(@h), defined $h[0] ? " def" : " undef", "\n";
tie @t, 'TA';
@t[0, 1] = @t[1, 0];
my @r = ([1], [2]);
@r[0, 1] = @r[1, 0];
print "$r[0][0]$r[1][0]\n";
"1" =~ /(\d)/;
@b[$1, 0] = @b[0, $1];
print "@b\n";
my $outer = 5;
my $word = "w";
my ($c1, $c2, $c3) = (1, $outer, $word);
my ($d1) = ($outer, 9);
my ($e1, $e2) = (2.5);
print "$c1 $c2 $c3 $d1 $e1 ", defined $e2 ? "def" : "undef", "\n";
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { print "FETCH\n"; return ${$_[0]} }
sub STORE { ${$_[0]} = $_[1] }
package main;
my $tied;
tie $tied, 'TS', 8;
my ($f1, $f2) = ($outer, $tied);
print "$f1 $f2\n";
my @kept;
for my $n (1 .. 3) { my ($g1, $g2) = ($n, $outer); push @kept, \$g1; }
print join(" ", map { $$_ } @kept), "\n";
--- code
my $plain = `$^X fused.tn 2>&1`;
my $general = `$^X -Du fused.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
3 four 5 undef
FETCH 0
FETCH 1
12
GLOB
7
40 20 30 10
2.5 1.5  10
2.5 10  10
2.5 10 10 
y x 2.5 1.5
3 undef
FETCH 1
FETCH 0
STORE 0 2
STORE 1 1
21
1.5 2.5
1 5 w 5 2.5 undef
FETCH
5 8
1 2 3
same

=== the trace of a fused declaration and slice copy runs every op
--- switches
-Dt
--- code
sub f { my ($x) = @_ }
f(1);
my @a = (1, 2);
@a[0, 1] = @a[1, 0];
my $k;
my ($i, $j) = (0, $k);
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	const(IV(1))
(prog.tn:2)	gv(main::f)
(prog.tn:2)	entersub
(prog.tn:2)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	gv(main::_)
(prog.tn:1)	rv2av
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	aassign
(prog.tn:1)	leavesub
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	const(IV(1))
(prog.tn:3)	const(IV(2))
(prog.tn:3)	pushmark
(prog.tn:3)	padav
(prog.tn:3)	aassign
(prog.tn:3)	nextstate
(prog.tn:4)	pushmark
(prog.tn:4)	pushmark
(prog.tn:4)	pushmark
(prog.tn:4)	const(IV(1))
(prog.tn:4)	const(IV(0))
(prog.tn:4)	list
(prog.tn:4)	padav
(prog.tn:4)	aslice
(prog.tn:4)	pushmark
(prog.tn:4)	pushmark
(prog.tn:4)	pushmark
(prog.tn:4)	const(IV(0))
(prog.tn:4)	const(IV(1))
(prog.tn:4)	list
(prog.tn:4)	padav
(prog.tn:4)	aslice
(prog.tn:4)	aassign
(prog.tn:4)	nextstate
(prog.tn:5)	padsv
(prog.tn:5)	nextstate
(prog.tn:6)	pushmark
(prog.tn:6)	const(IV(0))
(prog.tn:6)	padsv
(prog.tn:6)	pushmark
(prog.tn:6)	padsv
(prog.tn:6)	padsv
(prog.tn:6)	aassign
(prog.tn:6)	leave

=== a die inside an assignment leaves later id assignments immediate
--- code
package TS;
sub TIESCALAR { my $v = 0; return bless \$v, $_[0] }
sub FETCH { return ${$_[0]} }
sub STORE { die "no store\n" }
package main;
tie $t, 'TS';
eval { ($x, $t) = (1, 2) };
print $@;
eval { $> = $< + 12345 };
print $@;
print $> == $< + 12345 ? "changed\n" : "kept\n";
--- stdout
no store
seteuid() not implemented at prog.tn line 9.
kept

=== slice swaps of two elements, plainly and on the general path
--- file swap.tn
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
my @a = (1, 2, 3, 4);
my ($i, $j) = (0, 3);
@a[$i, $j] = @a[$j, $i];
print "@a\n";
@a[1, 2] = @a[2, 1];
print "@a\n";
@a[$i, $i] = @a[$i, $i];
print "@a\n";
my $k = 1;
@a[$k, $k] = @a[$k, $k];
print "@a\n";
my @s = ("x", "y", 2.5, undef, [7]);
@s[0, 1] = @s[1, 0];
@s[2, 3] = @s[3, 2];
@s[0, 4] = @s[4, 0];
print join(",", map { defined $_ ? (ref $_ ? "ref$$_[0]" : $_) : "u" } @s), "\n";
my @m = (5, 6);
my $t = $m[0] + 0.5;
print fl($m[0]), " ", fl($m[1]), "\n";
@m[0, 1] = @m[1, 0];
print fl($m[0]), " ", fl($m[1]), " @m\n";
$m[0] = 8;
$t = $m[1] + 0.5;
$m[1] = 9;
print fl($m[0]), " ", fl($m[1]), "\n";
@m[0, 1] = @m[1, 0];
print fl($m[0]), " ", fl($m[1]), " @m\n";
my ($x, $y) = (0, 3);
$x < $y;
$y--;
print fl($y), "\n";
print fl($a[0]), " ", fl($a[2]), "\n";
@a[$x, $y] = @a[$y, $x];
print fl($y), " ", fl($a[0]), " ", fl($a[2]), " @a\n";
my @n = (1, 2, 3, 4);
$x < $y;
$y--;
print fl($x), " ", fl($y), "\n";
@n[$x, $y] = @n[$y, $x];
print fl($x), " ", fl($y), " ", fl($n[0]), " ", fl($n[1]), " @n\n";
my $f = 2.7;
my $g = $f + 0;
@a[$g, 0] = @a[0, $g];
print fl($g), " @a\n";
my $neg = -1;
@a[$neg, 0] = @a[0, $neg];
print "@a\n";
my $far = 6;
@a[0, $far] = @a[$far, 0];
print scalar(@a), " ", join(",", map { defined $_ ? $_ : "u" } @a), "\n";
my $big = 1e10;
$big < 1;
@a[$big, 1] = @a[1, $big];
print join(",", map { defined $_ ? $_ : "u" } @a), "\n";
my @b = (1, 2);
my $r = \$b[0];
@b[0, 1] = @b[1, 0];
print "$$r @b\n";
$$r = 7;
print "@b\n";
my @c = (1, 2, 3);
for my $e (@c) { @c[0, 2] = @c[2, 0]; print "$e "; }
print "@c\n";
for my $e (@c) { @c[$e - 1, 0] = @c[0, $e - 1]; }
print "@c\n";
sub loc { local $c[0] = 10; @c[0, 1] = @c[1, 0]; print "@c\n" }
loc();
print "@c\n";
"1" =~ /(\d)/;
@c[$1, 0] = @c[0, $1];
print "@c\n";
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { print "FETCH ${$_[0]}\n"; return ${$_[0]} }
sub STORE { print "STORE $_[1]\n"; ${$_[0]} = $_[1] }
package TA;
sub TIEARRAY { my @v = (1, 2, 3); return bless \@v, $_[0] }
sub FETCH { die "no fetch\n" if $_[1] == 2; print "AFETCH $_[1]\n"; return $_[0][$_[1]] }
sub STORE { print "ASTORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
sub EXTEND { }
package main;
my @d = (1, 2);
tie $d[0], 'TS', 5;
@d[0, 1] = @d[1, 0];
print "@d\n";
my $ti;
tie $ti, 'TS', 1;
@c[$ti, 0] = @c[0, $ti];
print "@c\n";
tie my @ta, 'TA';
my ($p, $q) = (0, 1);
@ta[$p, $q] = @ta[$q, $p];
$q = 2;
eval { @ta[$p, $q] = @ta[$q, $p] };
print "died: $@";
print "$ta[0] $ta[1]\n";
--- code
my $plain = `$^X swap.tn 2>&1`;
my $general = `$^X -Du swap.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
4 2 3 1
4 3 2 1
4 3 2 1
4 3 2 1
ref7,x,u,2.5,y
3030006 1010001
1010006 1010006 6 5
1010006 1010006
1010006 1010006 9 8
2020006
5050005 5050005
3030006 5050005 5050005 2 3 4 1
3030006 2020006
3030006 3030006 1010001 1010001 2 1 3 4
3030006 4 3 2 1
1 3 2 4
7 u,3,2,4,u,u,1
u,1,2,4,u,u,3
2 2 1
7 1
3 2 1 3 2 1
3 1 2
1 10 2
3 10 2
10 3 2
FETCH 5
STORE 2
FETCH 2
2 5
FETCH 1
FETCH 1
3 10 2
AFETCH 1
AFETCH 0
ASTORE 0 2
ASTORE 1 1
died: no fetch
AFETCH 0
AFETCH 1
2 1
same

=== the trace of a slice swap with lexical subscripts runs every op
--- switches
-Dt
--- code
my @a = (1, 2);
my ($i, $j) = (1, 0);
@a[$i, $j] = @a[$j, $i];
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	const(IV(2))
(prog.tn:1)	pushmark
(prog.tn:1)	padav
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	const(IV(1))
(prog.tn:2)	const(IV(0))
(prog.tn:2)	pushmark
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	aassign
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	list
(prog.tn:3)	padav
(prog.tn:3)	aslice
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	list
(prog.tn:3)	padav
(prog.tn:3)	aslice
(prog.tn:3)	aassign
(prog.tn:3)	leave

=== array copies between lexical arrays, plainly and on the general path
--- file copy.tn
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
my @p = (0 .. 4);
my @q = @p;
print "@q\n";
$q[0] = 9;
print "$p[0] $q[0]\n";
my @r = (1.5, "s", undef, [7], 3);
my $t = $r[4] + 0.5;
my @s = @r;
print fl($s[0]), " ", fl($s[1]), " ", fl($s[2]), " ", fl($s[4]), "\n";
print join(",", map { defined $_ ? (ref $_ ? "ref$$_[0]" : $_) : "u" } @s), "\n";
${$s[3]}[0] = 8;
print "$r[3][0]\n";
my @big = (1 .. 6);
@big = @p;
print scalar(@big), " @big\n";
my @e;
@big = @e;
print scalar(@big), "\n";
my @h = (1, 2);
$#h = 4;
$h[4] = 5;
my @hq = @h;
print scalar(@hq), " ", join(",", map { defined $_ ? $_ : "u" } @hq), "\n";
my @held = (1, 2);
my $ref = \$held[0];
@held = @p;
print "$$ref $held[0]\n";
$$ref = 7;
print "$held[0]\n";
my @keep;
for my $n (1 .. 3) { my @c = @p; $c[0] = $n; push @keep, \@c; }
print join(" ", map { "@$_" } @keep), "\n";
my @loc = (1, 2, 3);
sub loc { local $loc[0] = 10; @loc = @p; print "@loc\n" }
loc();
print "@loc\n";
@loc = @loc;
my $n = (@loc = @p);
my @l = (@loc = @h);
print "$n ", scalar(@l), "\n";
for my $e (@loc) { my @x = @loc; $e = "x"; print scalar(@x), "$x[0] "; }
print "\n";
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { print "FETCH ${$_[0]}\n"; return ${$_[0]} }
sub STORE { ${$_[0]} = $_[1] }
package TA;
sub TIEARRAY { my @v = (1, 2, 3); return bless \@v, $_[0] }
sub FETCH { die "no fetch\n" if $_[1] == 2; print "AFETCH $_[1]\n"; return $_[0][$_[1]] }
sub STORE { print "ASTORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
sub CLEAR { print "ACLEAR\n"; @{$_[0]} = () }
sub EXTEND { }
package main;
my @m = (1, 2);
tie $m[1], 'TS', 5;
my @mc = @m;
print "@mc\n";
tie my @ta, 'TA';
@ta = @p[0, 1];
@ta = @m;
my @from = (4, 5, 6);
@ta = @from;
eval { my @tc = @ta; print "not reached\n" };
print "died: $@";
"ab" =~ /(a)(b)/;
my @mv = ($1, $2);
my @mvc = @mv;
print "@mvc\n";
--- code
my $plain = `$^X copy.tn 2>&1`;
my $general = `$^X -Du copy.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
0 1 2 3 4
0 9
2020002 4040004 0 1010006
1.5,s,u,ref7,3
8
5 0 1 2 3 4
0
5 1,2,u,u,5
1 0
0
1 1 2 3 4 2 1 2 3 4 3 1 2 3 4
0 1 2 3 4
1 1 2 3 4
5 5
51 5x 5x 5x 5x 
FETCH 5
1 5
ACLEAR
ASTORE 0 0
ASTORE 1 1
ACLEAR
ASTORE 0 1
FETCH 5
ASTORE 1 5
ACLEAR
ASTORE 0 4
ASTORE 1 5
ASTORE 2 6
AFETCH 0
AFETCH 1
died: no fetch
a b
same

=== the trace of an array copy runs every op
--- switches
-Dt
--- code
my @p = (1, 2);
my @q = @p;
@q = @p;
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	const(IV(2))
(prog.tn:1)	pushmark
(prog.tn:1)	padav
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	padav
(prog.tn:2)	pushmark
(prog.tn:2)	padav
(prog.tn:2)	aassign
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	padav
(prog.tn:3)	pushmark
(prog.tn:3)	padav
(prog.tn:3)	aassign
(prog.tn:3)	leave

=== declarations from constants and lexicals keep the kinds and flags of the general copy
--- file decl.tn
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
my $k = 3;
$k < 4.5;
my $s = "str";
my @kept;
for my $n (1 .. 3) {
  my ($x, $y, $z) = ($n, $k, 7);
  print fl($x), " ", fl($y), " ", fl($z), " $x $y $z\n";
  $x < 1.5;
  $z = "s$z";
  push @kept, \$y if $n == 2;
}
${$kept[0]} = 9;
print "${$kept[0]} $k\n";
for my $n (1 .. 2) {
  my ($p, $q) = (2.5, $s);
  my ($r) = ($n, 5);
  my ($u, $v) = ($n);
  print fl($p), " ", fl($q), " ", fl($r), " ", defined $v ? "def" : "undef", " $p $q $r $u\n";
}
my $ro;
for my $c (1) { my ($a, $b) = ($c, $c); $a++; print "$a $b $c\n"; }
--- code
my $plain = `$^X decl.tn 2>&1`;
my $general = `$^X -Du decl.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
1010001 1010006 1010001 1 3 7
1010006 1010006 1010005 2 3 7
1010006 1010006 1010005 3 3 7
9 3
2020002 4040004 1010001 undef 2.5 str 1 1
2020006 4040004 1010005 undef 2.5 str 2 2
2 1 1
same

=== slice swaps through a foreach alias of an element and with an array base
--- file swap2.tn
my @c = (2, 0, 1);
for my $e (@c) { @c[$e, 0] = @c[0, $e]; print "@c|"; }
print "\n";
my @w = (5, 6, 7);
{
  local $[ = 1;
  my ($i, $j) = (1, 3);
  @w[$i, $j] = @w[$j, $i];
  @w[1, 2] = @w[2, 1];
  print "@w\n";
}
my @big = (1 .. 10);
for my $i (0 .. 4) { my $j = 9 - $i; @big[$i, $j] = @big[$j, $i]; }
print "@big\n";
--- code
my $plain = `$^X swap2.tn 2>&1`;
my $general = `$^X -Du swap2.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
1 0 2|1 0 2|2 0 1|
6 7 5
10 9 8 7 6 5 4 3 2 1
same

=== slices naming one element twice on either side, plainly and on the general path
--- file same.tn
my @a = (1, 2, 3);
my ($i, $j) = (0, 2);
@a[$i, $i] = @a[$j, $i];
print "@a\n";
@a[$i, $j] = @a[$i, $i];
print "@a\n";
@a[$j, $i] = @a[$j, $j];
print "@a\n";
my @b = (4, 5);
@b[$i, $i] = @b[$i, $i];
print "@b\n";
--- code
my $plain = `$^X same.tn 2>&1`;
my $general = `$^X -Du same.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
1 2 3
1 2 1
1 2 1
4 5
same

=== array targets filled from lone temporaries, plainly and on the general path
--- file adopt.tn
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub f { return ("ab" . $_[0], 3.5, $_[0] + 1, [1, 2]) }
sub objs { return (Obj->new($_[0]), Obj->new($_[0] + 1)) }
my $sum = 0;
for my $i (1 .. 3) {
  my @f = unpack("V v a3 d", pack("V v a3 d", $i, $i * 2, "xyz", $i / 4));
  $sum += $f[0] + $f[1] + $f[3];
  print "@f\n" if $i == 3;
}
print "$sum\n";
my @a = f(4);
print join(",", @a[0 .. 2]), " $a[3][1]\n";
my @b = (f(1)) x 2;
$b[0] .= "!";
$b[4] .= "?";
print join(",", map { ref $_ ? "ref" : $_ } @b), "\n";
my $n = (my @c = f(2));
print "$n @c[0, 1]\n";
my @d;
for ((@d = f(3))) { $_ = "<$_>" unless ref $_ }
print "@d[0 .. 2]\n";
my @e;
my @refs = \(@e = f(5));
${ $refs[0] } .= "+";
print "$e[0]\n";
{
  my @o = objs(1);
  print "have $o[0]{n} $o[1]{n}\n";
  @o = objs(5);
  print "now $o[0]{n} $o[1]{n}\n";
}
print "after\n";
my @g = (1, 2, 3);
@g = (f(6), @g);
print scalar(@g), " $g[0] $g[-1]\n";
my @split = (split(/,/, "p,q,r"), "s");
print "@split\n";
my @keys = sort(keys %{ { x => 1, y => 2 } });
print "@keys\n";
my @big = map { $_ * 2 } 1 .. 20;
print "$big[0] $big[19] ", scalar(@big), "\n";
--- code
my $plain = `$^X adopt.tn 2>&1`;
my $general = `$^X -Du adopt.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
3 6 xyz 0.75
19.5
ab4,3.5,5 2
ab1!,3.5,2,ref,ab1?,3.5,2,ref
4 ab2 3.5
<ab3> <3.5> <4>
ab5+
have 1 2
destroy 2
destroy 1
now 5 6
destroy 6
destroy 5
after
7 ab6 3
p q r s
x y
2 40 20
same

=== a lone temporary a list slice picks twice reaches each consumer whole, plainly and on the general path
--- file picks.tn
sub lst { return map { "s$_" } 1 .. $_[0] }
my @x = (split / /, "p q")[0, 0];
print "[@x]\n";
my ($s, $t, $u) = (lst(3))[2, 2, 0];
print "$s $t $u\n";
my @y = (lst(4))[2, 2, 0, 0, -1, -1];
print join(",", map { defined $_ ? $_ : "u" } @y), "\n";
my $r = [ (lst(2))[1, 1, 1] ];
print "@$r\n";
my @p;
push @p, (split /,/, "a,b")[1, 1];
print "@p\n";
for ((split / /, "p q")[0, 0]) { $_ .= "x"; print "$_\n" }
my %h = (lst(2))[0, 1, 0, 1];
print join(",", map { "$_=$h{$_}" } sort keys %h), "\n";
my @big = (lst(600))[599, 599, 0];
print "@big\n";
my @z;
print scalar(@z = (lst(2))[1, 1]), " @z\n";
--- code
my $plain = `$^X picks.tn 2>&1`;
my $general = `$^X -Du picks.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
[p p]
s3 s3 s1
s3,s3,s1,s1,s4,s4
s2 s2 s2
b b
px
pxx
s1=s2
s600 s600 s1
2 s2 s2
same

=== two-element slice swaps on arrays that have no such elements, plainly and on the general path
--- file swaps.tn
my @a;
@a[0, 1] = @a[1, 0];
print scalar(@a), "\n";
my @b;
@b[5, 5] = @b[5, 5];
print scalar(@b), "\n";
my @c;
my $i = 2;
@c[$i, $i] = @c[$i, $i];
print scalar(@c), "\n";
my @d;
eval { @d[2, -1] = @d[-1, 2] };
print scalar(@d), " ", $@ ? "died: $@" : "ok\n";
my @e = (1, 2);
@e = ();
@e[0, 1] = @e[1, 0];
print scalar(@e), " ", join(",", map { defined $_ ? $_ : "u" } @e), "\n";
my @f = (7);
@f[0, 1] = @f[1, 0];
print join(",", map { defined $_ ? $_ : "u" } @f), "\n";
--- code
my $plain = `$^X swaps.tn 2>&1`;
my $general = `$^X -Du swaps.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
2
6
3
3 ok
2 u,u
u,7
same
