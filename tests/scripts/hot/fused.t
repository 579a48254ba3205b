# Fused handlers on the common sequences (element access and stores,
# binary operators on lexicals and constants, assignment into a lexical):
# each form with plain, magical, tied, localized, read-only and unusual
# values, and the same programs under -DH, where every op runs its own
# handler, with the same results; -Dt still traces every op.

=== element reads with lexical and constant subscripts, on arrays, hashes and references
--- code
my @a = (10, 20.5, "30", undef, [1, 2]);
my $r = \@a;
my %h = (k => "v", n => 4);
my $hr = \%h;
my $i = 1;
my $k = "n";
my $neg = -1;
my $s = "2";
my $f = 1.7;
my $u;
print "$a[$i] $a[2] $r->[$i] $r->[0] $h{k} $hr->{k} $h{$k} $hr->{$k}\n";
print ref $a[$neg], " $r->[$neg][1] $a[-2] ", defined $a[3] ? "def" : "undef", "\n";
print "$a[$s] $r->[$s] $a[$f] $r->[$f]\n";
{ local $^W = 0; print "$a[$u] $r->[$u]\n"; }
print defined $a[9] ? "def" : "undef", " ", defined $r->[9] ? "def" : "undef", " ", scalar(@a), "\n";
print defined $h{zz} ? "def" : "undef", " ", defined $hr->{zz} ? "def" : "undef", " ", exists $h{zz} ? "e" : "ne", "\n";
print ref $a[4], " ", ref $r->[4], " ", $r->[4][0], "\n";
--- stdout
20.5 30 20.5 10 v v 4 4
ARRAY 2  undef
30 30 20.5 20.5
10 10
undef undef 5
undef undef ne
ARRAY ARRAY 1

=== element reads with lexical and constant subscripts, on arrays, hashes and references (every op on its own, -DH)
--- switches
-DH
--- code
my @a = (10, 20.5, "30", undef, [1, 2]);
my $r = \@a;
my %h = (k => "v", n => 4);
my $hr = \%h;
my $i = 1;
my $k = "n";
my $neg = -1;
my $s = "2";
my $f = 1.7;
my $u;
print "$a[$i] $a[2] $r->[$i] $r->[0] $h{k} $hr->{k} $h{$k} $hr->{$k}\n";
print ref $a[$neg], " $r->[$neg][1] $a[-2] ", defined $a[3] ? "def" : "undef", "\n";
print "$a[$s] $r->[$s] $a[$f] $r->[$f]\n";
{ local $^W = 0; print "$a[$u] $r->[$u]\n"; }
print defined $a[9] ? "def" : "undef", " ", defined $r->[9] ? "def" : "undef", " ", scalar(@a), "\n";
print defined $h{zz} ? "def" : "undef", " ", defined $hr->{zz} ? "def" : "undef", " ", exists $h{zz} ? "e" : "ne", "\n";
print ref $a[4], " ", ref $r->[4], " ", $r->[4][0], "\n";
--- stderr

EXECUTING...

--- stdout
20.5 30 20.5 10 v v 4 4
ARRAY 2  undef
30 30 20.5 20.5
10 10
undef undef 5
undef undef ne
ARRAY ARRAY 1

=== element reads and stores through tied arrays, hashes and scalars and a match variable
--- code
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { my ($self, $i) = @_; print "FETCH $i\n"; return $self->[$i] }
sub STORE { my ($self, $i, $v) = @_; print "STORE $i $v\n"; $self->[$i] = $v }
sub FETCHSIZE { my ($self) = @_; return scalar @$self }
package TH;
sub TIEHASH { return bless {}, $_[0] }
sub FETCH { print "HFETCH $_[1]\n"; return $_[1] eq "bad" ? die("no key\n") : uc $_[1] }
sub STORE { print "HSTORE $_[1] $_[2]\n" }
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "SFETCH\n"; die "fetch died\n" if $$self eq "die"; return $$self }
sub STORE { my ($self, $v) = @_; print "SSTORE $v\n"; $$self = $v }
package main;
my @t;
tie @t, 'TA', 5, 6, 7;
my $tr = \@t;
my $i = 2;
print "$t[$i] $tr->[1]\n";
$t[$i] = 8;
$tr->[0] = 9;
my %th;
tie %th, 'TH';
my $thr = \%th;
my $v = $th{abc} . $thr->{de};
print "$v\n";
my $r = eval { my $x = $th{bad}; 1 };
print $r ? "ok\n" : "died: $@";
my $ti;
tie $ti, 'TS', 1;
my @a = (4, 5, 6);
print "$a[$ti]\n";
my $ar = \@a;
print "$ar->[$ti]\n";
my $tref;
tie $tref, 'TS', \@a;
print "$tref->[2]\n";
"x2y" =~ /(\d)/;
print "$a[$1] $ar->[$1]\n";
my %h = (2 => "two");
print "$h{$1}\n";
--- stdout
FETCH 2
FETCH 1
7 6
STORE 2 8
STORE 0 9
HFETCH abc
HFETCH de
ABCDE
HFETCH bad
died: no key
SFETCH
5
SFETCH
5
SFETCH
6
6 6
two

=== element reads and stores through tied arrays, hashes and scalars and a match variable (every op on its own, -DH)
--- switches
-DH
--- code
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { my ($self, $i) = @_; print "FETCH $i\n"; return $self->[$i] }
sub STORE { my ($self, $i, $v) = @_; print "STORE $i $v\n"; $self->[$i] = $v }
sub FETCHSIZE { my ($self) = @_; return scalar @$self }
package TH;
sub TIEHASH { return bless {}, $_[0] }
sub FETCH { print "HFETCH $_[1]\n"; return $_[1] eq "bad" ? die("no key\n") : uc $_[1] }
sub STORE { print "HSTORE $_[1] $_[2]\n" }
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "SFETCH\n"; die "fetch died\n" if $$self eq "die"; return $$self }
sub STORE { my ($self, $v) = @_; print "SSTORE $v\n"; $$self = $v }
package main;
my @t;
tie @t, 'TA', 5, 6, 7;
my $tr = \@t;
my $i = 2;
print "$t[$i] $tr->[1]\n";
$t[$i] = 8;
$tr->[0] = 9;
my %th;
tie %th, 'TH';
my $thr = \%th;
my $v = $th{abc} . $thr->{de};
print "$v\n";
my $r = eval { my $x = $th{bad}; 1 };
print $r ? "ok\n" : "died: $@";
my $ti;
tie $ti, 'TS', 1;
my @a = (4, 5, 6);
print "$a[$ti]\n";
my $ar = \@a;
print "$ar->[$ti]\n";
my $tref;
tie $tref, 'TS', \@a;
print "$tref->[2]\n";
"x2y" =~ /(\d)/;
print "$a[$1] $ar->[$1]\n";
my %h = (2 => "two");
print "$h{$1}\n";
--- stderr

EXECUTING...

--- stdout
FETCH 2
FETCH 1
7 6
STORE 2 8
STORE 0 9
HFETCH abc
HFETCH de
ABCDE
HFETCH bad
died: no key
SFETCH
5
SFETCH
5
SFETCH
6
6 6
two

=== element stores, read-only targets, local elements and a die inside the stored value
--- code
my @a = (1, 2, 3);
my $r = \@a;
my $i = 1;
$a[$i] = 5;
$r->[2] = "s";
$a[5] = 6;
$r->[$i] -= 0.5;
$a[0] += 10;
$r->[0] *= 2;
my $y = $a[$i] = 7;
print join(",", map { defined $_ ? $_ : "u" } @a), " $y\n";
sub ro { my $x = \@_; $x->[0] = 5 }
eval { ro(1) };
print "ro: $@";
sub ro2 { $_[0] = 6 }
eval { ro2(2) };
print "ro2: $@";
for my $c (1) { eval { $c = 2 }; print "loop: $@" }
@g = (1, 2);
sub show { print "g: @g\n" }
sub loc { local $g[1] = 9; show() }
loc(); show();
my %h = (k => 1);
sub lh { local $h{k} = 2; print "h: $h{k}\n" }
lh(); print "h: $h{k}\n";
my $e = eval { $a[$i] = die("inside\n"); 1 };
print $e ? "ok\n" : "died: $@";
print "$a[$i]\n";
--- stdout
22,7,s,u,u,6 7
ro: Modification of a read-only value attempted at prog.tn line 12.
ro2: Modification of a read-only value attempted at prog.tn line 15.
loop: Modification of a read-only value attempted at prog.tn line 18.
g: 1 9
g: 1 2
h: 2
h: 1
died: inside
7

