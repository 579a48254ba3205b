# Loop entries and loop control on their light paths: while loops, bare
# blocks and foreach loops entered and left, last/next/redo (labelled and
# not) from nested blocks, evals and subs, die out of a loop, local and
# per-pass `my` in the body, alarms in tight loops, and the same programs
# under -DH (no trace of its own here), which takes the general path.

=== last, next and redo in while loops, bare blocks and foreach loops, from nested blocks, with and without labels
--- code
my @out;
my $i = 0;
while ($i < 10) {
  $i++;
  next if $i == 2;
  { next if $i == 3; }
  if ($i == 4) { { push @out, "b4"; next; } }
  last if $i == 8;
  push @out, $i;
}
push @out, "i=$i";
my $r = 0;
my $j = 0;
while ($j < 3) {
  $j++;
  if ($j == 2 && $r++ < 2) { push @out, "redo"; redo }
  push @out, "j$j";
}
OUTER: while (1) {
  my $k = 0;
  INNER: while ($k < 5) {
    $k++;
    { if ($k == 2) { next INNER } }
    if ($k == 4) { { last OUTER } }
    push @out, "k$k";
  }
  push @out, "never";
}
my $n = 0;
for my $x (1 .. 5) { { if ($x == 2) { next } } { { last if $x == 4 } } $n += $x }
push @out, "n=$n";
my @list = (3, 1, 4, 1, 5);
my $found;
for my $v (@list) { if ($v > 3) { $found = $v; last } }
push @out, "found=$found";
print "@out\n";
--- stdout
1 3 b4 4 5 6 7 i=8 j1 redo j3 k1 k3 n=15 found=4

=== last, next and redo in while loops, bare blocks and foreach loops, from nested blocks, with and without labels (general path, -DH)
--- switches
-DH
--- code
my @out;
my $i = 0;
while ($i < 10) {
  $i++;
  next if $i == 2;
  { next if $i == 3; }
  if ($i == 4) { { push @out, "b4"; next; } }
  last if $i == 8;
  push @out, $i;
}
push @out, "i=$i";
my $r = 0;
my $j = 0;
while ($j < 3) {
  $j++;
  if ($j == 2 && $r++ < 2) { push @out, "redo"; redo }
  push @out, "j$j";
}
OUTER: while (1) {
  my $k = 0;
  INNER: while ($k < 5) {
    $k++;
    { if ($k == 2) { next INNER } }
    if ($k == 4) { { last OUTER } }
    push @out, "k$k";
  }
  push @out, "never";
}
my $n = 0;
for my $x (1 .. 5) { { if ($x == 2) { next } } { { last if $x == 4 } } $n += $x }
push @out, "n=$n";
my @list = (3, 1, 4, 1, 5);
my $found;
for my $v (@list) { if ($v > 3) { $found = $v; last } }
push @out, "found=$found";
print "@out\n";
--- stderr

EXECUTING...

--- stdout
1 3 b4 4 5 6 7 i=8 j1 redo j3 k1 k3 n=15 found=4

=== last and next out of a sub or an eval inside the loop warn and still leave or restart the loop
--- switches
-w
--- code
sub stop { last }
sub skip { if (1) { next } }
my $i = 0;
while ($i < 5) { $i++; print "i$i\n"; skip() if $i == 1; eval { last if $i == 2 }; print "after eval $i\n"; stop() if $i == 3; print "not 3\n" }
print "end $i\n";
my $c = 0;
W: while (1) { $c++; eval { if ($c < 3) { next W } }; last }
print "c=$c\n";
for my $x (1 .. 3) { sub { last }->() if $x == 2; print "x$x\n" }
--- stderr
Exiting subroutine via next at prog.tn line 2.
Exiting eval via last at prog.tn line 4.
Exiting eval via next at prog.tn line 7.
Exiting eval via next at prog.tn line 7.
Exiting subroutine via last at prog.tn line 9.
--- stdout
i1
i2
end 2
c=3
x1

=== last and next out of a sub or an eval inside the loop warn and still leave or restart the loop (general path, -DH)
--- switches
-w
-DH
--- code
sub stop { last }
sub skip { if (1) { next } }
my $i = 0;
while ($i < 5) { $i++; print "i$i\n"; skip() if $i == 1; eval { last if $i == 2 }; print "after eval $i\n"; stop() if $i == 3; print "not 3\n" }
print "end $i\n";
my $c = 0;
W: while (1) { $c++; eval { if ($c < 3) { next W } }; last }
print "c=$c\n";
for my $x (1 .. 3) { sub { last }->() if $x == 2; print "x$x\n" }
--- stderr

