# Counted and list loops: entry and exit, the loop variable, loop control
# across blocks, subs and evals, what a loop leaves as a value, and the
# same loops over tied, magical and changing values, under die and with
# -D flags (which take the general path).

=== the loop variable aliases the elements it walks
--- code
my @a = (1, 2, 3);
for (@a) { $_ *= 2 }
for my $x (@a) { $x++ }
print "@a\n";
my ($p, $q) = (10, 20);
for my $v ($p, $q) { $v = -$v }
print "$p $q\n";
my @h = (1, 2);
for (@h, 5) { $_ .= "!" if $_ != 5 }
print "@h\n";
--- stdout
3 5 7
-10 -20
1! 2!

=== each pass of a counted loop has a fresh variable for closures
--- code
my @subs;
for my $i (1 .. 3) { push @subs, sub { $i } }
for my $x (qw(a b)) { push @subs, sub { $x } }
my @w;
for (my $j = 0; $j < 2; $j++) { my $c = $j * 10; push @w, sub { $c } }
print join(",", map { $_->() } @subs, @w), "\n";
--- stdout
1,2,3,a,b,0,10

=== the loop variable comes back after the loop, also when it is global
--- code
$_ = "outer";
for (1 .. 2) { }
print "$_\n";
my $i = "lexical";
for $i (7, 8) { }
print "$i\n";
$g = "global";
sub show { print "g=$g\n" }
for $g (1, 2) { show() }
show();
{ local $_ = "local"; for (3) { print "in $_\n" } print "$_\n"; }
print "$_\n";
--- stdout
outer
lexical
g=1
g=2
g=global
in 3
local
outer

=== last, next and redo with labels across nested loops
--- code
OUTER: for my $i (1 .. 4) {
  INNER: for my $j (1 .. 3) {
    next OUTER if $j == 2 && $i == 1;
    last OUTER if $i == 4;
    next INNER if $j == 1;
    print "$i$j ";
    last if $j == 2;
  }
}
print "\n";
my $n = 0;
my $tries = 0;
for my $k (1 .. 2) {
  $tries++;
  if ($k == 2 && $n++ < 2) { redo }
  print "k$k ";
}
print "$tries\n";
my $w = 0;
W: while (1) { $w++; for (1) { last W if $w > 2; next W } }
print "w=$w\n";
--- stdout
22 32 
k1 k2 4
w=3

=== last and next out of a sub or an eval warn under -w
--- switches
-w
--- code
sub stop { last }
sub skip { next }
for my $i (1 .. 3) { print "$i\n"; skip() if $i == 1; stop(); print "not\n" }
for my $i (1 .. 2) { eval { last }; print "after $i\n" }
print "end\n";
--- stdout
1
2
end
--- stderr
Exiting subroutine via next at prog.tn line 2.
Exiting subroutine via last at prog.tn line 1.
Exiting eval via last at prog.tn line 4.

=== loop control with no loop, or with a label that is not there
--- code
eval { last };
print "1: $@";
eval { for (1) { next NOWHERE } };
print "2: $@";
sub out { last }
eval { out() };
print "3: $@";
--- stdout
1: Can't "last" outside a block at prog.tn line 1.
2: Label not found for "next NOWHERE" at prog.tn line 3.
3: Can't "last" outside a block at prog.tn line 5.

=== a loop as the last statement of a sub gives its value
--- code
sub each_of { for (1 .. 3) { } }
sub while_of { my $i = 0; while ($i < 2) { $i++ } }
sub last_of { for my $x (1, 2) { last if $x == 2 } }
sub last_value { for my $x (1, 2) { return $x * 7 if $x == 2 } }
sub counted { for (my $i = 0; $i < 3; $i++) { } }
for my $f (\&each_of, \&while_of, \&last_of, \&last_value, \&counted) {
  my @r = $f->();
  my $s = $f->();
  print scalar(@r), " [@r] [", defined $s ? $s : "undef", "]\n";
}
--- stdout
1 [] []
1 [] []
0 [] [undef]
1 [14] [14]
2 [3 ] []

=== a die out of a loop unwinds it and restores the variables
--- code
$_ = "keep";
my $i = "mine";
$g = "global";
my $r = eval { for $i (1 .. 3) { for (qw(a b)) { for $g (5) { die "at $i $_ $g\n" if $i == 2 } } } 1 };
print defined $r ? "done\n" : "died: $@";
print "$_ $i $g\n";
my @seen;
for my $k (1 .. 3) { eval { for (1 .. 2) { die "x\n" if $k == 2; push @seen, "$k$_" } }; }
print "@seen\n";
--- stdout
died: at 2 a 5
keep mine global
11 12 31 32

