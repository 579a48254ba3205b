# Per-pass `my` clears and light loop entry and exit: scalars, strings
# with an offset, references and objects declared in a loop body and
# cleared at the end of each pass; closures and references that keep a
# pass's value; DESTROY at pass end; local in the body; die out of a loop
# caught outside; labelled next, last and redo; tied and captured values;
# arrays and hashes declared per pass;
# array copies into per-pass arrays; last out of foreach loops. Each program also runs under -DH,
# which takes the general path, and must give the same output.

=== per-pass scalars are fresh, closures and references keep theirs, objects go at pass end, local comes back
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
my @out;
# per-pass scalars are fresh: undef at their declaration, closures keep their own
my @subs;
my $i = 0;
while ($i < 3) {
  my $x;
  push @out, defined $x ? "def" : "undef";
  $x = "s$i" x 3;
  my $n = $i * 2;
  my $f = 1.5 + $i;
  push @subs, sub { "$x/$n/$f" } if $i != 1;
  $i++;
}
push @out, map { $_->() } @subs;
# a reference kept past the pass
my @refs;
for (my $j = 0; $j < 3; $j++) {
  my $v = $j + 10;
  my $w = "w$j";
  push @refs, \$v if $j % 2 == 0;
}
push @out, join ",", map { $$_ } @refs;
# strings with an offset, references and numbers held only by the pad
my $k = 0;
while ($k < 3) {
  my $s = "abcdefgh$k";
  $s =~ s/^abc//;
  my $t = substr($s, 2);
  my $r = [$k];
  my $u = $k + 0.25;
  push @out, "$s:$t:$$r[0]:$u";
  $k++;
}
# objects held in a my are destroyed at the end of each pass
my $m = 0;
while ($m < 2) {
  my $o = Obj->new($m);
  print "pass $m\n";
  $m++;
}
print "after objects\n";
# local in the loop body comes back each pass
$g = "outer";
my $p = 0;
while ($p < 2) {
  local $g = "inner$p";
  push @out, $g;
  $p++;
}
push @out, $g;
print "@out\n";
--- stdout
pass 0
destroy 0
pass 1
destroy 1
after objects
undef undef undef s0s0s0/0/1.5 s2s2s2/4/3.5 10,12 defgh0:fgh0:0:0.25 defgh1:fgh1:1:1.25 defgh2:fgh2:2:2.25 inner0 inner1 outer

=== per-pass scalars are fresh, closures and references keep theirs, objects go at pass end, local comes back (general path, -DH)
--- switches
-DH
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
my @out;
# per-pass scalars are fresh: undef at their declaration, closures keep their own
my @subs;
my $i = 0;
while ($i < 3) {
  my $x;
  push @out, defined $x ? "def" : "undef";
  $x = "s$i" x 3;
  my $n = $i * 2;
  my $f = 1.5 + $i;
  push @subs, sub { "$x/$n/$f" } if $i != 1;
  $i++;
}
push @out, map { $_->() } @subs;
# a reference kept past the pass
my @refs;
for (my $j = 0; $j < 3; $j++) {
  my $v = $j + 10;
  my $w = "w$j";
  push @refs, \$v if $j % 2 == 0;
}
push @out, join ",", map { $$_ } @refs;
# strings with an offset, references and numbers held only by the pad
my $k = 0;
while ($k < 3) {
  my $s = "abcdefgh$k";
  $s =~ s/^abc//;
  my $t = substr($s, 2);
  my $r = [$k];
  my $u = $k + 0.25;
  push @out, "$s:$t:$$r[0]:$u";
  $k++;
}
# objects held in a my are destroyed at the end of each pass
my $m = 0;
while ($m < 2) {
  my $o = Obj->new($m);
  print "pass $m\n";
  $m++;
}
print "after objects\n";
# local in the loop body comes back each pass
$g = "outer";
my $p = 0;
while ($p < 2) {
  local $g = "inner$p";
  push @out, $g;
  $p++;
}
push @out, $g;
print "@out\n";
--- stderr

EXECUTING...

--- stdout
pass 0
destroy 0
pass 1
destroy 1
after objects
undef undef undef s0s0s0/0/1.5 s2s2s2/4/3.5 10,12 defgh0:fgh0:0:0.25 defgh1:fgh1:1:1.25 defgh2:fgh2:2:2.25 inner0 inner1 outer

