# Assignments of split to an array that shares a variable with the split
# (the string is $_, or the array is a lexical one), whose fields go
# straight into a plain array, beside the forms that take the general path
# (tied, local, declared, scalar want, -D flags). Each answer is the list
# assignment's.

=== the single-space pattern: leading whitespace dropped, trailing empty fields removed
--- code
for ("  a b\t\tc  ", "", "   ", "x", "a\nb\rc\fd", " lead", "trail   ") {
  @F = split(' ', $_);
  print scalar(@F), ":", join("|", @F), "\n";
}
--- stdout
3:a|b|c
0:
0:
1:x
4:a|b|c|d
1:lead
1:trail

=== limits: a positive limit, -1 keeps trailing empty fields
--- code
$_ = " a b  c   ";
@F = split(' ', $_, 2); print scalar(@F), ":", join("|", @F), "\n";
@F = split(' ', $_, -1); print scalar(@F), ":", join("|", @F), "\n";
@F = split(' ', $_, 1); print scalar(@F), ":", join("|", @F), "\n";
my @f;
@f = split(' ', $_, 3); print scalar(@f), ":", join("|", @f), "\n";
$_ = "a,b,,c,,";
@F = split(/,/, $_, -1); print scalar(@F), ":", join("|", @F), "\n";
@F = split(/,/); print scalar(@F), ":", join("|", @F), "\n";
--- stdout
2:a|b  c   
4:a|b|c|
1:a b  c   
3:a|b|c   
6:a|b||c||
4:a|b||c