=== element stores, read-only targets, local elements and a die inside the stored value (every op on its own, -DH)
--- switches
-DH
--- code
my @a = (1, 2, 3);
my $r = \@a;
my $i = 1;
$a[$i] = 5;
$r->[2] = "s";
$a[5] = 6;
$r->[$i] -= 0.5;
$a[0] += 10;
$r->[0] *= 2;
my $y = $a[$i] = 7;
print join(",", map { defined $_ ? $_ : "u" } @a), " $y\n";
sub ro { my $x = \@_; $x->[0] = 5 }
eval { ro(1) };
print "ro: $@";
sub ro2 { $_[0] = 6 }
eval { ro2(2) };
print "ro2: $@";
for my $c (1) { eval { $c = 2 }; print "loop: $@" }
@g = (1, 2);
sub show { print "g: @g\n" }
sub loc { local $g[1] = 9; show() }
loc(); show();
my %h = (k => 1);
sub lh { local $h{k} = 2; print "h: $h{k}\n" }
lh(); print "h: $h{k}\n";
my $e = eval { $a[$i] = die("inside\n"); 1 };
print $e ? "ok\n" : "died: $@";
print "$a[$i]\n";
--- stderr

EXECUTING...

--- stdout
22,7,s,u,u,6 7
ro: Modification of a read-only value attempted at prog.tn line 12.
ro2: Modification of a read-only value attempted at prog.tn line 15.
loop: Modification of a read-only value attempted at prog.tn line 18.
g: 1 9
g: 1 2
h: 2
h: 1
died: inside
7

=== binary operators and comparisons on lexicals and constants, integer overflow and use integer
--- code
my ($x, $y, $n, $q) = (7, 2.5, 10, 0);
my $s = "3abc";
my $t = "4";
my $u;
my $big = 2147483647;
my $m = -2147483648;
print $x + $y, " ", $x - $y, " ", $x * 2.5, " ", $x / 2, " ", $x % 3, " ", $x ** 2, " ", $x . $y, "\n";
print $x < $n ? 1 : 0, $x > $n ? 1 : 0, $x <= 7 ? 1 : 0, $x >= 8 ? 1 : 0, $q != 0 ? 1 : 0, $x == $x ? 1 : 0, " ", $x <=> $n, " ", $n <=> $x, "\n";
print $t lt $s ? 1 : 0, $t eq "4" ? 1 : 0, $t ne $s ? 1 : 0, " ", $t cmp $s, "\n";
{ local $^W = 0; print $s + $t, " ", $u + 1, " ", $s * $x, "\n"; }
print $big + 1, " ", $m - 1, " ", $big * $big, " ", $t + $t, "\n";
my $acc = 0;
for my $j (1 .. 5) { $acc += $j; $acc -= 0.5; }
my $str = "a";
$str .= $t;
$str .= 1;
my $w;
$w += 2;
my $z;
$z .= "q";
print "$acc $str $w $z\n";
my $r = [1];
print $r + 0 == $r + 0 ? "same\n" : "differ\n";
{
  use integer;
  my ($p, $o) = (7, 2);
  print $p / $o, " ", $p + $o, " ", $big + 1, " ", $p * $o, " ", -7 / $o, " ", $p < $o ? 1 : 0, "\n";
}
my $e = eval { my $d = $x / $q; 1 };
print $e ? "ok\n" : "died: $@";
print "$x $y\n";
--- stdout
9.5 4.5 17.5 3.5 1 49 72.5
101001 -1 1
011 1
7 1 21
2147483648 -2147483649 4.61168601413242e+18 8
12.5 a41 2 q
same
3 9 -2147483648 14 -3 0
died: Illegal division by zero at prog.tn line 29.
7 2.5

=== binary operators and comparisons on lexicals and constants, integer overflow and use integer (every op on its own, -DH)
--- switches
-DH
--- code
my ($x, $y, $n, $q) = (7, 2.5, 10, 0);
my $s = "3abc";
my $t = "4";
my $u;
my $big = 2147483647;
my $m = -2147483648;
print $x + $y, " ", $x - $y, " ", $x * 2.5, " ", $x / 2, " ", $x % 3, " ", $x ** 2, " ", $x . $y, "\n";
print $x < $n ? 1 : 0, $x > $n ? 1 : 0, $x <= 7 ? 1 : 0, $x >= 8 ? 1 : 0, $q != 0 ? 1 : 0, $x == $x ? 1 : 0, " ", $x <=> $n, " ", $n <=> $x, "\n";
print $t lt $s ? 1 : 0, $t eq "4" ? 1 : 0, $t ne $s ? 1 : 0, " ", $t cmp $s, "\n";
{ local $^W = 0; print $s + $t, " ", $u + 1, " ", $s * $x, "\n"; }
print $big + 1, " ", $m - 1, " ", $big * $big, " ", $t + $t, "\n";
my $acc = 0;
for my $j (1 .. 5) { $acc += $j; $acc -= 0.5; }
my $str = "a";
$str .= $t;
$str .= 1;
my $w;
$w += 2;
my $z;
$z .= "q";
print "$acc $str $w $z\n";
my $r = [1];
print $r + 0 == $r + 0 ? "same\n" : "differ\n";
{
  use integer;
  my ($p, $o) = (7, 2);
  print $p / $o, " ", $p + $o, " ", $big + 1, " ", $p * $o, " ", -7 / $o, " ", $p < $o ? 1 : 0, "\n";
}
my $e = eval { my $d = $x / $q; 1 };
print $e ? "ok\n" : "died: $@";
print "$x $y\n";
--- stderr

EXECUTING...

--- stdout
9.5 4.5 17.5 3.5 1 49 72.5
101001 -1 1
011 1
7 1 21
2147483648 -2147483649 4.61168601413242e+18 8
12.5 a41 2 q
same
3 9 -2147483648 14 -3 0
died: Illegal division by zero at prog.tn line 29.
7 2.5

=== operands and assignments with tie, overloading, a match variable and a dying FETCH
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; die "fetch died\n" if $$self eq "die"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package OV;
use overload '+' => sub { "plus($_[1])" }, '<' => sub { "less" }, '""' => sub { "ov" };
sub new { return bless {}, $_[0] }
package main;
my $t;
tie $t, 'TS', 3;
my $one = 1;
my $sum = $t + $one;
my $cmp = $one < $t;
print "$sum $cmp\n";
$t = $one;
my $copy = $t;
$t += $one;
print "$copy\n";
my $d;
tie $d, 'TS', "die";
my $r = eval { my $v = $d * $one; 1 };
print $r ? "ok\n" : "died: $@";
$r = eval { my $v = $d; 1 };
print $r ? "ok\n" : "died: $@";
"a 40 b" =~ /(\d+)/;
my $two = 2;
my $m = $1 + $two;
my $c = $1;
print "$m $c ", $1 < $two ? "lt" : "ge", "\n";
my $o = OV->new;
my $p = $o + $one;
my $l = $o < $one;
print "$p $l\n";
my @subs;
for my $i (1 .. 3) { my $k = $i; my $j = 5; push @subs, sub { "$k$j" }; $j = $i }
print join(" ", map { $_->() } @subs), "\n";
my $u = undef;
my $n = $u;
print defined $n ? "def\n" : "undef\n";
my $ref = [7];
my $rc = $ref;
print "$rc->[0]\n";
--- stdout
FETCH
FETCH
4 1
STORE 1
FETCH
FETCH
STORE 2
1
FETCH
died: fetch died
FETCH
died: fetch died
42 40 ge
plus(1) less
11 22 33
undef
7

