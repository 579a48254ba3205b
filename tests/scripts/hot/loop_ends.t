# The end of a light foreach loop (its list run out), which leaves through
# the same light exit as `last`: per-pass `my` values and objects, `local`
# in the body, the loop variable's slot and pattern captures put back,
# arrays the body changes, `$_` aliasing, nested loops, die from the last
# pass, tied arrays, empty lists, loops in sort blocks. Each program also
# runs under -DH, which takes the general path, and must give the same
# output; a -Dl run shows the scopes and blocks of the general path.

=== loops run to their end put back locals, the variable and captures; per-pass my values and items go as they should
--- code
package Obj;
sub new { my ($c, $n) = @_; bless { n => $n }, $c }
sub DESTROY { print "free $_[0]{n}\n" }
package main;
# per-pass my: fresh each pass, closures keep theirs, objects go at pass end
my @subs;
for my $i (1 .. 3) { my $v = $i * 10; my $o = Obj->new("p$i"); push @subs, sub { $v } }
print join(",", map { $_->() } @subs), "\n";
for my $w ("a", "b") { my $s = "<$w>"; print $s; }
print "\n";
# local in the body comes back after the last pass
$g = "g0";
sub show { print "g=$g\n" }
for my $x (1, 2) { local $g = "for$x"; show() }
show();
my @arr = (5, 6);
for my $x (@arr) { local $g = "arr$x" }
show();
# the loop variable's slot comes back with its old value
my $y = "keep";
for $y (1 .. 3) { }
print "y=$y\n";
for $y (@arr) { $y += 1 }
print "y=$y arr=@arr\n";
# references to the variable keep the last item alive
my @refs;
for my $j (1 .. 3) { push @refs, \$j }
print join(",", map { $$_ } @refs), "\n";
for my $j (@arr) { push @refs, \$j }
${$refs[-1]} = 70;
print "arr=@arr\n";
# the item goes when the loop ends if nothing else holds it
my @objs = (Obj->new("e1"), Obj->new("e2"));
for my $o (@objs) { @objs = () if $o->{n} eq "e1"; print "in $o->{n}\n" }
print "after objs\n";
for my $o (Obj->new("t1"), Obj->new("t2")) { print "in $o->{n}\n" }
print "after list\n";
# strings, numbers with fractions, undef, read-only constants
for my $s ("aa" .. "ad") { print $s } print "\n";
for my $n (1.5, -2, undef, "x") { print defined $n ? "[$n]" : "[undef]" } print "\n";
for my $c (1 .. 2) { my $t = $c . "z"; print $t } print "\n";
# empty lists, and the slot still the same variable after the loop
my @none; my $n = 0;
for $y (@none) { $n++ } for $y (1 .. 0) { $n++ }
print "y=$y n=$n\n";
my $r = \$y; for $y (1 .. 2) { } print "same\n" if $r == \$y;
--- stdout
free p1
free p2
free p3
10,20,30
<a><b>
g=for1
g=for2
g=g0
g=g0
y=keep
y=keep arr=6 7
1,2,3
arr=6 70
free e2
in e1
free e1
after objs
in t1
in t2
free t2
free t1
after list
aaabacad
[1.5][-2][undef][x]
1z2z
y=keep n=0
same

=== loops run to their end put back locals, the variable and captures; per-pass my values and items go as they should (general path, -DH)
--- switches
-DH
--- code
package Obj;
sub new { my ($c, $n) = @_; bless { n => $n }, $c }
sub DESTROY { print "free $_[0]{n}\n" }
package main;
# per-pass my: fresh each pass, closures keep theirs, objects go at pass end
my @subs;
for my $i (1 .. 3) { my $v = $i * 10; my $o = Obj->new("p$i"); push @subs, sub { $v } }
print join(",", map { $_->() } @subs), "\n";
for my $w ("a", "b") { my $s = "<$w>"; print $s; }
print "\n";
# local in the body comes back after the last pass
$g = "g0";
sub show { print "g=$g\n" }
for my $x (1, 2) { local $g = "for$x"; show() }
show();
my @arr = (5, 6);
for my $x (@arr) { local $g = "arr$x" }
show();
# the loop variable's slot comes back with its old value
my $y = "keep";
for $y (1 .. 3) { }
print "y=$y\n";
for $y (@arr) { $y += 1 }
print "y=$y arr=@arr\n";
# references to the variable keep the last item alive
my @refs;
for my $j (1 .. 3) { push @refs, \$j }
print join(",", map { $$_ } @refs), "\n";
for my $j (@arr) { push @refs, \$j }
${$refs[-1]} = 70;
print "arr=@arr\n";
# the item goes when the loop ends if nothing else holds it
my @objs = (Obj->new("e1"), Obj->new("e2"));
for my $o (@objs) { @objs = () if $o->{n} eq "e1"; print "in $o->{n}\n" }
print "after objs\n";
for my $o (Obj->new("t1"), Obj->new("t2")) { print "in $o->{n}\n" }
print "after list\n";
# strings, numbers with fractions, undef, read-only constants
for my $s ("aa" .. "ad") { print $s } print "\n";
for my $n (1.5, -2, undef, "x") { print defined $n ? "[$n]" : "[undef]" } print "\n";
for my $c (1 .. 2) { my $t = $c . "z"; print $t } print "\n";
# empty lists, and the slot still the same variable after the loop
my @none; my $n = 0;
for $y (@none) { $n++ } for $y (1 .. 0) { $n++ }
print "y=$y n=$n\n";
my $r = \$y; for $y (1 .. 2) { } print "same\n" if $r == \$y;
--- stderr