EXECUTING...

Exiting subroutine via next at prog.tn line 2.
Exiting eval via last at prog.tn line 4.
Exiting eval via next at prog.tn line 7.
Exiting eval via next at prog.tn line 7.
Exiting subroutine via last at prog.tn line 9.
--- stdout
i1
i2
end 2
c=3
x1

=== local in the body comes back each pass, per-pass my variables are fresh for closures, die leaves the loop, temporaries live through the loop
--- code
package T;
sub new { my ($c, $n) = @_; bless { n => $n }, $c }
sub DESTROY { print "free $_[0]{n}\n" }
package main;
$g = "g0";
sub show { print "g=$g\n" }
my $i = 0;
while ($i < 2) { local $g = "in$i"; show(); $i++ }
show();
for my $x (1, 2) { local $g = "for$x"; { local $g = "block$x"; last if $x == 2 } show() }
show();
my @subs;
my $k = 0;
while ($k < 3) { my $v = $k * 10; push @subs, sub { $v }; $k++ }
for my $x (1 .. 2) { my $w = "w$x"; push @subs, sub { $w } }
print join(",", map { $_->() } @subs), "\n";
my $r = eval { my $n = 0; while (1) { $n++; die "died at $n\n" if $n == 3 } };
print "r undef: $@";
my $y = "keep";
eval { for $y (1 .. 5) { die "in for $y\n" if $y == 2 } };
print "y=$y $@";
for my $x (T->new("a")->{n}, "b") { print "in $x\n" }
print "after\n";
{ my $o = T->new("block"); my $m = 0; while ($m < 1) { my $p = T->new("pass$m"); $m++ } print "loop done\n" }
print "end\n";
--- stdout
g=in0
g=in1
g=g0
g=for1
g=for2
g=g0
0,10,20,w1,w2
r undef: died at 3
y=keep in for 2
in a
in b
free a
after
free pass0
loop done
free block
end

=== local in the body comes back each pass, per-pass my variables are fresh for closures, die leaves the loop, temporaries live through the loop (general path, -DH)
--- switches
-DH
--- code
package T;
sub new { my ($c, $n) = @_; bless { n => $n }, $c }
sub DESTROY { print "free $_[0]{n}\n" }
package main;
$g = "g0";
sub show { print "g=$g\n" }
my $i = 0;
while ($i < 2) { local $g = "in$i"; show(); $i++ }
show();
for my $x (1, 2) { local $g = "for$x"; { local $g = "block$x"; last if $x == 2 } show() }
show();
my @subs;
my $k = 0;
while ($k < 3) { my $v = $k * 10; push @subs, sub { $v }; $k++ }
for my $x (1 .. 2) { my $w = "w$x"; push @subs, sub { $w } }
print join(",", map { $_->() } @subs), "\n";
my $r = eval { my $n = 0; while (1) { $n++; die "died at $n\n" if $n == 3 } };
print "r undef: $@";
my $y = "keep";
eval { for $y (1 .. 5) { die "in for $y\n" if $y == 2 } };
print "y=$y $@";
for my $x (T->new("a")->{n}, "b") { print "in $x\n" }
print "after\n";
{ my $o = T->new("block"); my $m = 0; while ($m < 1) { my $p = T->new("pass$m"); $m++ } print "loop done\n" }
print "end\n";
--- stderr

EXECUTING...

--- stdout
g=in0
g=in1
g=g0
g=for1
g=for2
g=g0
0,10,20,w1,w2
r undef: died at 3
y=keep in for 2
in a
in b
free a
after
free pass0
loop done
free block
end

=== while loops over tied values, pattern captures, input lines and continue blocks
--- code
package Counter;
sub TIESCALAR { my ($c, $n) = @_; bless { n => $n, f => 0 }, $c }
sub FETCH { my $s = shift; $s->{f}++; $s->{n} }
sub STORE { my ($s, $v) = @_; $s->{n} = $v }
package main;
tie my $t, 'Counter', 3;
my $seen = 0;
while ($t > 0) { my $z = $t; $t = $z - 1; $seen++ }
print "seen=$seen fetches=", tied($t)->{f}, "\n";
my $s = "a1b2c3";
my @d;
while ($s =~ /(\d)/g) { my $digit = $1; push @d, $digit; last if $1 == 2 }
print "@d\n";
my @lines;
while (my $line = <STDIN>) { chomp $line; next unless length $line; push @lines, "[$line]" }
print "@lines\n";
my ($a1, $b1) = (0, 5);
while ($a1 < $b1) { $a1++; $b1-- }
print "$a1 $b1\n";
my $u = 0;
while ($u < 3) { $u++ } continue { print "cont $u\n" }
my $str = "x";
while (length($str) < 4) { $str .= "y" }
print "$str\n";
--- stdin
one