=== operands and assignments with tie, overloading, a match variable and a dying FETCH (every op on its own, -DH)
--- switches
-DH
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; die "fetch died\n" if $$self eq "die"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package OV;
use overload '+' => sub { "plus($_[1])" }, '<' => sub { "less" }, '""' => sub { "ov" };
sub new { return bless {}, $_[0] }
package main;
my $t;
tie $t, 'TS', 3;
my $one = 1;
my $sum = $t + $one;
my $cmp = $one < $t;
print "$sum $cmp\n";
$t = $one;
my $copy = $t;
$t += $one;
print "$copy\n";
my $d;
tie $d, 'TS', "die";
my $r = eval { my $v = $d * $one; 1 };
print $r ? "ok\n" : "died: $@";
$r = eval { my $v = $d; 1 };
print $r ? "ok\n" : "died: $@";
"a 40 b" =~ /(\d+)/;
my $two = 2;
my $m = $1 + $two;
my $c = $1;
print "$m $c ", $1 < $two ? "lt" : "ge", "\n";
my $o = OV->new;
my $p = $o + $one;
my $l = $o < $one;
print "$p $l\n";
my @subs;
for my $i (1 .. 3) { my $k = $i; my $j = 5; push @subs, sub { "$k$j" }; $j = $i }
print join(" ", map { $_->() } @subs), "\n";
my $u = undef;
my $n = $u;
print defined $n ? "def\n" : "undef\n";
my $ref = [7];
my $rc = $ref;
print "$rc->[0]\n";
--- stderr

EXECUTING...