EXECUTING...

--- stdout
free p1
free p2
free p3
10,20,30
<a><b>
g=for1
g=for2
g=g0
g=g0
y=keep
y=keep arr=6 7
1,2,3
arr=6 70
free e2
in e1
free e1
after objs
in t1
in t2
free t2
free t1
after list
aaabacad
[1.5][-2][undef][x]
1z2z
y=keep n=0
same

=== loops over arrays the body changes, over $_, nested loops, die from the last pass, tied arrays, sort blocks
--- code
# an array the body changes: pushes are walked, a shrunk array ends early
my @a = (1, 2, 3);
my $n = 0;
for my $x (@a) { push @a, $x + 10 if $x < 3; $n++ }
print "n=$n a=@a\n";
my @b = (1, 2, 3, 4);
for my $x (@b) { pop @b; print "x=$x " }
print "b=@b\n";
my @c = (1, 2, 3);
for my $x (@c) { $x *= 2; @c = (7) if $x == 4 }
print "c=@c\n";
# $_ aliases each item and comes back after the loop
$_ = "outer";
my @d = (1, 2, 3);
for (@d) { $_ *= 3 }
print "d=@d \$_=$_\n";
for (1 .. 3) { print "[$_]" } print " \$_=$_\n";
# nested loops, each run to its end, the inner one entered many times
my $s = 0;
for my $i (1 .. 4) { for my $j (1 .. 3) { $s += $i * $j } for my $k (@d) { $s += $k } }
print "s=$s\n";
my @out;
for my $i (1 .. 2) { for my $j ("a", "b") { for my $k (1 .. 2) { push @out, "$i$j$k" } } }
print "@out\n";
# die from the last pass: the loop goes, its variable comes back
my $v = "v0";
eval { for $v (1 .. 3) { die "died at $v\n" if $v == 3 } };
print "v=$v $@";
eval { for my $w (@d) { for my $u (1 .. 2) { die "inner $w $u\n" if $w == 9 && $u == 2 } } };
print $@;
# a tied array and pattern captures in the body
package TA;
sub TIEARRAY { bless { a => [10, 20] }, shift }
sub FETCH { $_[0]{a}[$_[1]] }
sub FETCHSIZE { scalar @{ $_[0]{a} } }
sub STORE { $_[0]{a}[$_[1]] = $_[2] }
package main;
tie my @t, 'TA';
for my $e (@t) { print "t=$e " } print "\n";
for my $str ("k1", "k2") { $str =~ /k(\d)/; print "cap=$1 " } print "\n";
"z9" =~ /z(\d)/;
for my $q (1 .. 2) { "m$q" =~ /m(\d)/ }
print "after=$1\n";
# a loop in a sort block
print join(",", sort { my $z = 0; for my $i (1 .. 2) { $z += $i } $a <=> $b } 3, 1, 2), "\n";
--- stdout
n=5 a=1 2 3 11 12
x=1 x=2 b=1 2
c=7
d=3 6 9 $_=outer
[1][2][3] $_=outer
s=132
1a1 1a2 1b1 1b2 2a1 2a2 2b1 2b2
v=v0 died at 3
inner 9 2
t=10 t=20 
cap=1 cap=2 
after=9
1,2,3