=== die out of a loop body, labelled loop control, tied and captured values, arrays and hashes per pass
--- code
package Counter;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v, n => 0 }, $c }
sub FETCH { my $s = shift; $s->{n}++; return $s->{v} }
sub STORE { my ($s, $v) = @_; $s->{v} = $v }
sub DESTROY { print "untie $_[0]{v}\n" }
package main;
my @out;
# die out of a loop body, caught outside: the pass's lexicals are cleared
for my $try (1 .. 2) {
  my $e = eval {
    my $a = 0;
    while (1) {
      my $x = "x$a";
      my $y = $a * 3;
      die "stop $x $y\n" if $a == 2;
      $a++;
    }
    1;
  };
  push @out, $e ? "lived" : "died: $@";
}
chomp @out;
# next, last and redo with labels leave the inner passes' lexicals clear
my $redo = 0;
OUTER: for (my $i = 0; $i < 4; $i++) {
  my $seen;
  INNER: while (1) {
    my $z;
    push @out, "z" . (defined $z ? "def" : "undef") . (defined $seen ? "S" : "s");
    $z = $i;
    $seen = 1;
    next OUTER if $i == 0;
    if ($i == 1 && $redo++ < 1) { redo INNER }
    last OUTER if $i == 3;
    last INNER;
  }
  push @out, "i$i";
}
# a tied my, a capture and a number read as a string in each pass
my $t = 0;
while ($t < 2) {
  tie my $v, 'Counter', "v$t";
  my $c = "$v$v";
  "abc$t" =~ /(c\d)/;
  my $cap = $1;
  my $num = 7;
  my $str = "$num";
  push @out, "$c:$cap:$str:" . tied($v)->{n};
  untie $v;
  $t++;
}
# arrays and hashes declared per pass, copied and filled
my @p = (1, 2, 3);
my $q = 0;
my @keep;
while ($q < 3) {
  my @a = @p;
  my %h = (k => $q);
  my @b;
  push @out, scalar(@a) . "/" . scalar(@b) . "/" . "k$h{k}";
  push @a, $q;
  push @b, $q;
  push @keep, \@a if $q == 1;
  $p[0] += 10;
  $q++;
}
push @out, "kept @{$keep[0]}";
# a while loop as the last statement of a sub called in list context
sub f { my $n = 0; while ($n < 3) { my $w = $n; $n++ } }
my @r = f();
push @out, "f=" . scalar(@r);
print join("|", @out), "\n";
--- stdout
untie v0
untie v1
died: stop x2 6|died: stop x2 6|zundefs|zundefs|zundefS|i1|zundefs|i2|zundefs|v0v0:c0:7:2|v1v1:c1:7:2|3/0/k0|3/0/k1|3/0/k2|kept 11 2 3 1|f=1

=== die out of a loop body, labelled loop control, tied and captured values, arrays and hashes per pass (general path, -DH)
--- switches
-DH
--- code
package Counter;
sub TIESCALAR { my ($c, $v) = @_; return bless { v => $v, n => 0 }, $c }
sub FETCH { my $s = shift; $s->{n}++; return $s->{v} }
sub STORE { my ($s, $v) = @_; $s->{v} = $v }
sub DESTROY { print "untie $_[0]{v}\n" }
package main;
my @out;
# die out of a loop body, caught outside: the pass's lexicals are cleared
for my $try (1 .. 2) {
  my $e = eval {
    my $a = 0;
    while (1) {
      my $x = "x$a";
      my $y = $a * 3;
      die "stop $x $y\n" if $a == 2;
      $a++;
    }
    1;
  };
  push @out, $e ? "lived" : "died: $@";
}
chomp @out;
# next, last and redo with labels leave the inner passes' lexicals clear
my $redo = 0;
OUTER: for (my $i = 0; $i < 4; $i++) {
  my $seen;
  INNER: while (1) {
    my $z;
    push @out, "z" . (defined $z ? "def" : "undef") . (defined $seen ? "S" : "s");
    $z = $i;
    $seen = 1;
    next OUTER if $i == 0;
    if ($i == 1 && $redo++ < 1) { redo INNER }
    last OUTER if $i == 3;
    last INNER;
  }
  push @out, "i$i";
}
# a tied my, a capture and a number read as a string in each pass
my $t = 0;
while ($t < 2) {
  tie my $v, 'Counter', "v$t";
  my $c = "$v$v";
  "abc$t" =~ /(c\d)/;
  my $cap = $1;
  my $num = 7;
  my $str = "$num";
  push @out, "$c:$cap:$str:" . tied($v)->{n};
  untie $v;
  $t++;
}
# arrays and hashes declared per pass, copied and filled
my @p = (1, 2, 3);
my $q = 0;
my @keep;
while ($q < 3) {
  my @a = @p;
  my %h = (k => $q);
  my @b;
  push @out, scalar(@a) . "/" . scalar(@b) . "/" . "k$h{k}";
  push @a, $q;
  push @b, $q;
  push @keep, \@a if $q == 1;
  $p[0] += 10;
  $q++;
}
push @out, "kept @{$keep[0]}";
# a while loop as the last statement of a sub called in list context
sub f { my $n = 0; while ($n < 3) { my $w = $n; $n++ } }
my @r = f();
push @out, "f=" . scalar(@r);
print join("|", @out), "\n";
--- stderr