--- stdout
FETCH
FETCH
4 1
STORE 1
FETCH
FETCH
STORE 2
1
FETCH
died: fetch died
FETCH
died: fetch died
42 40 ge
plus(1) less
11 22 33
undef
7
=== the trace of fused forms lists every op of the chain
--- switches
-Dt
--- code
my @a = (1, 2);
my $r = \@a;
my %h = (k => 3);
my $i = 1;
my $x = $a[$i] + $r->[0];
$x = $x * 2.5;
$r->[$i] = $h{k};
print "$x $a[1]\n";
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
(prog.tn:2)	refgen
(prog.tn:2)	padsv
(prog.tn:2)	sassign
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	const(PV("k"))
(prog.tn:3)	const(IV(3))
(prog.tn:3)	pushmark
(prog.tn:3)	padhv
(prog.tn:3)	aassign
(prog.tn:3)	nextstate
(prog.tn:4)	const(IV(1))
(prog.tn:4)	padsv
(prog.tn:4)	sassign
(prog.tn:4)	nextstate
(prog.tn:5)	padav
(prog.tn:5)	padsv
(prog.tn:5)	aelem
(prog.tn:5)	padsv
(prog.tn:5)	rv2av
(prog.tn:5)	const(IV(0))
(prog.tn:5)	aelem
(prog.tn:5)	add
(prog.tn:5)	padsv
(prog.tn:5)	sassign
(prog.tn:5)	nextstate
(prog.tn:6)	padsv
(prog.tn:6)	const(NV(2.5))
(prog.tn:6)	multiply
(prog.tn:6)	padsv
(prog.tn:6)	sassign
(prog.tn:6)	nextstate
(prog.tn:7)	padhv
(prog.tn:7)	const(PV("k"))
(prog.tn:7)	helem
(prog.tn:7)	padsv
(prog.tn:7)	rv2av
(prog.tn:7)	padsv
(prog.tn:7)	aelem
(prog.tn:7)	sassign
(prog.tn:7)	nextstate
(prog.tn:8)	pushmark
(prog.tn:8)	padsv
(prog.tn:8)	const(PV(" "))
(prog.tn:8)	concat
(prog.tn:8)	padav
(prog.tn:8)	const(IV(1))
(prog.tn:8)	aelem
(prog.tn:8)	concat
(prog.tn:8)	const(PV("
"))
(prog.tn:8)	concat
(prog.tn:8)	print
(prog.tn:8)	leave
--- stdout
7.5 3

=== through B, the ops of fused forms keep their types, order and sequence numbers
--- code
use B;
sub f { my ($r, $i) = @_; my $v = $r->[$i] + $r->[1]; $r->[0] = $v; return $v * 2 }
my $cv = B::svref_2object(\&f);
my @seen;
for (my $o = $cv->START; $$o; $o = $o->next) { push @seen, $o->ppaddr }
print "@seen\n";
my $n = 0;
my $ok = 1;
for (my $o = $cv->START; $$o; $o = $o->next) { $ok = 0 if $o->seq <= $n; $n = $o->seq }
print $ok ? "rising\n" : "not rising\n";
print f([1, 2], 1), "\n";
--- stdout
pp_nextstate pp_pushmark pp_gv pp_rv2av pp_pushmark pp_padsv pp_padsv pp_aassign pp_nextstate pp_padsv pp_rv2av pp_padsv pp_aelem pp_padsv pp_rv2av pp_const pp_aelem pp_add pp_padsv pp_sassign pp_nextstate pp_padsv pp_padsv pp_rv2av pp_const pp_aelem pp_sassign pp_nextstate pp_pushmark pp_padsv pp_const pp_multiply pp_return pp_leavesub
rising
8

=== increments of lexicals, operators with one operand on the stack, element assign forms and set magic
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
my ($i, $j, $k) = (1, 5, 2147483647);
my $s = "az";
my $u;
my $n = 1.5;
$i++; ++$i; $j--; --$j; $k++; $s++; $u++; $n++;
my $post = $i++;
my $pre = --$j;
print "$i $j $k $s $u $n $post $pre\n";
for my $c (1) { eval { $c++ }; print "ro: $@" }
my $t;
tie $t, 'TS', 4;
$t++;
print "$t\n";
{ use integer; my $m = 2147483647; $m++; my $q = 7; $q--; print "$m $q\n"; }
my @a = (1.5, 2, "3");
my $x = 2;
my $sum = ($x + $a[0]) * 2;
my $d = $a[1] - $x;
my $e = $a[0] * $a[1] / $a[2];
$a[0] += $x;
$a[1] *= 1.5;
$a[2] -= 0.5;
sub f { return 4.5 }
my $g = f() + 1;
my $h = f() < $x;
print "$sum $d $e @a $g ", $h ? "yes" : "no", "\n";
my $z = 0;
my $r = eval { my $v = $a[0] / $z; 1 };
print $r ? "ok\n" : "died: $@";
my $st;
tie $st, 'TS', 1.5;
$st += 2.5;
$st = $st * $x;
print "done\n";
--- stdout
4 2 2147483648 ba 1 2.5 3 2
ro: Modification of a read-only value attempted at prog.tn line 14.
FETCH
STORE 5
FETCH
5
2147483648 6
7 0 1 3.5 3 2.5 5.5 no
died: Illegal division by zero at prog.tn line 33.
FETCH
STORE 4
FETCH
STORE 8
done

=== increments of lexicals, operators with one operand on the stack, element assign forms and set magic (every op on its own, -DH)
--- switches
-DH
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
my ($i, $j, $k) = (1, 5, 2147483647);
my $s = "az";
my $u;
my $n = 1.5;
$i++; ++$i; $j--; --$j; $k++; $s++; $u++; $n++;
my $post = $i++;
my $pre = --$j;
print "$i $j $k $s $u $n $post $pre\n";
for my $c (1) { eval { $c++ }; print "ro: $@" }
my $t;
tie $t, 'TS', 4;
$t++;
print "$t\n";
{ use integer; my $m = 2147483647; $m++; my $q = 7; $q--; print "$m $q\n"; }
my @a = (1.5, 2, "3");
my $x = 2;
my $sum = ($x + $a[0]) * 2;
my $d = $a[1] - $x;
my $e = $a[0] * $a[1] / $a[2];
$a[0] += $x;
$a[1] *= 1.5;
$a[2] -= 0.5;
sub f { return 4.5 }
my $g = f() + 1;
my $h = f() < $x;
print "$sum $d $e @a $g ", $h ? "yes" : "no", "\n";
my $z = 0;
my $r = eval { my $v = $a[0] / $z; 1 };
print $r ? "ok\n" : "died: $@";
my $st;
tie $st, 'TS', 1.5;
$st += 2.5;
$st = $st * $x;
print "done\n";
--- stderr

EXECUTING...

--- stdout
4 2 2147483648 ba 1 2.5 3 2
ro: Modification of a read-only value attempted at prog.tn line 14.
FETCH
STORE 5
FETCH
5
2147483648 6
7 0 1 3.5 3 2.5 5.5 no
died: Illegal division by zero at prog.tn line 33.
FETCH
STORE 4
FETCH
STORE 8
done

=== a numeric operator last in the value assigned to a lexical, also tied, read-only and in taint mode
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
my @a = (7.5, 2.5, 0);
my $d = $a[0] - $a[1];
my $p = $a[0] * $a[1];
my $q = $a[0] / $a[1];
my $s = $a[0] + $a[1];
my $t;
tie $t, 'TS', 0;
$t = $a[0] * $a[1];
my $i = 3;
my $j = $i * $i;
my $big = 2147483647;
my $over = $big + $i;
for my $c (1) { eval { $c = $a[0] + $a[1] }; print "ro: $@" }
my $r = eval { my $z = $a[0] / $a[2]; 1 };
print $r ? "ok\n" : "died: $@";
my @subs;
for my $n (1 .. 3) { my $m = $n * 1.5; push @subs, sub { $m } }
print "$d $p $q $s $j $over ", join(",", map { $_->() } @subs), "\n";
--- stdout
STORE 18.75
ro: Modification of a read-only value attempted at prog.tn line 18.
died: Illegal division by zero at prog.tn line 19.
5 18.75 3 10 9 2147483650 1.5,3,4.5

=== a numeric operator last in the value assigned to a lexical, also tied, read-only and in taint mode (every op on its own, -DH)
--- switches
-DH
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
my @a = (7.5, 2.5, 0);
my $d = $a[0] - $a[1];
my $p = $a[0] * $a[1];
my $q = $a[0] / $a[1];
my $s = $a[0] + $a[1];
my $t;
tie $t, 'TS', 0;
$t = $a[0] * $a[1];
my $i = 3;
my $j = $i * $i;
my $big = 2147483647;
my $over = $big + $i;
for my $c (1) { eval { $c = $a[0] + $a[1] }; print "ro: $@" }
my $r = eval { my $z = $a[0] / $a[2]; 1 };
print $r ? "ok\n" : "died: $@";
my @subs;
for my $n (1 .. 3) { my $m = $n * 1.5; push @subs, sub { $m } }
print "$d $p $q $s $j $over ", join(",", map { $_->() } @subs), "\n";
--- stderr

EXECUTING...

--- stdout
STORE 18.75
ro: Modification of a read-only value attempted at prog.tn line 18.
died: Illegal division by zero at prog.tn line 19.
5 18.75 3 10 9 2147483650 1.5,3,4.5

=== a numeric operator last in the value assigned to a lexical, also tied, read-only and in taint mode (taint mode, -T)
--- switches
-T
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
my @a = (7.5, 2.5, 0);
my $d = $a[0] - $a[1];
my $p = $a[0] * $a[1];
my $q = $a[0] / $a[1];
my $s = $a[0] + $a[1];
my $t;
tie $t, 'TS', 0;
$t = $a[0] * $a[1];
my $i = 3;
my $j = $i * $i;
my $big = 2147483647;
my $over = $big + $i;
for my $c (1) { eval { $c = $a[0] + $a[1] }; print "ro: $@" }
my $r = eval { my $z = $a[0] / $a[2]; 1 };
print $r ? "ok\n" : "died: $@";
my @subs;
for my $n (1 .. 3) { my $m = $n * 1.5; push @subs, sub { $m } }
print "$d $p $q $s $j $over ", join(",", map { $_->() } @subs), "\n";
--- stdout
STORE 18.75
ro: Modification of a read-only value attempted at prog.tn line 18.
died: Illegal division by zero at prog.tn line 19.
5 18.75 3 10 9 2147483650 1.5,3,4.5

=== a numeric comparison followed by and, or, if, unless and while conditions
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
package OV;
use overload '<' => sub { print "ov <\n"; 1 }, '""' => sub { "ov" };
package main;
my @a = (2.5, 7, "3x");
my $x = 1.5;
print "lt\n" if $x < $a[0];
print "not gt\n" unless $x > $a[0];
$x >= $a[1] or print "or taken\n";
$x <= $a[1] and print "and taken\n";
my $v = ($x == $a[0]) || "fallback";
my $w = ($x != $a[0]) && "both";
print "$v $w\n";
my $n = 0;
my @c = (0.5);
while ($c[0] < $a[0]) { $c[0] += 1; $n++ }
print "$n $c[0]\n";
my $t;
tie $t, 'TS', 2;
my @b = ($t);
print "tied lt\n" if $t < $a[1];
my $o = bless {}, 'OV';
print "overloaded\n" if $o < $a[0];
{ local $^W = 0; print "string\n" if $a[2] < $a[1]; }
my $u;
{ local $^W = 0; print "undef\n" if $u < $a[0]; }
--- stdout
lt
not gt
or taken
and taken
fallback both
2 2.5
FETCH
FETCH
tied lt
ov <
overloaded
string
undef

=== a numeric comparison followed by and, or, if, unless and while conditions (every op on its own, -DH)
--- switches
-DH
--- code
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
package OV;
use overload '<' => sub { print "ov <\n"; 1 }, '""' => sub { "ov" };
package main;
my @a = (2.5, 7, "3x");
my $x = 1.5;
print "lt\n" if $x < $a[0];
print "not gt\n" unless $x > $a[0];
$x >= $a[1] or print "or taken\n";
$x <= $a[1] and print "and taken\n";
my $v = ($x == $a[0]) || "fallback";
my $w = ($x != $a[0]) && "both";
print "$v $w\n";
my $n = 0;
my @c = (0.5);
while ($c[0] < $a[0]) { $c[0] += 1; $n++ }
print "$n $c[0]\n";
my $t;
tie $t, 'TS', 2;
my @b = ($t);
print "tied lt\n" if $t < $a[1];
my $o = bless {}, 'OV';
print "overloaded\n" if $o < $a[0];
{ local $^W = 0; print "string\n" if $a[2] < $a[1]; }
my $u;
{ local $^W = 0; print "undef\n" if $u < $a[0]; }
--- stderr

EXECUTING...

--- stdout
lt
not gt
or taken
and taken
fallback both
2 2.5
FETCH
FETCH
tied lt
ov <
overloaded
string
undef

=== element access through undefined, nested and non-reference lexicals
--- code
my $r;
$r->[2] = 5;
my $h;
$h->{k}{j} = 1;
my $s;
my $v = $s->[0];
my $n;
$n->[1] += 2;
print scalar(@$r), " ", join(",", keys %$h), " ", defined $s ? ref $s : "undef", " $n->[1]\n";
my @aa = ([1, 2], [3, 4]);
my $i = 1;
print $aa[$i][0] + $aa[0][$i], "\n";
my $str = "text";
my $e = eval { my $x = $str->[0]; 1 };
print $e ? "ok\n" : "died: $@";
my $num = 3;
$e = eval { use strict; my $x = $num->{k}; 1 };
print $e ? "ok\n" : "died: $@";
--- stdout
3 k ARRAY 2
5
ok
died: Can't use string ("3") as a HASH ref while "strict refs" in use at prog.tn line 17.

=== element access through undefined, nested and non-reference lexicals (every op on its own, -DH)
--- switches
-DH
--- code
my $r;
$r->[2] = 5;
my $h;
$h->{k}{j} = 1;
my $s;
my $v = $s->[0];
my $n;
$n->[1] += 2;
print scalar(@$r), " ", join(",", keys %$h), " ", defined $s ? ref $s : "undef", " $n->[1]\n";
my @aa = ([1, 2], [3, 4]);
my $i = 1;
print $aa[$i][0] + $aa[0][$i], "\n";
my $str = "text";
my $e = eval { my $x = $str->[0]; 1 };
print $e ? "ok\n" : "died: $@";
my $num = 3;
$e = eval { use strict; my $x = $num->{k}; 1 };
print $e ? "ok\n" : "died: $@";
--- stderr

EXECUTING...

--- stdout
3 k ARRAY 2
5
ok
died: Can't use string ("3") as a HASH ref while "strict refs" in use at prog.tn line 17.

=== element subscripts held as numbers cache their integer as the conversion does
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
my @a = (10, 20, 30);
my $i = 1;
$i < 2;
$i--;
print fl($i), "\n";
my $v = $a[$i];
print "$v ", fl($i), "\n";
my ($j, $k) = (1, 2.5);
$j < 2;
$j++;
my $w = $a[$j - 1.5];
print "$w ", fl($j), "\n";
$a[$j] = 7;
$k = $k - 0.5;
$a[$k - 1] = 8;
print fl($j), " ", fl($k), " @a\n";
my $f = 1.9;
$f = $f + 0;
print "$a[$f] $a[-$f] ", fl($f), "\n";
my $huge = 3e9;
$huge = $huge + 0;
print "$a[$huge] ", fl($huge), "\n";
my $r = [4, 5, 6];
my $n = 2;
$n < 3;
$n--;
print "$$r[$n] $r->[$n - 0.5] ", fl($n), "\n";
"2" =~ /(\d)/;
print "$a[$1]\n";
--- stdout
2020006
10 3030006
10 2020006
3030006 2020002 10 8 7
8 7 3030006
 3030006
5 4 3030006
7

=== element subscripts held as numbers cache their integer as the conversion does (every op on its own, -DH)
--- switches
-DH
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
my @a = (10, 20, 30);
my $i = 1;
$i < 2;
$i--;
print fl($i), "\n";
my $v = $a[$i];
print "$v ", fl($i), "\n";
my ($j, $k) = (1, 2.5);
$j < 2;
$j++;
my $w = $a[$j - 1.5];
print "$w ", fl($j), "\n";
$a[$j] = 7;
$k = $k - 0.5;
$a[$k - 1] = 8;
print fl($j), " ", fl($k), " @a\n";
my $f = 1.9;
$f = $f + 0;
print "$a[$f] $a[-$f] ", fl($f), "\n";
my $huge = 3e9;
$huge = $huge + 0;
print "$a[$huge] ", fl($huge), "\n";
my $r = [4, 5, 6];
my $n = 2;
$n < 3;
$n--;
print "$$r[$n] $r->[$n - 0.5] ", fl($n), "\n";
"2" =~ /(\d)/;
print "$a[$1]\n";
--- stderr

EXECUTING...

--- stdout
2020006
10 3030006
10 2020006
3030006 2020002 10 8 7
8 7 3030006
 3030006
5 4 3030006
7

=== integer operands of numeric operators cache their number, in fused forms and on the stack
--- code
use B;
sub kind { my $sv = B::svref_2object($_[0]); (ref $sv) . sprintf("/%x", $sv->FLAGS & 0x3030000) }
my ($i, $j) = (3, 4);
my $k = $i + 0.5;
print kind(\$i), " ", kind(\$j), "\n";
my $x = ($i + $j) * ($i + $j + 1) / 2 + $i + 1;
print "$x ", kind(\$i), " ", kind(\$j), "\n";
($i, $j) = (5, 6);
print kind(\$i), " ", $i * $j, " ", kind(\$i), " ", kind(\$j), "\n";
my @v = (1, 2, 3);
my $r = \@v;
my $s = 0;
for my $n (0 .. 2) { $s += ($n + 1) * $r->[$n]; }
print "$s ", kind(\$v[0]), " ", kind(\$s), "\n";
my $last = 42;
my ($IM, $IA, $IC) = (139968, 3877, 29573);
for (1 .. 3) { $last = ($last * $IA + $IC) % $IM; print $last, " ", 1.0 * $last / $IM, " "; }
print kind(\$last), "\n";
my $big = 2147483647;
my $neg = -7;
print $big + $big, " ", ($big + 1) * 2, " ", $neg % 3, " ", 7 % -3, " ", $neg * $neg, " ", kind(\$big), "\n";
{
  local $^W = 1;
  local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  my $str = "3abc";
  my $u;
  print $str + 1, " ", ($str + 0) * 2, " ", $str * 1, "\n";
  print $u + 1, " ", 2 * $u, "\n";
  my $int = 5; my $t = "2"; my $tx = $t + 0;
  print $int * $t, " ", kind(\$t), "\n";
}
"ab12" =~ /(\d+)/;
print $1 + 1, " ", ($1 + 0) * 2, "\n";
my $e = eval { my $z = 0; my $q = ($i + 1) / $z; 1 };
print $e ? "ok\n" : "died: $@";
$e = eval { my $z = 0; my $q = ($i + 1) % $z; 1 };
print $e ? "ok\n" : "died: $@";
$g = 10;
sub lg { local $g = $g + 1; return $g * 2 + 1 }
print lg(), " $g\n";
$e = eval { for my $c (1) { $c = $c + 1 } 1 };
print $e ? "ok\n" : "died: $@";
--- stdout
B::PVNV/3030000 B::IV/1010000
32 B::PVNV/3030000 B::PVNV/3030000
B::PVNV/1010000 30 B::PVNV/3030000 B::PVNV/3030000
14 B::PVNV/3030000 B::PVNV/2020000
52439 0.37464991998171 102040 0.729023776863283 89085 0.636466906721536 B::PVNV/3030000
4294967294 4294967296 2 -2 49 B::PVNV/3030000
warn: Argument "3abc" isn't numeric in add at prog.tn line 27.
4 6 3
warn: Use of uninitialized value at prog.tn line 28.
warn: Use of uninitialized value at prog.tn line 28.
1 0
10 B::PVNV/2020000
13 24
died: Illegal division by zero at prog.tn line 34.
died: Illegal modulus zero at prog.tn line 36.
23 10
died: Modification of a read-only value attempted at prog.tn line 41.

=== integer operands of numeric operators cache their number, in fused forms and on the stack (every op on its own, -DH)
--- switches
-DH
--- code
use B;
sub kind { my $sv = B::svref_2object($_[0]); (ref $sv) . sprintf("/%x", $sv->FLAGS & 0x3030000) }
my ($i, $j) = (3, 4);
my $k = $i + 0.5;
print kind(\$i), " ", kind(\$j), "\n";
my $x = ($i + $j) * ($i + $j + 1) / 2 + $i + 1;
print "$x ", kind(\$i), " ", kind(\$j), "\n";
($i, $j) = (5, 6);
print kind(\$i), " ", $i * $j, " ", kind(\$i), " ", kind(\$j), "\n";
my @v = (1, 2, 3);
my $r = \@v;
my $s = 0;
for my $n (0 .. 2) { $s += ($n + 1) * $r->[$n]; }
print "$s ", kind(\$v[0]), " ", kind(\$s), "\n";
my $last = 42;
my ($IM, $IA, $IC) = (139968, 3877, 29573);
for (1 .. 3) { $last = ($last * $IA + $IC) % $IM; print $last, " ", 1.0 * $last / $IM, " "; }
print kind(\$last), "\n";
my $big = 2147483647;
my $neg = -7;
print $big + $big, " ", ($big + 1) * 2, " ", $neg % 3, " ", 7 % -3, " ", $neg * $neg, " ", kind(\$big), "\n";
{
  local $^W = 1;
  local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  my $str = "3abc";
  my $u;
  print $str + 1, " ", ($str + 0) * 2, " ", $str * 1, "\n";
  print $u + 1, " ", 2 * $u, "\n";
  my $int = 5; my $t = "2"; my $tx = $t + 0;
  print $int * $t, " ", kind(\$t), "\n";
}
"ab12" =~ /(\d+)/;
print $1 + 1, " ", ($1 + 0) * 2, "\n";
my $e = eval { my $z = 0; my $q = ($i + 1) / $z; 1 };
print $e ? "ok\n" : "died: $@";
$e = eval { my $z = 0; my $q = ($i + 1) % $z; 1 };
print $e ? "ok\n" : "died: $@";
$g = 10;
sub lg { local $g = $g + 1; return $g * 2 + 1 }
print lg(), " $g\n";
$e = eval { for my $c (1) { $c = $c + 1 } 1 };
print $e ? "ok\n" : "died: $@";
--- stderr

EXECUTING...

--- stdout
B::PVNV/3030000 B::IV/1010000
32 B::PVNV/3030000 B::PVNV/3030000
B::PVNV/1010000 30 B::PVNV/3030000 B::PVNV/3030000
14 B::PVNV/3030000 B::PVNV/2020000
52439 0.37464991998171 102040 0.729023776863283 89085 0.636466906721536 B::PVNV/3030000
4294967294 4294967296 2 -2 49 B::PVNV/3030000
warn: Argument "3abc" isn't numeric in add at prog.tn line 27.
4 6 3
warn: Use of uninitialized value at prog.tn line 28.
warn: Use of uninitialized value at prog.tn line 28.
1 0
10 B::PVNV/2020000
13 24
died: Illegal division by zero at prog.tn line 34.
died: Illegal modulus zero at prog.tn line 36.
23 10
died: Modification of a read-only value attempted at prog.tn line 41.

=== numeric operators on tied scalars and arrays fetch once per use, also when a FETCH dies
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v, n => 0 }, $c }
sub FETCH { my $s = shift; $s->{n}++; die "fetch died\n" if $s->{v} eq "die"; return $s->{v} }
sub STORE { my ($s, $v) = @_; print "STORE $v\n"; $s->{v} = $v }
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { my ($s, $i) = @_; print "FETCH $i\n"; return $s->[$i] }
sub FETCHSIZE { return scalar @{$_[0]} }
package main;
my $o = tie my $t, "TS", 3;
my ($i, $j) = (2, 5);
print +($t + $i) * ($t + $j + 1) / 2 + $t, " $o->{n}\n";
my $s = 1;
$s += $t * $i;
print "$s $o->{n}\n";
$t = 4;
my $w = $t * $j;
print "$w $o->{n}\n";
tie my @ta, "TA", 1.5, 2.5;
my $sum = 0;
for my $n (0 .. 1) { $sum += ($n + 1) * $ta[$n]; }
print "$sum\n";
my $ar = \@ta;
print $ar->[1] * 2 + $i, "\n";
$o->{v} = "die";
my $e = eval { my $z = ($i + 1) * $t; 1 };
print $e ? "ok\n" : "died: $@";
$e = eval { $s += $i * $t; 1 };
print $e ? "ok\n" : "died: $@", "$s\n";
--- stdout
25.5 3
7 4
STORE 4
20 5
FETCH 0
FETCH 1
6.5
FETCH 1
7
died: fetch died
died: fetch died
7

