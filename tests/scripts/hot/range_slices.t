# Copies between slices by ranges, `@a[I .. J] = @b[K .. L]` and
# `@a[I .. J] = reverse @b[K .. L]`, with ends of each kind, overlapping,
# short, empty and outside the array, over elements of each kind, through
# references, aliases, local, an array base, ties and match variables. A
# case that runs a program both plainly and under -Du (which leaves the
# fast paths to the general one) checks that both give the same output.

=== range slice copies, plainly and on the general path
--- file ranges.tn
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
sub show { join(",", map { defined $_ ? (ref $_ ? "ref" : $_) : "u" } @_) }
my @q = (1 .. 8);
my ($k, $r, $two) = (3, 4, 2);
@q[0 .. $k] = reverse @q[0 .. $k];
print "@q\n";
@q[0 .. $r] = @q[1 .. $r + 1];
print "@q\n";
@q[$two .. 5] = reverse @q[0 .. $k];
print "@q\n";
@q[1 .. $k - 1] = @q[$k .. $r + $two];
print "@q\n";
@q[0 .. $r - $two] = @q[$r - $two .. $r];
print "@q\n";
my @p = (10 .. 15);
@p[1 .. 3] = reverse @q[5 .. 7];
@q[0 .. 2] = @p[3 .. 5];
print "@p | @q\n";
@q[0 .. 1] = @q[4 .. 7];
print "@q\n";
@q[0 .. 1] = reverse @q[4 .. 7];
print "@q\n";
@q[4 .. 7] = @q[0 .. 1];
print show(@q), "\n";
@q = (1 .. 4);
@q[2 .. 5] = reverse @q[0 .. 3];
print show(@q), "\n";
@q = (1 .. 4);
@q[0 .. 3] = reverse @q[2 .. 5];
print show(@q), "\n";
@q = (1 .. 4);
@q[3 .. 1] = @q[0 .. 1];
@q[0 .. 1] = @q[3 .. 1];
print show(@q), "\n";
@q = (1 .. 4);
my $neg = -2;
@q[$neg .. -1] = reverse @q[0 .. 1];
print show(@q), "\n";
@q[0 .. 1] = reverse @q[-2 .. -1];
print show(@q), "\n";
my @s = ("a", 2.5, undef, [7], 5);
@s[0 .. 4] = reverse @s[0 .. 4];
print show(@s), "\n";
my @m = (5, 6, 7);
my $t = $m[0] + 0.5;
$t = "$m[1]";
print fl($m[0]), " ", fl($m[1]), " ", fl($m[2]), "\n";
@m[0 .. 2] = reverse @m[0 .. 2];
print fl($m[0]), " ", fl($m[1]), " ", fl($m[2]), " @m\n";
my @ref = (1, 2, 3);
my $e = \$ref[0];
@ref[0 .. 2] = reverse @ref[0 .. 2];
$$e = 9;
print "@ref\n";
my $f = 1.7;
my $g = $f + 0;
@ref[0 .. $g] = reverse @ref[0 .. $g];
print "@ref\n";
my $str = "2";
@ref[0 .. $str] = reverse @ref[0 .. $str];
print "@ref\n";
"1" =~ /(\d)/;
@ref[0 .. $1] = reverse @ref[0 .. $1];
print "@ref\n";
{
  local $[ = 1;
  my @w = (5, 6, 7);
  @w[1 .. 3] = reverse @w[1 .. 3];
  print "@w\n";
}
my @c = (3, 1, 2);
for my $x (@c) { @c[0 .. 2] = reverse @c[0 .. 2]; print "$x "; }
print "@c\n";
sub loc { local $c[1] = 10; @c[0 .. 2] = reverse @c[0 .. 2]; print "@c\n" }
loc();
print "@c\n";
my @long = (1 .. 100);
@long[0 .. 99] = reverse @long[0 .. 99];
print "@long[0 .. 2] @long[97 .. 99]\n";
sub rec { my ($n, @a) = @_; return "@a" if !$n; @a[0 .. $#a - 1] = @a[1 .. $#a]; return rec($n - 1, @a) }
print rec(2, 1 .. 5), "\n";
my @z = (1 .. 6);
@z[0 .. $#z - 1] = @z[1 .. $#z];
print "@z\n";
@z[0 .. $#z] = reverse @z[0 .. $#z];
@z[1 .. $#z] = @z[0 .. $#z];
print "@z\n";
my @none;
@z[0 .. $#none] = @z[1 .. 3];
@z[$#none + 1 .. $#none + 2] = reverse @z[$#z - 1 .. $#z];
print "@z\n";
for my $i (1 .. 3) { my @w = (1 .. 4); @w[0 .. $#w - $i] = @w[$i .. $#w]; print "@w|" }
print "\n";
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
my @d = (1, 2, 3);
tie $d[2], 'TS', 5;
@d[0 .. 1] = reverse @d[0 .. 1];
print "@d[0, 1]\n";
@d[0 .. 1] = @d[1 .. 2];
print "@d[0, 1]\n";
@d[0 .. 1] = @d[0 .. 2];
my $ti;
tie $ti, 'TS', 1;
@c[0 .. $ti] = reverse @c[0 .. $ti];
print "@c\n";
tie my @ta, 'TA';
@ta[0 .. 1] = reverse @ta[0 .. 1];
eval { @ta[0 .. 1] = reverse @ta[1 .. 2] };
print "died: $@";
print "$ta[0] $ta[1]\n";
my @ro = (1, 2);
--- code
my $plain = `$^X ranges.tn 2>&1`;
my $general = `$^X -Du ranges.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
4 3 2 1 5 6 7 8
3 2 1 5 6 6 7 8
3 2 5 1 2 3 7 8
3 1 2 1 2 3 7 8
2 1 2 1 2 3 7 8
10 8 7 3 14 15 | 3 14 15 1 2 3 7 8
2 3 15 1 2 3 7 8
8 7 15 1 2 3 7 8
8,7,15,1,8,7,u,u
1,2,4,3,2,1
u,u,4,3
u,u,3,4
1,2,2,1
1,2,2,1
5,ref,u,2.5,a
3030006 5050005 1010001
1010006 5050005 1010006 7 6 5
9 2 1
2 9 1
1 9 2
9 1 2
7 6 5
2 1 3 2 1 3
3 10 2
3 1 2
100 99 98 3 2 1
3 4 5 5 5
2 3 4 5 6 6
6 6 6 5 4 3
3 4 6 5 4 3
2 3 4 4|3 4 3 4|4 2 3 4|
2 1
FETCH 5
1 5
FETCH 5
FETCH 1
FETCH 1
1 3 2
AFETCH 1
AFETCH 0
ASTORE 0 2
ASTORE 1 1
died: no fetch
AFETCH 0
AFETCH 1
2 1
same

=== the trace of a range slice copy runs every op
--- switches
-Dt
--- code
my @a = (1, 2, 3);
my $k = 1;
@a[0 .. $k + 1] = reverse @a[0 .. $k];
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	const(IV(2))
(prog.tn:1)	const(IV(3))
(prog.tn:1)	pushmark
(prog.tn:1)	padav
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	const(IV(1))
(prog.tn:2)	padsv
(prog.tn:2)	sassign
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	range
(prog.tn:3)	const(IV(0))
(prog.tn:3)	flip
(prog.tn:3)	padsv
(prog.tn:3)	flop
(prog.tn:3)	null
(prog.tn:3)	padav
(prog.tn:3)	aslice
(prog.tn:3)	reverse
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	range
(prog.tn:3)	const(IV(0))
(prog.tn:3)	flip
(prog.tn:3)	padsv
(prog.tn:3)	const(IV(1))
(prog.tn:3)	add
(prog.tn:3)	flop
(prog.tn:3)	null
(prog.tn:3)	padav
(prog.tn:3)	aslice
(prog.tn:3)	aassign
(prog.tn:3)	leave

=== range ends that are numbers and targets holding references, plainly and on the general path
--- file ends.tn
my @a = (0 .. 9);
my @b = (10 .. 19);
my $x = 1.5;
my $t = $a[$x];
my $i = 0;
@a[$x + $x .. 4] = @b[$i .. 2];
print "@a\n";
@a[$i .. 6 - $x] = @b[5 .. 9];
print "@a\n";
package X;
sub DESTROY { print "DESTROY $_[0][0]\n" }
package main;
my @c = (1.5, 2, 3);
$c[0] = bless [1], "X";
$c[2] = 3.5;
$c[2] = bless [2], "X";
my @d = (7, 8, 9);
@c[$i .. 2] = @d[$i .. 2];
print "@c\n";
--- code
my $plain = `$^X ends.tn 2>&1`;
my $general = `$^X -Du ends.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
0 1 2 10 11 5 6 7 8 9
15 16 17 18 19 5 6 7 8 9
DESTROY 2
DESTROY 1
7 8 9
same