=== loops over arrays the body changes, over $_, nested loops, die from the last pass, tied arrays, sort blocks (general path, -DH)
--- switches
-DH
--- code
# an array the body changes: pushes are walked, a shrunk array ends early
my @a = (1, 2, 3);
my $n = 0;
for my $x (@a) { push @a, $x + 10 if $x < 3; $n++ }
print "n=$n a=@a\n";
my @b = (1, 2, 3, 4);
for my $x (@b) { pop @b; print "x=$x " }
print "b=@b\n";
my @c = (1, 2, 3);
for my $x (@c) { $x *= 2; @c = (7) if $x == 4 }
print "c=@c\n";
# $_ aliases each item and comes back after the loop
$_ = "outer";
my @d = (1, 2, 3);
for (@d) { $_ *= 3 }
print "d=@d \$_=$_\n";
for (1 .. 3) { print "[$_]" } print " \$_=$_\n";
# nested loops, each run to its end, the inner one entered many times
my $s = 0;
for my $i (1 .. 4) { for my $j (1 .. 3) { $s += $i * $j } for my $k (@d) { $s += $k } }
print "s=$s\n";
my @out;
for my $i (1 .. 2) { for my $j ("a", "b") { for my $k (1 .. 2) { push @out, "$i$j$k" } } }
print "@out\n";
# die from the last pass: the loop goes, its variable comes back
my $v = "v0";
eval { for $v (1 .. 3) { die "died at $v\n" if $v == 3 } };
print "v=$v $@";
eval { for my $w (@d) { for my $u (1 .. 2) { die "inner $w $u\n" if $w == 9 && $u == 2 } } };
print $@;
# a tied array and pattern captures in the body
package TA;
sub TIEARRAY { bless { a => [10, 20] }, shift }
sub FETCH { $_[0]{a}[$_[1]] }
sub FETCHSIZE { scalar @{ $_[0]{a} } }
sub STORE { $_[0]{a}[$_[1]] = $_[2] }
package main;
tie my @t, 'TA';
for my $e (@t) { print "t=$e " } print "\n";
for my $str ("k1", "k2") { $str =~ /k(\d)/; print "cap=$1 " } print "\n";
"z9" =~ /z(\d)/;
for my $q (1 .. 2) { "m$q" =~ /m(\d)/ }
print "after=$1\n";
# a loop in a sort block
print join(",", sort { my $z = 0; for my $i (1 .. 2) { $z += $i } $a <=> $b } 3, 1, 2), "\n";
--- stderr

EXECUTING...

--- stdout
n=5 a=1 2 3 11 12
x=1 x=2 b=1 2
c=7
d=3 6 9 $_=outer
[1][2][3] $_=outer
s=132
1a1 1a2 1b1 1b2 2a1 2a2 2b1 2b2
v=v0 died at 3
inner 9 2
t=10 t=20 
cap=1 cap=2 
after=9
1,2,3

=== foreach and nested loops run to their end trace the scopes and blocks of the general path under -Dl
--- switches
-Dl
--- code
my $s = 0;
for my $i (1 .. 2) { for my $j (1, 2) { my $k = $j; $s += $k } }
my @a = (1, 2);
for my $x (@a) { local $g = $x }
for (@a) { }
print "$s\n";
--- stdout
6
--- stderr re
(prog.tn:6)	ENTER scope 2 at toke:{{\d+}}
(prog.tn:6)	LEAVE scope 2 at toke:{{\d+}}
(prog.tn:6)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 4 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 4 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:4)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:4)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:5)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:5)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:6)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
(prog.tn:0)	ENTER scope 1 at tarn:{{\d+}}

EXECUTING...

(prog.tn:0)	ENTER scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	Entering block 0, type BLOCK
(prog.tn:2)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	Entering block 1, type LOOP
(prog.tn:2)	ENTER scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	Entering block 2, type LOOP
(prog.tn:2)	Leaving block 2, type LOOP
(prog.tn:2)	LEAVE scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	LEAVE scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	Entering block 2, type LOOP
(prog.tn:2)	Leaving block 2, type LOOP
(prog.tn:2)	LEAVE scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	LEAVE scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	Leaving block 1, type LOOP
(prog.tn:2)	LEAVE scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	Entering block 1, type LOOP
(prog.tn:4)	Leaving block 1, type LOOP
(prog.tn:4)	LEAVE scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	LEAVE scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:5)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:5)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:5)	Entering block 1, type LOOP
(prog.tn:5)	Leaving block 1, type LOOP
(prog.tn:5)	LEAVE scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:5)	LEAVE scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