=== numeric operators on tied scalars and arrays fetch once per use, also when a FETCH dies (every op on its own, -DH)
--- switches
-DH
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v, n => 0 }, $c }
sub FETCH { my $s = shift; $s->{n}++; die "fetch died\n" if $s->{v} eq "die"; return $s->{v} }
sub STORE { my ($s, $v) = @_; print "STORE $v\n"; $s->{v} = $v }
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { my ($s, $i) = @_; print "FETCH $i\n"; return $s->[$i] }
sub FETCHSIZE { return scalar @{$_[0]} }
package main;
my $o = tie my $t, "TS", 3;
my ($i, $j) = (2, 5);
print +($t + $i) * ($t + $j + 1) / 2 + $t, " $o->{n}\n";
my $s = 1;
$s += $t * $i;
print "$s $o->{n}\n";
$t = 4;
my $w = $t * $j;
print "$w $o->{n}\n";
tie my @ta, "TA", 1.5, 2.5;
my $sum = 0;
for my $n (0 .. 1) { $sum += ($n + 1) * $ta[$n]; }
print "$sum\n";
my $ar = \@ta;
print $ar->[1] * 2 + $i, "\n";
$o->{v} = "die";
my $e = eval { my $z = ($i + 1) * $t; 1 };
print $e ? "ok\n" : "died: $@";
$e = eval { $s += $i * $t; 1 };
print $e ? "ok\n" : "died: $@", "$s\n";
--- stderr