two
--- stdout
seen=3 fetches=7
1 2
[one] [two]
3 2
cont 1
cont 2
cont 3
xyyy

=== while loops over tied values, pattern captures, input lines and continue blocks (general path, -DH)
--- switches
-DH
--- code
package Counter;
sub TIESCALAR { my ($c, $n) = @_; bless { n => $n, f => 0 }, $c }
sub FETCH { my $s = shift; $s->{f}++; $s->{n} }
sub STORE { my ($s, $v) = @_; $s->{n} = $v }
package main;
tie my $t, 'Counter', 3;
my $seen = 0;
while ($t > 0) { my $z = $t; $t = $z - 1; $seen++ }
print "seen=$seen fetches=", tied($t)->{f}, "\n";
my $s = "a1b2c3";
my @d;
while ($s =~ /(\d)/g) { my $digit = $1; push @d, $digit; last if $1 == 2 }
print "@d\n";
my @lines;
while (my $line = <STDIN>) { chomp $line; next unless length $line; push @lines, "[$line]" }
print "@lines\n";
my ($a1, $b1) = (0, 5);
while ($a1 < $b1) { $a1++; $b1-- }
print "$a1 $b1\n";
my $u = 0;
while ($u < 3) { $u++ } continue { print "cont $u\n" }
my $str = "x";
while (length($str) < 4) { $str .= "y" }
print "$str\n";
--- stdin
one

two
--- stderr

EXECUTING...

--- stdout
seen=3 fetches=7
1 2
[one] [two]
3 2
cont 1
cont 2
cont 3
xyyy