EXECUTING...

--- stdout
untie v0
untie v1
died: stop x2 6|died: stop x2 6|zundefs|zundefs|zundefS|i1|zundefs|i2|zundefs|v0v0:c0:7:2|v1v1:c1:7:2|3/0/k0|3/0/k1|3/0/k2|kept 11 2 3 1|f=1

=== copies into per-pass arrays: integer runs, mixed values, long copies, tied and captured sources
--- code
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { $_[0][$_[1]] }
sub FETCHSIZE { scalar @{$_[0]} }
sub STORE { $_[0][$_[1]] = $_[2] }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
sub CLEAR { @{$_[0]} = () }
sub EXTEND {}
package main;
my @out;
# copies of integer arrays into a per-pass array, kept or not past the pass
my @p = (0 .. 6);
my @kept;
my $n = 0;
while ($n < 4) {
  my @q = @p;
  push @out, join("", @q) . "/" . scalar(@q);
  $q[0] = "x";
  push @kept, \@q if $n == 2;
  @p[0, 1] = @p[1, 0];
  $n++;
}
push @out, "kept @{$kept[0]}";
# integers then other values: strings, numbers, references, undef, negatives
my @m = (1, -2, 3, "s", 2.5, [7], undef, 9);
for (my $i = 0; $i < 2; $i++) {
  my @c = @m;
  push @out, join(",", map { defined $_ ? (ref $_ ? "r$$_[0]" : $_) : "u" } @c);
  $c[5][0]++;
}
push @out, "shared $m[5][0]";
# a long copy, a copy over a longer and a shorter array, the copy changed afterwards
my @long = (1 .. 3000);
my $sum = 0;
for my $round (1 .. 2) {
  my @l = @long;
  $sum += $_ for @l;
  $l[$_] += 1 for 0 .. 9;
}
push @out, "sum $sum $long[0]";
my @t = (5, 6, 7, 8, 9);
my @s = (1, 2);
@t = @s;
push @out, "t @t";
@s = (1 .. 4);
my @u = ("a");
@u = @s;
push @out, "u @u";
# a tied source and a capture among the values
tie my @tied, 'TA', 4, 5, 6;
my $k = 0;
while ($k < 2) {
  my @w = @tied;
  "z$k" =~ /(\d)/;
  my @v = (1, $1);
  push @out, "@w|@v";
  $k++;
}
print join(" ", @out), "\n";
--- stdout
0123456/7 1023456/7 0123456/7 1023456/7 kept x 1 2 3 4 5 6 1,-2,3,s,2.5,r7,u,9 1,-2,3,s,2.5,r8,u,9 shared 9 sum 9003000 1 t 1 2 u 1 2 3 4 4 5 6|1 0 4 5 6|1 1

=== copies into per-pass arrays: integer runs, mixed values, long copies, tied and captured sources (general path, -DH)
--- switches
-DH
--- code
package TA;
sub TIEARRAY { my ($c, @v) = @_; return bless [@v], $c }
sub FETCH { $_[0][$_[1]] }
sub FETCHSIZE { scalar @{$_[0]} }
sub STORE { $_[0][$_[1]] = $_[2] }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
sub CLEAR { @{$_[0]} = () }
sub EXTEND {}
package main;
my @out;
# copies of integer arrays into a per-pass array, kept or not past the pass
my @p = (0 .. 6);
my @kept;
my $n = 0;
while ($n < 4) {
  my @q = @p;
  push @out, join("", @q) . "/" . scalar(@q);
  $q[0] = "x";
  push @kept, \@q if $n == 2;
  @p[0, 1] = @p[1, 0];
  $n++;
}
push @out, "kept @{$kept[0]}";
# integers then other values: strings, numbers, references, undef, negatives
my @m = (1, -2, 3, "s", 2.5, [7], undef, 9);
for (my $i = 0; $i < 2; $i++) {
  my @c = @m;
  push @out, join(",", map { defined $_ ? (ref $_ ? "r$$_[0]" : $_) : "u" } @c);
  $c[5][0]++;
}
push @out, "shared $m[5][0]";
# a long copy, a copy over a longer and a shorter array, the copy changed afterwards
my @long = (1 .. 3000);
my $sum = 0;
for my $round (1 .. 2) {
  my @l = @long;
  $sum += $_ for @l;
  $l[$_] += 1 for 0 .. 9;
}
push @out, "sum $sum $long[0]";
my @t = (5, 6, 7, 8, 9);
my @s = (1, 2);
@t = @s;
push @out, "t @t";
@s = (1 .. 4);
my @u = ("a");
@u = @s;
push @out, "u @u";
# a tied source and a capture among the values
tie my @tied, 'TA', 4, 5, 6;
my $k = 0;
while ($k < 2) {
  my @w = @tied;
  "z$k" =~ /(\d)/;
  my @v = (1, $1);
  push @out, "@w|@v";
  $k++;
}
print join(" ", @out), "\n";
--- stderr