EXECUTING...

--- stdout
25.5 3
7 4
STORE 4
20 5
FETCH 0
FETCH 1
6.5
FETCH 1
7
died: fetch died
died: fetch died
7

=== numeric operators and comparisons with element operands, plain, tied, localized and with a match variable
--- code
my @t = ([a => 0.3], [c => 0.6], [g => 1.0]);
my $buf = "";
for my $r (0.1, 0.5, 0.9, 0.35, 2) {
  for my $pair (@t) {
    if ($r < $pair->[1]) { $buf .= $pair->[0]; last; }
  }
  $buf .= "|" unless $r <= $t[2][1];
}
print "$buf\n";
my @x = (0, 1.5, 2.5, "4", undef);
my $v = [2, 0.5, 3];
my ($i, $j, $k, $g) = (1, 2, 1.0, 2);
my $s = 0;
$s += ($i + 1) * $v->[$j];
$s += $x[$i] - $x[$j];
$s -= $x[$j] * $g;
$s += $g * $x[$i] + $v->[0] / $x[$i];
print "$s ", $x[$k] - $x[$i], " ", $x[3] * $v->[1], " ", $x[-1 + 4] + $x[0], "\n";
print $x[$i] == 1.5 ? "eq" : "ne", " ", $x[$i] != $v->[1] ? "ne" : "eq", " ", ($x[$i] > $x[$j] || "le"), " ", ($x[$j] >= $x[$i] && "ge"), "\n";
{
  local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  local $^W = 1;
  my @w = ("3abc", undef, 2);
  print $w[0] * $g, " ", $g + $w[1], " ", $w[2] - $w[0], "\n";
}
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { my ($s, $n) = @_; print "FETCH $n\n"; die "fetch died\n" if $s->[$n] eq "die"; return $s->[$n] }
sub FETCHSIZE { return scalar @{$_[0]} }
package main;
tie my @ta, "TA", 1.5, 2.5, "die";
my $tr = \@ta;
print $ta[$i] * $g, " ", $x[$i] + $tr->[0], " ", $ta[0] < $ta[1] ? "lt" : "ge", "\n";
my $e = eval { my $z = $ta[2] + $x[1]; 1 };
print $e ? "ok\n" : "died: $@";
"x7" =~ /(\d)/;
print $x[$1 - 5] * $1, "\n";
my @ro = (1, 2);
$e = eval { for my $c (1) { $c = $ro[0] + $ro[1] } 1 };
print $e ? "ok\n" : "died: $@";
{ local $x[1] = 10; print $x[1] * $v->[0], " "; }
print $x[1] * $v->[0], "\n";
my $sum = 0;
for my $n (0 .. 2) { $sum += $v->[$n] * $x[$n]; }
print "$sum\n";
$e = eval { my $q = $x[1] / $x[0]; 1 };
print $e ? "ok\n" : "died: $@";
--- stdout
acgc|
4.33333333333333 0 2 4
eq ne le ge
warn: Argument "3abc" isn't numeric in multiply at prog.tn line 24.
warn: Use of uninitialized value at prog.tn line 24.
6 2 -1
FETCH 1
FETCH 0
FETCH 0
FETCH 1
5 3 lt
FETCH 2
died: fetch died
17.5
died: Modification of a read-only value attempted at prog.tn line 39.
20 3
8.25
died: Illegal division by zero at prog.tn line 46.

