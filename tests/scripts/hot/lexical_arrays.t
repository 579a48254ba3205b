# Lexical arrays copied and cleared at scope exit, declarations of new
# lexicals from constants and lexicals, and slice swaps: each beside the
# same form on references to elements and lexicals, closures, tied and
# magical values, local elements, unusual values and die. A case that runs
# a program both plainly and under -Du (which leaves the fast paths to the
# general one) checks that both give the same output.

=== copies, clears, declarations and swaps, plainly and on the general path
--- file la.tn
# my @q = @p in a loop, references to elements kept across iterations
my @p = (0 .. 4);
my @keep;
my @subs;
for my $round (1 .. 3) {
    my @q = @p;
    push @keep, \$q[1];
    push @subs, sub { "@q" };
    @q[0, 4] = @q[4, 0];
    ${$keep[-1]} += 10 * $round;
    print "$round: @q | $#q\n";
}
print join(",", map { $$_ } @keep), "\n";
print join(" / ", map { $_->() } @subs), "\n";
# elements holding strings, references, undef and numbers
my @mixed = ("s", [1], undef, 2.5, 3);
for (1 .. 2) {
    my @q = @mixed;
    $q[0] .= "x";
    print join(",", map { defined $_ ? (ref $_ ? "ref$$_[0]" : $_) : "u" } @q), "\n";
}
print "$mixed[0]\n";
# closures capture a fresh my $i and my @q on each pass
my @c;
for my $k (1 .. 3) {
    my ($i, $j) = (0, $k);
    my @q = ($k) x $k;
    push @c, sub { $i++; "$i $j @q" };
}
print join(" | ", map { $_->() } @c), "\n";
print join(" | ", map { $_->() } @c), "\n";
# values after the scope: a new pass starts from an empty array
for my $n (3, 1, 2) {
    my @q;
    print scalar(@q), " ";
    @q = (1 .. $n) if $n > 1;
    my @r = @q;
    print "$#r ";
}
print "\n";
# fewer and more values for new lexicals
for my $k (5, 6) {
    my ($a, $b) = ($k);
    my ($c, $d, $e) = (1, $k, 3, 4);
    my ($f, $g) = (7, $k, 9);
    print defined $b ? "def" : "undef", " $a $c$d$e $f$g\n";
}
# string, float and reference values into new lexicals
my ($s, $fl, $rf) = ("str", 1.25, [9]);
for (1 .. 2) {
    my ($x, $y) = ($s, $fl);
    my ($z, $w) = ($rf, undef);
    print "$x $y $$z[0] ", defined $w ? "def" : "undef", "\n";
}
# slice swaps with negative, constant and converted subscripts
my @a = (10, 20, 30, 40);
my ($i, $j) = (-1, 0);
@a[$i, $j] = @a[$j, $i];
print "@a\n";
@a[-2, 1] = @a[1, -2];
print "@a\n";
my $h = 1.0 * 3;
my $l = 0.5 * 2;
@a[$l, $h] = @a[$h, $l];
print "@a | $l $h\n";
@a[0, 1] = @a[1, 0];
@a[2, 2] = @a[2, 2];
print "@a\n";
my @m = ("x", 2, 1.5, undef);
@m[0, 1] = @m[1, 0];
@m[2, 3] = @m[3, 2];
print join(",", map { defined $_ ? $_ : "u" } @m), "\n";
my $big = 2**40;
my @b = (1, $big);
@b[0, 1] = @b[1, 0];
print "@b\n";
my @e = (1, 2);
my $r0 = \$e[0];
@e[0, 1] = @e[1, 0];
print "$$r0 @e\n";
eval { my @z = (1, 2); my ($x, $y) = (-3, 0); @z[$x, $y] = @z[$y, $x]; };
print "die: $@";
eval { my @z = (1, 2); @z[5, 0] = @z[0, 5]; print scalar(@z), " ", defined $z[5] ? "def" : "undef", "\n" };
--- code
my $plain = `$^X la.tn 2>&1`;
my $general = `$^X -Du la.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
1: 4 11 2 3 0 | 4
2: 4 21 2 3 0 | 4
3: 4 31 2 3 0 | 4
11,21,31
4 11 2 3 0 / 4 21 2 3 0 / 4 31 2 3 0
sx,ref1,u,2.5,3
sx,ref1,u,2.5,3
s
1 1 1 | 1 2 2 2 | 1 3 3 3 3
2 1 1 | 2 2 2 2 | 2 3 3 3 3
0 2 0 -1 0 1 
undef 5 153 75
undef 6 163 76
str 1.25 9 undef
str 1.25 9 undef
40 20 30 10
40 30 20 10
40 10 20 30 | 1 3
10 40 20 30
2,x,u,1.5
1099511627776 1
2 2 1
die: Modification of non-creatable array value attempted, subscript -3 at la.tn line 81.
6 def
same

=== tied and magical arrays and values, local elements, die and DESTROY, plainly and on the general path
--- file tie.tn
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { print "FETCH $_[1]\n"; return $_[0][$_[1]] }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
sub CLEAR { print "CLEAR\n"; @{$_[0]} = () }
sub EXTEND { }
package TS;
sub TIESCALAR { my ($c, $v) = @_; return bless \$v, $c }
sub FETCH { print "SFETCH\n"; return ${$_[0]} }
sub STORE { print "SSTORE $_[1]\n"; ${$_[0]} = $_[1] }
package main;
# a tied source array and a tied target array
my @t;
tie @t, 'TA', 1, 2, 3;
for (1 .. 2) {
    my @q = @t;
    print "q: @q\n";
}
my @src = (4, 5);
for (1 .. 2) {
    my @q;
    tie @q, 'TA';
    @q = @src;
    print "tied q: $q[1]\n";
    untie @q;
}
# a slice swap on a tied array
@t[0, 2] = @t[2, 0];
print "after swap\n";
# a tied or magical value for new lexicals
my $k;
tie $k, 'TS', 7;
for (1 .. 2) {
    my ($i, $j) = (0, $k);
    print "$i $j\n";
}
untie $k;
"abc" =~ /(b)/;
for (1 .. 2) {
    my ($i, $j) = (0, $1);
    print "$i $j\n";
}
# a tied new lexical is not fast: it gets its tie within the scope
for (1 .. 2) {
    my ($i, $j) = (1, 2);
    tie $j, 'TS', 3 if $_ == 1;
    $j = 4;
    print "$i $j\n";
}
# local on an element of an array that is copied and cleared
@g = (1, 2, 3);
for (1 .. 2) {
    local $g[0] = 9;
    my @q = @g;
    @q[0, 1] = @q[1, 0];
    print "local: @q | @g\n";
}
print "after: @g\n";
# a die in the middle of the loop body leaves the lexicals cleared
my @p = (1, 2, 3);
for my $n (1 .. 3) {
    eval {
        my @q = @p;
        my ($i, $j) = (0, $n);
        @q[$i, $j] = @q[$j, $i];
        die "at $n: @q\n" if $n == 2;
        print "ok $n: @q\n";
    };
    print "caught $@" if $@;
}
# a DESTROY in an element released by the scope-exit clear
package D;
sub DESTROY { print "DESTROY $_[0][0]\n" }
package main;
for my $n (1 .. 2) {
    my @q = (1, bless([$n], 'D'), 3);
    my @r = @q;
    print "pass $n\n";
}
print "end\n";
--- code
my $plain = `$^X tie.tn 2>&1`;
my $general = `$^X -Du tie.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
FETCH 0
FETCH 1
FETCH 2
q: 1 2 3
FETCH 0
FETCH 1
FETCH 2
q: 1 2 3
CLEAR
STORE 0 4
STORE 1 5
FETCH 1
tied q: 5
CLEAR
STORE 0 4
STORE 1 5
FETCH 1
tied q: 5
FETCH 2
FETCH 0
STORE 0 3
STORE 2 1
after swap
SFETCH
0 7
SFETCH
0 7
0 b
0 b
SSTORE 4
SFETCH
1 4
1 4
local: 2 9 3 | 9 2 3
local: 2 9 3 | 9 2 3
after: 1 2 3
ok 1: 2 1 3
caught at 2: 3 2 1
ok 3:  2 3 1
pass 1
DESTROY 1
pass 2
DESTROY 2
end
same

=== the trace of a copy, a declaration and a swap is the general one
--- switches
-Dt
--- code
my @p = (1, 2);
{ my @q = @p; my ($i, $j) = (0, 1);
  @q[$i, $j] = @q[$j, $i]; }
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
(prog.tn:2)	enterloop
(prog.tn:2)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	padav
(prog.tn:2)	pushmark
(prog.tn:2)	padav
(prog.tn:2)	aassign
(prog.tn:2)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	const(IV(0))
(prog.tn:2)	const(IV(1))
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
(prog.tn:3)	leaveloop
(prog.tn:2)	leave

=== the scope trace of a loop of copies and declarations is the general one
--- switches
-Dl
--- code
my @p = (1, 2);
for my $n (1, 2) { my @q = @p; my ($i, $j) = (0, $n); @q[$i, $j] = @q[$j, $i]; }
--- stderr re
(prog.tn:2)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
(prog.tn:0)	ENTER scope 1 at tarn:{{\d+}}

EXECUTING...

(prog.tn:0)	ENTER scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	Entering block 0, type BLOCK
(prog.tn:2)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	Entering block 1, type LOOP
(prog.tn:2)	Leaving block 1, type LOOP
(prog.tn:2)	LEAVE scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