=== empty lists and ranges, reversed and string ranges
--- code
my @e;
for (@e) { print "no\n" }
for (()) { print "no\n" }
for (1 .. 0) { print "no\n" }
for my $i (5 .. 1) { print "no\n" }
for my $i (-2 .. 1) { print "$i " }
print "\n";
for (reverse 1 .. 3) { print }
print "\n";
for ('aa' .. 'ad') { print "$_ " }
print "\n";
for ('x' .. 'ab') { print "$_ " }
print "\n";
for ('09' .. '12') { print "$_ " }
print "\n";
for (1.7 .. 3.2) { print "$_ " }
print "\n";
for ('abc' .. 'ab') { print "[$_]" }
print "|\n";
--- stdout
-2 -1 0 1 
321
aa ab ac ad 
x y z aa ab 
09 10 11 12 
1 2 3 
|

=== range ends near and past the 32-bit limit
--- code
for (2147483645 .. 2147483646) { print "$_\n" }
eval { for (1 .. 2**31) { last } };
print "1: $@";
eval { for (2147483646 .. 2147483647) { print "$_\n" } };
print "2: $@";
eval { for (-2**31 - 1 .. 0) { last } };
print "3: $@";
for (-2**31 .. -2**31 + 1) { print "$_\n" }
for (2**31 .. 5) { print "no\n" }
print "end\n";
--- stdout
2147483645
2147483646
1: Range iterator outside integer range at prog.tn line 2.
2: Range iterator outside integer range at prog.tn line 4.
3: Range iterator outside integer range at prog.tn line 6.
-2147483648
-2147483647
end