=== numeric operators and comparisons with element operands, plain, tied, localized and with a match variable (every op on its own, -DH)
--- switches
-DH
--- code
my @t = ([a => 0.3], [c => 0.6], [g => 1.0]);
my $buf = "";
for my $r (0.1, 0.5, 0.9, 0.35, 2) {
  for my $pair (@t) {
    if ($r < $pair->[1]) { $buf .= $pair->[0]; last; }
  }
  $buf .= "|" unless $r <= $t[2][1];
}
print "$buf\n";
my @x = (0, 1.5, 2.5, "4", undef);
my $v = [2, 0.5, 3];
my ($i, $j, $k, $g) = (1, 2, 1.0, 2);
my $s = 0;
$s += ($i + 1) * $v->[$j];
$s += $x[$i] - $x[$j];
$s -= $x[$j] * $g;
$s += $g * $x[$i] + $v->[0] / $x[$i];
print "$s ", $x[$k] - $x[$i], " ", $x[3] * $v->[1], " ", $x[-1 + 4] + $x[0], "\n";
print $x[$i] == 1.5 ? "eq" : "ne", " ", $x[$i] != $v->[1] ? "ne" : "eq", " ", ($x[$i] > $x[$j] || "le"), " ", ($x[$j] >= $x[$i] && "ge"), "\n";
{
  local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  local $^W = 1;
  my @w = ("3abc", undef, 2);
  print $w[0] * $g, " ", $g + $w[1], " ", $w[2] - $w[0], "\n";
}
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { my ($s, $n) = @_; print "FETCH $n\n"; die "fetch died\n" if $s->[$n] eq "die"; return $s->[$n] }
sub FETCHSIZE { return scalar @{$_[0]} }
package main;
tie my @ta, "TA", 1.5, 2.5, "die";
my $tr = \@ta;
print $ta[$i] * $g, " ", $x[$i] + $tr->[0], " ", $ta[0] < $ta[1] ? "lt" : "ge", "\n";
my $e = eval { my $z = $ta[2] + $x[1]; 1 };
print $e ? "ok\n" : "died: $@";
"x7" =~ /(\d)/;
print $x[$1 - 5] * $1, "\n";
my @ro = (1, 2);
$e = eval { for my $c (1) { $c = $ro[0] + $ro[1] } 1 };
print $e ? "ok\n" : "died: $@";
{ local $x[1] = 10; print $x[1] * $v->[0], " "; }
print $x[1] * $v->[0], "\n";
my $sum = 0;
for my $n (0 .. 2) { $sum += $v->[$n] * $x[$n]; }
print "$sum\n";
$e = eval { my $q = $x[1] / $x[0]; 1 };
print $e ? "ok\n" : "died: $@";
--- stderr

EXECUTING...

--- stdout
acgc|
4.33333333333333 0 2 4
eq ne le ge
warn: Argument "3abc" isn't numeric in multiply at prog.tn line 24.
warn: Use of uninitialized value at prog.tn line 24.
6 2 -1
FETCH 1
FETCH 0
FETCH 0
FETCH 1
5 3 lt
FETCH 2
died: fetch died
17.5
died: Modification of a read-only value attempted at prog.tn line 39.
20 3
8.25
died: Illegal division by zero at prog.tn line 46.