=== while loops, bare blocks and foreach loops left by last and next from nested blocks trace the same scopes and blocks under -Dl
--- switches
-Dl
--- code
my $i = 0;
while ($i < 2) { $i++; if ($i == 2) { last } }
for my $x (1, 2) { { next } }
W: while (1) { for (1) { if (1) { last W } } }
--- stderr re
(prog.tn:4)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 4 at peep:{{\d+}}
(prog.tn:3)	ENTER scope 5 at peep:{{\d+}}
(prog.tn:3)	ENTER scope 6 at peep:{{\d+}}
(prog.tn:3)	LEAVE scope 6 at peep:{{\d+}}
(prog.tn:3)	LEAVE scope 5 at peep:{{\d+}}
(prog.tn:4)	ENTER scope 5 at peep:{{\d+}}
(prog.tn:4)	ENTER scope 6 at peep:{{\d+}}
(prog.tn:4)	LEAVE scope 6 at peep:{{\d+}}
(prog.tn:4)	LEAVE scope 5 at peep:{{\d+}}
(prog.tn:4)	ENTER scope 5 at peep:{{\d+}}
(prog.tn:4)	LEAVE scope 5 at peep:{{\d+}}
(prog.tn:4)	LEAVE scope 4 at peep:{{\d+}}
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
(prog.tn:2)	ENTER scope 5 at pp_block.cpp:{{\d+}}
(prog.tn:2)	Entering block 2, type BLOCK
(prog.tn:2)	(Found loop #1)
(prog.tn:2)	Unwinding block 2, type BLOCK
(prog.tn:2)	Leaving block 1, type LOOP
(prog.tn:2)	LEAVE scope 4 at pp_loop_control.cpp:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at pp_loop_control.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	Entering block 1, type LOOP
(prog.tn:3)	ENTER scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	Entering block 2, type LOOP
(prog.tn:3)	(Found loop #2)
(prog.tn:3)	Leaving block 2, type LOOP
(prog.tn:3)	LEAVE scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	LEAVE scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	Entering block 2, type LOOP
(prog.tn:3)	(Found loop #2)
(prog.tn:3)	Leaving block 2, type LOOP
(prog.tn:3)	LEAVE scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	LEAVE scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	Leaving block 1, type LOOP
(prog.tn:3)	LEAVE scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:3)	LEAVE scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	Entering block 1, type LOOP
(prog.tn:4)	ENTER scope 5 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	ENTER scope 6 at pp_loop.cpp:{{\d+}}
(prog.tn:4)	Entering block 2, type LOOP
(prog.tn:4)	ENTER scope 7 at pp_block.cpp:{{\d+}}
(prog.tn:4)	Entering block 3, type BLOCK
(prog.tn:4)	(Skipping label #2 )
(prog.tn:4)	(Found label #1 W)
(prog.tn:4)	Unwinding block 3, type BLOCK
(prog.tn:4)	Unwinding block 2, type LOOP
(prog.tn:4)	Leaving block 1, type LOOP
(prog.tn:4)	LEAVE scope 4 at pp_loop_control.cpp:{{\d+}}
(prog.tn:4)	LEAVE scope 3 at pp_loop_control.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}

=== the ops of those loops under -Dt, each traced on its own
--- switches
-Dt
--- code
my $i = 0;
while ($i < 2) { $i++; if ($i == 2) { last } }
for my $x (1, 2) { { next } }
W: while (1) { for (1) { if (1) { last W } } }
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
(prog.tn:2)	padsv
(prog.tn:2)	preinc
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	const(IV(2))
(prog.tn:2)	eq
(prog.tn:2)	and
(prog.tn:2)	unstack
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	const(IV(2))
(prog.tn:2)	lt
(prog.tn:2)	and
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	preinc
(prog.tn:2)	nextstate
(prog.tn:2)	padsv
(prog.tn:2)	const(IV(2))
(prog.tn:2)	eq
(prog.tn:2)	and
(prog.tn:2)	enter
(prog.tn:2)	nextstate
(prog.tn:2)	last
(prog.tn:2)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	const(IV(1))
(prog.tn:3)	const(IV(2))
(prog.tn:3)	enteriter
(prog.tn:3)	iter
(prog.tn:3)	and
(prog.tn:3)	nextstate
(prog.tn:3)	enterloop
(prog.tn:3)	nextstate
(prog.tn:3)	next
(prog.tn:3)	leaveloop
(prog.tn:3)	unstack
(prog.tn:3)	nextstate
(prog.tn:3)	iter
(prog.tn:3)	and
(prog.tn:3)	nextstate
(prog.tn:3)	enterloop
(prog.tn:3)	nextstate
(prog.tn:3)	next
(prog.tn:3)	leaveloop
(prog.tn:3)	unstack
(prog.tn:3)	nextstate
(prog.tn:3)	iter
(prog.tn:3)	and
(prog.tn:3)	leaveloop
(prog.tn:3)	nextstate
(prog.tn:4)	enterloop
(prog.tn:4)	nextstate
(prog.tn:4)	pushmark
(prog.tn:4)	const(IV(1))
(prog.tn:4)	gv(main::_)
(prog.tn:4)	enteriter
(prog.tn:4)	iter
(prog.tn:4)	and
(prog.tn:4)	nextstate
(prog.tn:4)	enter
(prog.tn:4)	nextstate
(prog.tn:4)	last
(prog.tn:4)	leave

=== an alarm lands inside a tight while loop: its handler dies out of the loop, or runs and the loop goes on
--- code
$SIG{ALRM} = sub { die "alarm\n" };
my $n = 0;
my $ok = eval { alarm 1; my ($i, $j) = (0, 1); while ($i < $j) { $n++; { last if $n < 0 } } 1 };
alarm 0;
print $ok ? "finished\n" : "caught $@";
print $n > 0 ? "ran\n" : "did not run\n";
my $d = 0;
my $hits = 0;
$SIG{ALRM} = sub { $hits++ };
alarm 1;
while ($hits == 0) { $d++ }
print "handler ran $hits\n";
--- stdout
caught alarm
ran
handler ran 1

=== an alarm lands inside a tight while loop: its handler dies out of the loop, or runs and the loop goes on (general path, -DH)
--- switches
-DH
--- code
$SIG{ALRM} = sub { die "alarm\n" };
my $n = 0;
my $ok = eval { alarm 1; my ($i, $j) = (0, 1); while ($i < $j) { $n++; { last if $n < 0 } } 1 };
alarm 0;
print $ok ? "finished\n" : "caught $@";
print $n > 0 ? "ran\n" : "did not run\n";
my $d = 0;
my $hits = 0;
$SIG{ALRM} = sub { $hits++ };
alarm 1;
while ($hits == 0) { $d++ }
print "handler ran $hits\n";
--- stderr

EXECUTING...

--- stdout
caught alarm
ran
handler ran 1

=== goto out of and into loops, return from a loop in a sub, loops in sort blocks and recursion, closures with next and redo
--- code
$g = 1;
sub f { my $n = shift; while (1) { local $g = "f$n"; return $g if $n > 0; last } "none" }
my $i = 0;
while (1) { local $g = 2; $i++; goto OUT if $i > 1; }
OUT: print "g=$g i=$i\n";
for my $x (1 .. 2) { local $g = "x$x"; goto OUT2 }
OUT2: print "g=$g\n";
print f(1), " g=$g\n";
print f(0), " g=$g\n";
my @sorted = sort { my $r; for my $k (1) { $r = $a <=> $b } my $n = 0; while ($n < 1) { $n++; last if $r } $r } (3, 1, 2);
print "@sorted\n";
sub depth { my $d = shift; my $s = 0; for my $x (1 .. 2) { my $y = $x; $s += $d > 0 ? depth($d - 1) : $y } $s }
print depth(3), "\n";
my $j = 0;
goto INSIDE;
while ($j < 3) { print "no\n"; INSIDE: $j++; print "j$j\n"; }
my @c;
for my $v (1 .. 3) { my $w = $v; push @c, sub { $w . $v }; next if $v == 2; $w .= "!" }
print join(" ", map { $_->() } @c), "\n";
my $k = 0;
while ($k < 3) { $k++; my $m = $k; push @c, sub { $m }; redo if $k == 1 }
print join(" ", map { $_->() } @c[3 .. $#c]), "\n";
--- stdout
g=1 i=2
g=1
f1 g=1
none g=1
1 2 3
24
j1
no
j2
no
j3
1!1 22 3!3
1 2 3

=== goto out of and into loops, return from a loop in a sub, loops in sort blocks and recursion, closures with next and redo (general path, -DH)
--- switches
-DH
--- code
$g = 1;
sub f { my $n = shift; while (1) { local $g = "f$n"; return $g if $n > 0; last } "none" }
my $i = 0;
while (1) { local $g = 2; $i++; goto OUT if $i > 1; }
OUT: print "g=$g i=$i\n";
for my $x (1 .. 2) { local $g = "x$x"; goto OUT2 }
OUT2: print "g=$g\n";
print f(1), " g=$g\n";
print f(0), " g=$g\n";
my @sorted = sort { my $r; for my $k (1) { $r = $a <=> $b } my $n = 0; while ($n < 1) { $n++; last if $r } $r } (3, 1, 2);
print "@sorted\n";
sub depth { my $d = shift; my $s = 0; for my $x (1 .. 2) { my $y = $x; $s += $d > 0 ? depth($d - 1) : $y } $s }
print depth(3), "\n";
my $j = 0;
goto INSIDE;
while ($j < 3) { print "no\n"; INSIDE: $j++; print "j$j\n"; }
my @c;
for my $v (1 .. 3) { my $w = $v; push @c, sub { $w . $v }; next if $v == 2; $w .= "!" }
print join(" ", map { $_->() } @c), "\n";
my $k = 0;
while ($k < 3) { $k++; my $m = $k; push @c, sub { $m }; redo if $k == 1 }
print join(" ", map { $_->() } @c[3 .. $#c]), "\n";
--- stderr

EXECUTING...

--- stdout
g=1 i=2
g=1
f1 g=1
none g=1
1 2 3
24
j1
no
j2
no
j3
1!1 22 3!3
1 2 3

=== sort, grep and map blocks holding a loop that only last leaves compile and run
--- code
my @m = map { while (1) { last } $_ * 2 } 1, 2;
print "@m\n";
my @g = grep { my $n = 0; until (0) { last if ++$n > $_ } $n == 3 } 1, 2, 3;
print "@g\n";
my @s = sort { for (;;) { last } $b <=> $a } 1, 3, 2;
print "@s\n";
my @t = sort { while (1) { last } $a <=> $b } 3, 1, 2;
print "@t\n";
my @d = map { do { while (1) { last } }; $_ + 1 } 1, 2;
print "@d\n";
--- stdout
2 4
2
3 2 1
1 2 3
2 3

=== sort, grep and map blocks holding a loop that only last leaves compile and run (general path, -DH)
--- switches
-DH
--- code
my @m = map { while (1) { last } $_ * 2 } 1, 2;
print "@m\n";
my @g = grep { my $n = 0; until (0) { last if ++$n > $_ } $n == 3 } 1, 2, 3;
print "@g\n";
my @s = sort { for (;;) { last } $b <=> $a } 1, 3, 2;
print "@s\n";
my @t = sort { while (1) { last } $a <=> $b } 3, 1, 2;
print "@t\n";
my @d = map { do { while (1) { last } }; $_ + 1 } 1, 2;
print "@d\n";
--- stderr

EXECUTING...

--- stdout
2 4
2
3 2 1
1 2 3
2 3