=== ranges with undefined ends warn under -w
--- switches
-w
--- code
my $u;
for ($u .. 2) { print "$_ " }
print "\n";
for (1 .. $u) { print "no" }
for my $i (0 .. $#{[]}) { print "no" }
print "end\n";
--- stdout
0 1 2 
end
--- stderr
Use of uninitialized value at prog.tn line 2.
Use of uninitialized value at prog.tn line 4.

=== $#array as the end of a range follows the array, its assignments and the array base
--- code
my @a = (5, 6, 7);
for my $i (0 .. $#a) { print "$i:$a[$i] " }
print "\n";
my $r = [1, 2];
for my $i (0 .. $#$r) { push @$r, 0 if $i == 0; print "$i " }
print "\n";
for my $round (1 .. 3) { for my $i (0 .. $#a) { print $i } print "|"; push @a, 9 }
print "\n";
$#a = 1;
for my $i (0 .. $#a) { print $i }
my $len = \$#a;
$$len = 3;
for (0 .. $#a) { print }
for (0 .. $$len) { print }
print " $#a\n";
package T;
sub TIEARRAY { return bless [1, 2, 3], $_[0] }
sub FETCHSIZE { print "SIZE "; return scalar @{$_[0]} }
package main;
tie @t, 'T';
for my $i (0 .. $#t) { print "$i " }
for my $i (0 .. $#t) { print "$i " }
print "\n";
{ $[ = 1; for my $i (1 .. $#a) { print "$i " } print "\n"; }
--- stdout
0:5 1:6 2:7 
0 1 
012|0123|01234|
0101230123 3
SIZE 0 1 2 SIZE 0 1 2 
1 2 3 4 

=== changing the array while walking it
--- code
my @a = (1, 2, 3);
for (@a) { push @a, $_ + 10 if $_ < 3; print "$_ " }
print "\n";
my @b = (1, 2, 3, 4);
for (@b) { shift @b if $_ == 1; print "$_ " }
print "\n";
my @c = (1, 2, 3);
for (@c) { pop @c; print "$_ " }
print "[@c]\n";
my @d = (1, 2);
for my $x (@d) { @d = () ; print "$x " }
print scalar(@d), "\n";
--- stdout
1 2 3 11 12 
1 3 4 
1 2 [1]
1 0

=== walking missing elements of an array makes them on assignment
--- code
my @a = (1);
$a[3] = 4;
for (@a) { $_ = "s" unless defined }
print join(",", @a), "\n";
my @b;
$#b = 1;
for my $x (@b) { print defined $x ? "d" : "u" }
print " ", scalar(@b), "\n";
--- stdout
1,s,s,4
uu 2

=== temporaries of the loop list live through the loop body
--- code
my $n = 0;
sub make { return "v" . $n++ }
for my $x (make(), make(), "c" . "d") { my $t = "tmp" . $x; print "$x " }
print "\n";
for my $x (map { $_ * 2 } 1 .. 3) { my @junk = (1) x 3; print "$x " }
print "\n";
--- stdout
v0 v1 cd 
2 4 6 

=== loops over tied arrays fetch each element and the size at each pass
--- code
package A;
sub TIEARRAY { return bless [10, 20], $_[0] }
sub FETCHSIZE { print "SIZE "; return scalar @{$_[0]} }
sub FETCH { print "FETCH$_[1] "; return $_[0][$_[1]] }
sub STORE { print "STORE$_[1] "; $_[0][$_[1]] = $_[2] }
package main;
tie @t, 'A';
for my $x (@t) { print "<$x> " }
print "\n";
for (@t) { $_ = $_ + 1 }
print "\n$t[0] $t[1]\n";
--- stdout
SIZE FETCH0 <10> SIZE FETCH1 <20> SIZE 
SIZE FETCH0 STORE0 SIZE FETCH1 STORE1 SIZE FETCH0 FETCH1 
11 21

=== a tied scalar as a loop condition or range end is fetched as the general path does
--- code
package C;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my $self = shift; print "FETCH($$self) "; return $$self-- }
package main;
tie $t, 'C', 2;
while ($t) { print "body " }
print "\n";
tie $e, 'C', 3;
for (1 .. $e) { print "$_ " }
print "\n";
tie $w, 'C', 1;
my $i = 0;
until (!$w) { $i++ }
print "$i\n";
--- stdout
FETCH(2) body FETCH(1) body FETCH(0) 
FETCH(3) 1 2 3 
FETCH(1) FETCH(0) 1

=== $1 in a loop list is the variable itself, read at each use
--- code
"ab" =~ /(a)/;
for my $x ($1, "k") { "c" =~ /(c)/ if $x eq "k"; print "$x " }
print "\n";
"xy" =~ /(x)(y)/;
for ($1, $2) { print "$_" }
print "\n";
for my $i (1 .. 2) { "z$i" =~ /(\d)/; print "$1 " }
print "\n";
--- stdout
a k 
xy
1 2 

=== while and counted loops with last, next and their variables
--- code
my $i = 0;
while (1) { $i++; next if $i < 3; last }
print "$i\n";
for (my $j = 0; $j < 5; $j++) { next if $j % 2; last if $j > 3; print "j$j " }
print "\n";
my $k = 5;
until ($k <= 2) { $k-- }
print "$k\n";
my @q = (1, 2, 3);
while (my $x = shift @q) { print "x$x " }
print "\n";
my $d = 0;
do { $d++ } while ($d < 3);
print "$d\n";
--- stdout
3
j0 j2 
2
x1 x2 x3 
3

=== a loop in scalar and list context inside a bare block
--- code
my $v = do { for (1 .. 2) { } };
print defined $v ? "[$v]\n" : "undef\n";
my @l = do { 1; for my $x (1) { } };
print scalar(@l), "\n";
my @m = do { my $i = 0; while ($i < 1) { $i++ } };
print scalar(@m), "\n";
--- stdout
[]
1
1

=== foreach over hash keys, copies of its values and a slice
--- code
my %h = (a => 1, b => 2, c => 3);
my $s = 0;
for (values %h) { $_ *= 10 }
for my $k (sort keys %h) { $s += $h{$k}; print $k }
print " $s\n";
my @a = (1 .. 5);
for (@a[1, 3]) { $_ = 0 }
print "@a\n";
--- stdout
abc 6
1 0 3 0 5

=== loops under -Dt trace every op the same way
--- switches
-Dt
--- code
for my $i (1, 2) { }
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	const(IV(2))
(prog.tn:1)	enteriter
(prog.tn:1)	iter
(prog.tn:1)	and
(prog.tn:1)	stub
(prog.tn:1)	unstack
(prog.tn:1)	nextstate
(prog.tn:1)	iter
(prog.tn:1)	and
(prog.tn:1)	stub
(prog.tn:1)	unstack
(prog.tn:1)	nextstate
(prog.tn:1)	iter
(prog.tn:1)	and
(prog.tn:1)	leaveloop
(prog.tn:1)	leave

=== loops under -Dl trace the same scopes and blocks
--- switches
-Dl
--- code
for my $x (1, 2) { next if $x == 1 }
my $i = 0; while ($i < 1) { $i++; last }
--- stderr re
(prog.tn:2)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:1)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:1)	ENTER scope 4 at peep:{{\d+}}
(prog.tn:1)	LEAVE scope 4 at peep:{{\d+}}
(prog.tn:1)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
(prog.tn:0)	ENTER scope 1 at tarn:{{\d+}}

EXECUTING...

(prog.tn:0)	ENTER scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	Entering block 0, type BLOCK
(prog.tn:1)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:1)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:1)	Entering block 1, type LOOP
(prog.tn:1)	(Found loop #1)
(prog.tn:1)	Leaving block 1, type LOOP
(prog.tn:1)	LEAVE scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:1)	LEAVE scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	Entering block 1, type LOOP
(prog.tn:2)	(Found loop #1)
(prog.tn:2)	Leaving block 1, type LOOP
(prog.tn:2)	LEAVE scope 4 at pp_loop_control.cpp:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at pp_loop_control.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}

=== foreach steps over arrays, ranges and lists with last, next, redo and aliased variables
--- code
my @a = (1, 2, 3, 4);
for my $x (@a) { $x *= 10; }
print "@a\n";
my $n = 0;
for my $x (@a) { push @a, 5 if $x == 10; $n++; last if $n > 6; }
print "$n @a\n";
my $redo = 0;
for my $c ("a" .. "c") { print $c; if ($c eq "b" && !$redo++) { $c = "B"; redo; } next if $c eq "a"; print "!"; }
print "\n";
for ("aa" .. "ad") { print "$_ "; }
for ("x" .. "ab") { print "$_ "; }
print "\n";
for my $i (reverse 1 .. 3) { print $i; }
for my $i (-2 .. 1) { print $i; }
for my $i (2 .. 1) { print "never"; }
print "\n";
my @t = ([a => 0.3], [c => 0.6], [g => 1.0]);
my $buf = "";
for my $r (0.1, 0.5, 0.9, 0.35) {
  for my $pair (@t) {
    if ($r < $pair->[1]) { $buf .= $pair->[0]; last; }
  }
}
print "$buf\n";
for my $k (1 .. 3) { my $line = $k < 2 ? $k : 2; print substr("abcdef", $k, $line), "\n"; }
my $e = eval { for my $i (1 .. 3) { die "died at $i\n" if $i == 2; } 1 };
print $e ? "ok\n" : $@;
my @h;
for my $v (@h) { print "never\n"; }
for (1 .. 2) { for my $v (1 .. 2) { print "$_$v "; } }
print "\n";
for my $c (1, 2) { eval { $c = 3 }; print $@ ? "ro " : "rw "; }
print "\n";
--- stdout
10 20 30 40
5 10 20 30 40 5
abB!c!
aa ab ac ad x y z aa ab 
321-2-101
acgc
b
cd
de
died at 2
11 12 21 22 
ro ro 

=== foreach steps over arrays, ranges and lists with last, next, redo and aliased variables (every op on its own, -DH)
--- switches
-DH
--- code
my @a = (1, 2, 3, 4);
for my $x (@a) { $x *= 10; }
print "@a\n";
my $n = 0;
for my $x (@a) { push @a, 5 if $x == 10; $n++; last if $n > 6; }
print "$n @a\n";
my $redo = 0;
for my $c ("a" .. "c") { print $c; if ($c eq "b" && !$redo++) { $c = "B"; redo; } next if $c eq "a"; print "!"; }
print "\n";
for ("aa" .. "ad") { print "$_ "; }
for ("x" .. "ab") { print "$_ "; }
print "\n";
for my $i (reverse 1 .. 3) { print $i; }
for my $i (-2 .. 1) { print $i; }
for my $i (2 .. 1) { print "never"; }
print "\n";
my @t = ([a => 0.3], [c => 0.6], [g => 1.0]);
my $buf = "";
for my $r (0.1, 0.5, 0.9, 0.35) {
  for my $pair (@t) {
    if ($r < $pair->[1]) { $buf .= $pair->[0]; last; }
  }
}
print "$buf\n";
for my $k (1 .. 3) { my $line = $k < 2 ? $k : 2; print substr("abcdef", $k, $line), "\n"; }
my $e = eval { for my $i (1 .. 3) { die "died at $i\n" if $i == 2; } 1 };
print $e ? "ok\n" : $@;
my @h;
for my $v (@h) { print "never\n"; }
for (1 .. 2) { for my $v (1 .. 2) { print "$_$v "; } }
print "\n";
for my $c (1, 2) { eval { $c = 3 }; print $@ ? "ro " : "rw "; }
print "\n";
--- stderr

EXECUTING...

--- stdout
10 20 30 40
5 10 20 30 40 5
abB!c!
aa ab ac ad x y z aa ab 
321-2-101
acgc
b
cd
de
died at 2
11 12 21 22 
ro ro 