=== patterns: \s+, a literal, captures, the empty pattern, ^
--- code
my @f;
$_ = " a  b c"; @F = split(/\s+/); print scalar(@F), ":", join("|", @F), "\n";
$_ = "a,b,,c,,"; @f = split(/,/, $_); print scalar(@f), ":", join("|", @f), "\n";
$_ = "1-2+3"; @F = split(/(-)|(\+)/); print scalar(@F), ":", join("|", map { defined $_ ? $_ : "u" } @F), "\n";
$_ = "abc"; @F = split(//); print scalar(@F), ":", join("|", @F), "\n";
$_ = "l1\nl2\n"; @F = split(/^/); print scalar(@F), ":", join("|", @F);
$_ = "x--y"; @f = split(/-/); print scalar(@f), ":", join("|", @f), "\n";
--- stdout
4:|a|b|c
4:a|b||c
7:1|-|u|2|u|+|3
3:a|b|c
2:l1
|l2
3:x||y

=== a lexical array, declared earlier or in the assignment
--- code
my @f;
my $s = "p q r";
@f = split(' ', $s);
print scalar(@f), ":@f\n";
my @g = split(' ', "s t");
print scalar(@g), ":@g\n";
for (1, 2) { my @h = split(' ', "u$_ v"); print "@h\n" }
sub f { my @k; @k = split(/,/, $_[0]); scalar(@k) . "@k" }
print f("a,b"), f(""), f("c"), "\n";
my @keep;
for my $s ("a b", "c d e", "") { my @w = split(' ', $s); push(@keep, \@w) }
print join("|", map { scalar(@$_) . ":@$_" } @keep), "\n";
for ("x:y", "z") { my @w = split(/:/); print scalar(@w), "@w;" } print "\n";
my @subs;
for my $s ("p,q", "r") { my @c = split(/,/, $s); push(@subs, sub { "@c" }) }
print join("|", map { $_->() } @subs), "\n";
--- stdout
3:p q r
2:s t
u1 v
u2 v
2a b01c
2:a b|3:c d e|0:
2x y;1z;
p q|r

=== the string is an element of the target array, or the target itself
--- code
@F = ("a b", "c d");
$_ = $F[1]; @F = split(' ', $_); print "@F\n";
@F = ("e f g");
for (@F) { @F = split(' ', $_) } print scalar(@F), "\n";
my @f = ("h i", "j");
@f = split(' ', $f[0]); print "@f\n";
@f = split(' ', "@f $f[1] k"); print "@f\n";
--- stdout
c d
1
h i
h i i k

=== references to old elements keep their values; new elements are fresh
--- code
$_ = "a b"; @F = split(' ', $_);
$r = \$F[0];
$_ = "c d"; @F = split(' ', $_);
print "$$r @F\n";
$_ = "x y"; @F = split(' ', $_), $x = $F[0], $F[0] = "z";
print "$x @F\n";
$F[1] .= "!"; @G = @F; $G[0] = "w"; print "@F @G\n";
--- stdout
a c d
x z y
z y! w y!

=== numbers, references and undef as the string
--- switches
-w
--- code
$_ = 12.5; @F = split(' ', $_); print "@F\n";
@F = split(/\./, $_); print "@F\n";
$_ = [1]; @F = split(' ', $_); print scalar(@F), "\n";
$_ = undef; @F = split(' ', $_); print scalar(@F), "\n";
$_ = "1 2"; @F = split(' ', $_); $s = $F[0] + $F[1]; print "$s\n";
--- stdout
12.5
12 5
1
0
3
--- stderr
Use of uninitialized value at prog.tn line 4.

=== a tied target array gets CLEAR and STORE as in any list assignment
--- code
package A;
sub TIEARRAY { bless [], shift }
sub CLEAR { print "CLEAR\n"; @{$_[0]} = () }
sub EXTEND { }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { scalar @{$_[0]} }
sub FETCH { $_[0][$_[1]] }
package main;
tie @T, 'A';
$_ = "a b";
@T = split(' ', $_);
print "$T[1]\n";
my @t;
tie @t, 'A';
@t = split(/,/, "c,d");
print "$t[1]\n";
--- stdout
CLEAR
STORE 0 a
STORE 1 b
b
CLEAR
STORE 0 c
STORE 1 d
d

=== local, scalar want and the count
--- code
@F = ("keep");
sub f { local @F = split(' ', $_); print "@F\n" }
$_ = "l m n"; f();
print "@F\n";
$_ = "a b c";
$n = (@F = split(' ', $_));
print "$n @F\n";
$_ = "x,y";
$n = @F = split(/,/, $_);
print "$n @F\n";
$_ = "z";
@F = (@F, split(' ', $_));
print "@F\n";
$_ = "q r";
@F = (split(' ', $_), "s");
print "@F\n";
--- stdout
l m n
keep
3 a b c
2 x y
x y z
q r s

=== a magical string: a capture and a tied scalar
--- code
package S;
sub TIESCALAR { bless [], shift }
sub FETCH { print "FETCH\n"; "t1 t2" }
package main;
my @f;
"m1 m2 m3" =~ /(.*)/;
@f = split(' ', $1); print scalar(@f), "\n";
tie $t, 'S';
@f = split(' ', $t); print "@f\n";
--- stdout
3
FETCH
t1 t2

=== a die while the string is made leaves the array as it was
--- code
package O;
use overload '""' => sub { die "no string\n" };
package main;
@F = ("old");
$_ = bless [], 'O';
eval { @F = split(' ', $_) };
print "$@@F\n";
--- stdout
no string
old

=== split in loops and in map
--- code
for $i (1 .. 3) { $_ = "a$i:b:c"; @F = split(/:/); $c += @F; $last = $F[0] }
print "$c $last\n";
@x = map { @F = split(' ', $_); scalar(@F) } ("a", "a b", "");
print "@x\n";
--- stdout
9 a3
1 2 0

=== the same answers with a -D flag, which takes the general path
--- switches
-Dp
--- code
$_ = "  a b  "; @F = split(' ', $_);
my @f; @f = split(/,/, "c,d,,");
print scalar(@F), scalar(@f), " @F @f\n";
--- stdout
22 a b c d
--- stderr any

=== the trace of split and its assignment shows every op
--- switches
-Dt
--- code
@F = split(' ', $_);
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	pushre
(prog.tn:1)	gvsv(main::_)
(prog.tn:1)	const(IV(0))
(prog.tn:1)	split
(prog.tn:1)	pushmark
(prog.tn:1)	gv(main::F)
(prog.tn:1)	rv2av
(prog.tn:1)	aassign
(prog.tn:1)	leave

=== old elements that are references or objects are released as the assignment releases them
--- code
package D;
sub DESTROY { print "DESTROY sees ", scalar(@main::F), " elements\n" }
package main;
@F = (bless([], 'D'), 5, "s");
$_ = "a b";
@F = split(' ', $_);
print "@F\n";
my @f = ([1], 2.5, 7);
@f = split(/,/, "x,y,z,w");
print "@f\n";
--- stdout
DESTROY sees 0 elements
a b
x y z w