EXECUTING...

--- stdout
0123456/7 1023456/7 0123456/7 1023456/7 kept x 1 2 3 4 5 6 1,-2,3,s,2.5,r7,u,9 1,-2,3,s,2.5,r8,u,9 shared 9 sum 9003000 1 t 1 2 u 1 2 3 4 4 5 6|1 0 4 5 6|1 1

=== last out of foreach loops from blocks: the variable back, arrays kept or freed, objects destroyed in order
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
my @out;
# last out of a foreach over an array from inside an if block: the
# variable comes back, the array keeps its elements
my @a = (3, 5, 7, 9);
my $x = "before";
for my $x (@a) {
  if ($x > 4) { push @out, "hit $x"; last }
}
push @out, "x=$x a=@a";
# the loop holds the only count on the array: it goes at last
for my $o (@{[Obj->new(1), Obj->new(2)]}) {
  if ($o->{n} == 1) { print "last at 1\n"; last }
}
print "after anon\n";
# the current element is the only count left once the array is cleared
my @b = (Obj->new(3), Obj->new(4));
for my $e (@b) {
  @b = ();
  print "cleared\n";
  if (1) { last }
}
print "after cleared\n";
# a string range, a numeric range and a list, left by last from a block
for my $s ("aa" .. "ad") { if ($s eq "ac") { push @out, "s=$s"; last } }
for my $i (1 .. 10) { { if ($i == 3) { push @out, "i=$i"; last } } }
for my $v (1, 2, 3) { if ($v == 2) { push @out, "v=$v"; last } }
# nested foreach loops, last from the inner one, then from the outer one with a label
OUTER: for my $p (@a) {
  for my $q (@a) {
    if ($q > $p) { push @out, "$p<$q"; last }
  }
  if ($p == 7) { last OUTER }
}
print "@out\n";
--- stdout
last at 1
destroy 2
destroy 1
after anon
destroy 4
cleared
destroy 3
after cleared
hit 5 x=before a=3 5 7 9 s=ac i=3 v=2 3<5 5<7 7<9

=== last out of foreach loops from blocks: the variable back, arrays kept or freed, objects destroyed in order (general path, -DH)
--- switches
-DH
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
my @out;
# last out of a foreach over an array from inside an if block: the
# variable comes back, the array keeps its elements
my @a = (3, 5, 7, 9);
my $x = "before";
for my $x (@a) {
  if ($x > 4) { push @out, "hit $x"; last }
}
push @out, "x=$x a=@a";
# the loop holds the only count on the array: it goes at last
for my $o (@{[Obj->new(1), Obj->new(2)]}) {
  if ($o->{n} == 1) { print "last at 1\n"; last }
}
print "after anon\n";
# the current element is the only count left once the array is cleared
my @b = (Obj->new(3), Obj->new(4));
for my $e (@b) {
  @b = ();
  print "cleared\n";
  if (1) { last }
}
print "after cleared\n";
# a string range, a numeric range and a list, left by last from a block
for my $s ("aa" .. "ad") { if ($s eq "ac") { push @out, "s=$s"; last } }
for my $i (1 .. 10) { { if ($i == 3) { push @out, "i=$i"; last } } }
for my $v (1, 2, 3) { if ($v == 2) { push @out, "v=$v"; last } }
# nested foreach loops, last from the inner one, then from the outer one with a label
OUTER: for my $p (@a) {
  for my $q (@a) {
    if ($q > $p) { push @out, "$p<$q"; last }
  }
  if ($p == 7) { last OUTER }
}
print "@out\n";
--- stderr

EXECUTING...

--- stdout
last at 1
destroy 2
destroy 1
after anon
destroy 4
cleared
destroy 3
after cleared
hit 5 x=before a=3 5 7 9 s=ac i=3 v=2 3<5 5<7 7<9