=== numeric operators with element operands trace every op under -Dt
--- switches
-Dt
--- code
my @x = (1.5, 2.5);
my $r = \@x;
my ($i, $s) = (1, 0.5);
$s += $s * $r->[$i];
print $s < $x[$i] ? "lt\n" : "ge\n";
--- stderr
(prog.tn:5)	null
(prog.tn:5)	const(PV("lt
"))
(prog.tn:5)	stringify
(prog.tn:5)	null
(prog.tn:5)	const(PV("ge
"))
(prog.tn:5)	stringify

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(NV(1.5))
(prog.tn:1)	const(NV(2.5))
(prog.tn:1)	pushmark
(prog.tn:1)	padav
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	padav
(prog.tn:2)	refgen
(prog.tn:2)	padsv
(prog.tn:2)	sassign
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	const(IV(1))
(prog.tn:3)	const(NV(0.5))
(prog.tn:3)	pushmark
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	aassign
(prog.tn:3)	nextstate
(prog.tn:4)	padsv
(prog.tn:4)	padsv
(prog.tn:4)	padsv
(prog.tn:4)	rv2av
(prog.tn:4)	padsv
(prog.tn:4)	aelem
(prog.tn:4)	multiply
(prog.tn:4)	add
(prog.tn:4)	nextstate
(prog.tn:5)	pushmark
(prog.tn:5)	padsv
(prog.tn:5)	padav
(prog.tn:5)	padsv
(prog.tn:5)	aelem
(prog.tn:5)	lt
(prog.tn:5)	cond_expr
(prog.tn:5)	const(PV("lt
"))
(prog.tn:5)	print
(prog.tn:5)	leave
--- stdout
lt

=== chains of numeric operators computed one after another, with tied, undefined, string and read-only values
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v }, $c }
sub FETCH { my $s = shift; print "FETCH\n"; die "fetch died\n" if $s->{v} eq "die"; return $s->{v} }
sub STORE { my ($s, $v) = @_; print "STORE $v\n"; $s->{v} = $v }
package main;
my ($i, $j, $f, $z) = (3, 4, 0.5, 0);
my @v = (1.5, 2, "3");
my $r = \@v;
my $x = ($i + $j) * ($i + $j + 1) / 2 + $i + 1;
my $y = 1.0 / (($i + $j) * ($i + $j + 1) / 2 + $i + 1);
print "$x $y\n";
my $s;
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" }; $s += $f * $r->[1]; print "$s\n"; my $u; print $i * $f + $u, "\n"; my $str = "2x"; print $i * $j - $str, " ", $i * $j - $str, "\n"; }
$s += $i * $v[0] - $j;
print "$s\n";
my $big = 2147483647;
print $big * 2 + 1, " ", $big + 1 - 1, " ", -$big - 1 - 1, "\n";
my $e = eval { my $q = ($i + 1) / $z; 1 };
print $e ? "ok\n" : "died: $@";
$e = eval { my $q = 1 / ($i * $z); 1 };
print $e ? "ok\n" : "died: $@";
tie my $t, "TS", 2;
print $i * $t + 1, " ", ($t + $i) * ($t + $j), " ", $r->[0] * $t - $f, "\n";
$s = 0;
$s += $t * $r->[1];
print "$s\n";
tie my $ts, "TS", 10;
$ts += $i * $j;
print "$ts\n";
$t = "die";
$e = eval { my $q = $i * $j + $t; 1 };
print $e ? "ok\n" : "died: $@";
"5" =~ /(\d)/;
print $i * $j + $1, " ", $1 * $i - $j, "\n";
$e = eval { for my $c (1) { $c += $i * $j } 1 };
print $e ? "ok\n" : "died: $@";
local $v[0] = 7;
print $v[0] * $i + $j, " ", $i * $v[0] / 2, "\n";
--- stdout
32 0.03125
1
warn: Use of uninitialized value at prog.tn line 13.
1.5
warn: Argument "2x" isn't numeric in subtract at prog.tn line 13.
10 10
1.5
4294967295 2147483647 -2147483649
died: Illegal division by zero at prog.tn line 18.
died: Illegal division by zero at prog.tn line 20.
FETCH
FETCH
FETCH
FETCH
7 30 2.5
FETCH
4
FETCH
STORE 22
FETCH
22
STORE die
FETCH
died: fetch died
17 11
died: Modification of a read-only value attempted at prog.tn line 35.
25 10.5

=== chains of numeric operators computed one after another, with tied, undefined, string and read-only values (every op on its own, -DH)
--- switches
-DH
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v }, $c }
sub FETCH { my $s = shift; print "FETCH\n"; die "fetch died\n" if $s->{v} eq "die"; return $s->{v} }
sub STORE { my ($s, $v) = @_; print "STORE $v\n"; $s->{v} = $v }
package main;
my ($i, $j, $f, $z) = (3, 4, 0.5, 0);
my @v = (1.5, 2, "3");
my $r = \@v;
my $x = ($i + $j) * ($i + $j + 1) / 2 + $i + 1;
my $y = 1.0 / (($i + $j) * ($i + $j + 1) / 2 + $i + 1);
print "$x $y\n";
my $s;
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" }; $s += $f * $r->[1]; print "$s\n"; my $u; print $i * $f + $u, "\n"; my $str = "2x"; print $i * $j - $str, " ", $i * $j - $str, "\n"; }
$s += $i * $v[0] - $j;
print "$s\n";
my $big = 2147483647;
print $big * 2 + 1, " ", $big + 1 - 1, " ", -$big - 1 - 1, "\n";
my $e = eval { my $q = ($i + 1) / $z; 1 };
print $e ? "ok\n" : "died: $@";
$e = eval { my $q = 1 / ($i * $z); 1 };
print $e ? "ok\n" : "died: $@";
tie my $t, "TS", 2;
print $i * $t + 1, " ", ($t + $i) * ($t + $j), " ", $r->[0] * $t - $f, "\n";
$s = 0;
$s += $t * $r->[1];
print "$s\n";
tie my $ts, "TS", 10;
$ts += $i * $j;
print "$ts\n";
$t = "die";
$e = eval { my $q = $i * $j + $t; 1 };
print $e ? "ok\n" : "died: $@";
"5" =~ /(\d)/;
print $i * $j + $1, " ", $1 * $i - $j, "\n";
$e = eval { for my $c (1) { $c += $i * $j } 1 };
print $e ? "ok\n" : "died: $@";
local $v[0] = 7;
print $v[0] * $i + $j, " ", $i * $v[0] / 2, "\n";
--- stderr

EXECUTING...

--- stdout
32 0.03125
1
warn: Use of uninitialized value at prog.tn line 13.
1.5
warn: Argument "2x" isn't numeric in subtract at prog.tn line 13.
10 10
1.5
4294967295 2147483647 -2147483649
died: Illegal division by zero at prog.tn line 18.
died: Illegal division by zero at prog.tn line 20.
FETCH
FETCH
FETCH
FETCH
7 30 2.5
FETCH
4
FETCH
STORE 22
FETCH
22
STORE die
FETCH
died: fetch died
17 11
died: Modification of a read-only value attempted at prog.tn line 35.
25 10.5

=== chains of numeric operators trace every op under -Dt
--- switches
-Dt
--- code
my ($i, $j, $s) = (3, 4.5, 1);
my @v = (2, 0.5);
my $y = 1.0 / (($i + $j) * ($i + $j + 1) / 2 + $i + 1);
$s += $y * $v[1];
print "$s\n";
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(3))
(prog.tn:1)	const(NV(4.5))
(prog.tn:1)	const(IV(1))
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	const(IV(2))
(prog.tn:2)	const(NV(0.5))
(prog.tn:2)	pushmark
(prog.tn:2)	padav
(prog.tn:2)	aassign
(prog.tn:2)	nextstate
(prog.tn:3)	const(NV(1))
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	add
(prog.tn:3)	padsv
(prog.tn:3)	padsv
(prog.tn:3)	add
(prog.tn:3)	const(IV(1))
(prog.tn:3)	add
(prog.tn:3)	multiply
(prog.tn:3)	const(IV(2))
(prog.tn:3)	divide
(prog.tn:3)	padsv
(prog.tn:3)	add
(prog.tn:3)	const(IV(1))
(prog.tn:3)	add
(prog.tn:3)	divide
(prog.tn:3)	padsv
(prog.tn:3)	sassign
(prog.tn:3)	nextstate
(prog.tn:4)	padsv
(prog.tn:4)	padsv
(prog.tn:4)	padav
(prog.tn:4)	const(IV(1))
(prog.tn:4)	aelem
(prog.tn:4)	multiply
(prog.tn:4)	add
(prog.tn:4)	nextstate
(prog.tn:5)	pushmark
(prog.tn:5)	padsv
(prog.tn:5)	const(PV("
"))
(prog.tn:5)	concat
(prog.tn:5)	print
(prog.tn:5)	leave
--- stdout
1.01393728222997

=== appending strings with .= in place, with growth, to numbers, undefined, tied, localized and read-only values
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v }, $c }
sub FETCH { my $s = shift; print "FETCH\n"; return $s->{v} }
sub STORE { my ($s, $v) = @_; print "STORE $v\n"; $s->{v} = $v }
package main;
my $buf = "";
my @t = ([a => 1], [bc => 2]);
for my $k (0, 1, 0, 1) { $buf .= $t[$k][0]; }
print "$buf ", length $buf, "\n";
my $long = "x";
$long .= "y" x 100 for 1 .. 3;
print length $long, "\n";
my $n = 12;
$n .= "3";
my $m = 4.5;
$m .= "z";
my $u;
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" }; $u .= "u"; }
my $self = "ab";
$self .= $self;
$self .= $self;
print "$n $m $u $self ", $n + 1, "\n";
my $s = "q";
$s .= 5;
$s .= 2.5;
"k9" =~ /(\w)(\d)/;
$s .= $1;
$s .= $2;
print "$s\n";
tie my $ts, "TS", "t";
$ts .= "x";
my $p = "p";
$p .= $ts;
print "$ts $p\n";
my $e = eval { for my $c ("const") { $c .= "x" } 1 };
print $e ? "ok\n" : "died: $@";
$main::g = "g";
{ local $main::g = "l"; $main::g .= "m"; print "$main::g\n"; }
print "$main::g\n";
my $r = [1];
my $rs = "r";
$rs .= "e";
my $str = "$r";
$str .= "!";
print $rs, " ", ($str =~ /^ARRAY\(0x[0-9a-f]+\)!$/ ? "ref" : "no"), "\n";
--- stdout
abcabc 6
301
123 4.5z u abababab 124
q52.5k9
FETCH
FETCH
STORE tx
FETCH
FETCH
tx ptx
died: Modification of a read-only value attempted at prog.tn line 35.
lm
g
re ref

=== appending strings with .= in place, with growth, to numbers, undefined, tied, localized and read-only values (every op on its own, -DH)
--- switches
-DH
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v }, $c }
sub FETCH { my $s = shift; print "FETCH\n"; return $s->{v} }
sub STORE { my ($s, $v) = @_; print "STORE $v\n"; $s->{v} = $v }
package main;
my $buf = "";
my @t = ([a => 1], [bc => 2]);
for my $k (0, 1, 0, 1) { $buf .= $t[$k][0]; }
print "$buf ", length $buf, "\n";
my $long = "x";
$long .= "y" x 100 for 1 .. 3;
print length $long, "\n";
my $n = 12;
$n .= "3";
my $m = 4.5;
$m .= "z";
my $u;
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" }; $u .= "u"; }
my $self = "ab";
$self .= $self;
$self .= $self;
print "$n $m $u $self ", $n + 1, "\n";
my $s = "q";
$s .= 5;
$s .= 2.5;
"k9" =~ /(\w)(\d)/;
$s .= $1;
$s .= $2;
print "$s\n";
tie my $ts, "TS", "t";
$ts .= "x";
my $p = "p";
$p .= $ts;
print "$ts $p\n";
my $e = eval { for my $c ("const") { $c .= "x" } 1 };
print $e ? "ok\n" : "died: $@";
$main::g = "g";
{ local $main::g = "l"; $main::g .= "m"; print "$main::g\n"; }
print "$main::g\n";
my $r = [1];
my $rs = "r";
$rs .= "e";
my $str = "$r";
$str .= "!";
print $rs, " ", ($str =~ /^ARRAY\(0x[0-9a-f]+\)!$/ ? "ref" : "no"), "\n";
--- stderr

EXECUTING...

--- stdout
abcabc 6
301
123 4.5z u abababab 124
q52.5k9
FETCH
FETCH
STORE tx
FETCH
FETCH
tx ptx
died: Modification of a read-only value attempted at prog.tn line 35.
lm
g
re ref
