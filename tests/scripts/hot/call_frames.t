# Light call frames: the entry pushed and the exit popped in one step,
# list-want and scalar-want returns, the bound lexicals cleared on the way
# out (each program also runs under -Du, which takes the general path).

=== caller's fields and want, results shaped at the end of the body and by return with an object dying in the sub, die through a call, local, $_[0], deep recursion, closures over bound lexicals, goto &sub, @DB::args
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { my ($s) = @_; print "destroy $s->{n} depth ", do { my @c = caller(1); defined $c[3] ? $c[3] : "none" }, "\n" }
package main;
sub where { my @c = caller(1); return "$c[3] $c[4] " . (defined $c[5] ? ($c[5] ? "list" : "scalar") : "void") }
sub f5 { my ($a, $b) = @_; my @c = caller(0); return join(",", @c[0..4]) . " " . where() }
my $s = f5(1, 2); print "$s\n";
my @l = f5(1, 2); print "@l\n";
sub ctx { my ($x) = @_; return wantarray ? "list" : defined wantarray ? "scalar" : "void" }
my $c1 = ctx(1); my @c2 = ctx(1); print "$c1 $c2[0]\n";
sub ends_obj { my ($n) = @_; my $o = Obj->new($n); $n * 2 }
my $r = ends_obj(3); print "r=$r\n";
sub ret_obj { my ($n) = @_; my $o = Obj->new($n); return $n * 2 }
$r = ret_obj(4); print "r=$r\n";
sub dier { my ($n) = @_; my $o = Obj->new($n); die "boom $n\n" if $n > 0; return 1 }
eval { my $v = dier(5); print "not here\n" }; print "caught: $@";
$g = "outer";
sub loc { my ($v) = @_; local $g = $v; return inner() }
sub inner { return $g }
print loc("inner"), " $g\n";
sub alias { my ($x) = @_; $_[0] = $x + 1; return $x }
my $q = 5; my $old = alias($q); print "$old $q\n";
sub rec { my ($n) = @_; return $n <= 0 ? 0 : 1 + rec($n - 1) }
{ my @w; local $^W = 1; local $SIG{__WARN__} = sub { push @w, $_[0] }; print rec(150), "\n"; print scalar(@w), " ", $w[0] =~ /^Deep recursion on subroutine "main::rec"/ ? "deep" : "none", "\n"; }
sub mk { my ($a, $b) = @_; return sub { $a + $b } }
my $f1 = mk(1, 2); my $f2 = mk(10, 20); print $f1->(), " ", $f2->(), "\n";
sub g2 { my ($a, $b) = @_; goto &g3 }
sub g3 { return "g3 got @_" }
print g2(7, 8), "\n";
package DB; sub args_of { my @c = caller(1); return join(" ", @DB::args) } package main;
sub peek { my ($a, $b) = @_; return DB::args_of() }
sub peek_in { return shift } 
print peek(3, "x"), "\n";
sub outer_peek { my ($a, $b) = @_; return peek_in(DB::args_of()) }
print outer_peek(4, "y"), "\n";
--- stdout
main,prog.tn,7,main::f5,1 main::f5 1 scalar
main,prog.tn,8,main::f5,1 main::f5 1 list
scalar list
destroy 3 depth (eval)
r=6
destroy 4 depth (eval)
r=8
destroy 5 depth (eval)
caught: boom 5
inner outer
5 6
150
1 deep
3 30
g3 got 7 8
3 x
4 y

=== caller's fields and want, results shaped at the end of the body and by return with an object dying in the sub, die through a call, local, $_[0], deep recursion, closures over bound lexicals, goto &sub, @DB::args (general path)
--- switches
-Du
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { my ($s) = @_; print "destroy $s->{n} depth ", do { my @c = caller(1); defined $c[3] ? $c[3] : "none" }, "\n" }
package main;
sub where { my @c = caller(1); return "$c[3] $c[4] " . (defined $c[5] ? ($c[5] ? "list" : "scalar") : "void") }
sub f5 { my ($a, $b) = @_; my @c = caller(0); return join(",", @c[0..4]) . " " . where() }
my $s = f5(1, 2); print "$s\n";
my @l = f5(1, 2); print "@l\n";
sub ctx { my ($x) = @_; return wantarray ? "list" : defined wantarray ? "scalar" : "void" }
my $c1 = ctx(1); my @c2 = ctx(1); print "$c1 $c2[0]\n";
sub ends_obj { my ($n) = @_; my $o = Obj->new($n); $n * 2 }
my $r = ends_obj(3); print "r=$r\n";
sub ret_obj { my ($n) = @_; my $o = Obj->new($n); return $n * 2 }
$r = ret_obj(4); print "r=$r\n";
sub dier { my ($n) = @_; my $o = Obj->new($n); die "boom $n\n" if $n > 0; return 1 }
eval { my $v = dier(5); print "not here\n" }; print "caught: $@";
$g = "outer";
sub loc { my ($v) = @_; local $g = $v; return inner() }
sub inner { return $g }
print loc("inner"), " $g\n";
sub alias { my ($x) = @_; $_[0] = $x + 1; return $x }
my $q = 5; my $old = alias($q); print "$old $q\n";
sub rec { my ($n) = @_; return $n <= 0 ? 0 : 1 + rec($n - 1) }
{ my @w; local $^W = 1; local $SIG{__WARN__} = sub { push @w, $_[0] }; print rec(150), "\n"; print scalar(@w), " ", $w[0] =~ /^Deep recursion on subroutine "main::rec"/ ? "deep" : "none", "\n"; }
sub mk { my ($a, $b) = @_; return sub { $a + $b } }
my $f1 = mk(1, 2); my $f2 = mk(10, 20); print $f1->(), " ", $f2->(), "\n";
sub g2 { my ($a, $b) = @_; goto &g3 }
sub g3 { return "g3 got @_" }
print g2(7, 8), "\n";
package DB; sub args_of { my @c = caller(1); return join(" ", @DB::args) } package main;
sub peek { my ($a, $b) = @_; return DB::args_of() }
sub peek_in { return shift } 
print peek(3, "x"), "\n";
sub outer_peek { my ($a, $b) = @_; return peek_in(DB::args_of()) }
print outer_peek(4, "y"), "\n";
--- stderr

EXECUTING...

--- stdout
main,prog.tn,7,main::f5,1 main::f5 1 scalar
main,prog.tn,8,main::f5,1 main::f5 1 list
scalar list
destroy 3 depth (eval)
r=6
destroy 4 depth (eval)
r=8
destroy 5 depth (eval)
caught: boom 5
inner outer
5 6
150
1 deep
3 30
g3 got 7 8
3 x
4 y

=== bound references cleared (shared and sole referents, DESTROY order), list-want returns of one value, several, lexicals, constants and nothing, recursion building and walking trees, last out of a sub, calls in sort blocks, tied arguments, wantarray
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub first_of { my ($r) = @_; return $r->[0] }
my $keep = [5, 6];
print first_of($keep), " ", first_of($keep), " ", scalar(@$keep), "\n";
print first_of([7, 8]), "\n";
sub hold { my ($o) = @_; return ref $o }
print hold(Obj->new("temp")), "\n";
print "after temp\n";
my $o = Obj->new("kept");
print hold($o), "\n";
print "still kept\n";
undef $o;
sub two_refs { my ($p, $q) = @_; return $$p + $$q }
my ($x, $y) = (2, 3);
print two_refs(\$x, \$y), " ", two_refs(\$x, \(4)), "\n";
sub pair { my ($a, $b) = @_; return ($b, $a) }
sub one { my ($a) = @_; return [$a, $a] }
sub lex { my ($a) = @_; return $a }
sub con { return 7 }
sub nothing { return }
my @p = pair(1, 2); my @q = (one(3), one(4)); my @r = (lex(5), con(), nothing(), lex("s"));
print "@p ", scalar(@q), " @{$q[0]} @{$q[1]} @r\n";
my @t = map { lex($_) } 1 .. 3; $t[0] = 9; print "@t\n";
my ($m, $n) = pair("a", "b"); print "$m$n\n";
sub tree { my ($d) = @_; return [undef, undef] unless $d; $d--; return [tree($d), tree($d)] }
sub count { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + count($t->[0]) + count($t->[1]) }
print count(tree(4)), "\n";
sub last_out { my ($v) = @_; last if $v; return "no" }
{ local $SIG{__WARN__} = sub { print "warn: $_[0]" }; for my $i (1, 2) { print "loop $i\n"; last_out($i) } print "after loop\n"; }
my @s = sort { lex($a) <=> lex($b) } 3, 1, 2; print "@s\n";
sub byval { my ($a, $b) = @_; return $a <=> $b }
@s = sort { byval($b, $a) } 3, 1, 2; print "@s\n";
package Tie; sub TIESCALAR { my $v = $_[1]; return bless \$v } sub FETCH { print "fetch\n"; ${$_[0]} } sub STORE { ${$_[0]} = $_[1] }
package main;
tie my $tv, 'Tie', 41;
print lex($tv) + 1, "\n";
sub setarg { my ($v) = @_; $_[0] = $v * 2; return $v }
print setarg($tv), " ", (tied $tv) ? ${tied $tv} : "?", "\n";
my $nest = sub { my ($k) = @_; return sub { return $k * 10 } };
my @subs = map { $nest->($_) } 1 .. 3; print join(",", map { $_->() } @subs), "\n";
sub ctx { my ($x) = @_; return wantarray ? "list" : defined wantarray ? "scalar" : "void" }
sub report { my ($x) = @_; print ctx($x), "\n"; return }
report(1); my @w = (ctx(1)); my $w = ctx(1); print "$w[0] $w\n";
--- stdout
5 5 2
7
Obj
destroy temp
after temp
Obj
still kept
destroy kept
5 6
2 1 2 3 3 4 4 5 7 s
9 2 3
ba
31
loop 1
after loop
1 2 3
3 2 1
fetch
42
fetch
41 82
10,20,30
list
list scalar

=== bound references cleared (shared and sole referents, DESTROY order), list-want returns of one value, several, lexicals, constants and nothing, recursion building and walking trees, last out of a sub, calls in sort blocks, tied arguments, wantarray (general path)
--- switches
-Du
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub first_of { my ($r) = @_; return $r->[0] }
my $keep = [5, 6];
print first_of($keep), " ", first_of($keep), " ", scalar(@$keep), "\n";
print first_of([7, 8]), "\n";
sub hold { my ($o) = @_; return ref $o }
print hold(Obj->new("temp")), "\n";
print "after temp\n";
my $o = Obj->new("kept");
print hold($o), "\n";
print "still kept\n";
undef $o;
sub two_refs { my ($p, $q) = @_; return $$p + $$q }
my ($x, $y) = (2, 3);
print two_refs(\$x, \$y), " ", two_refs(\$x, \(4)), "\n";
sub pair { my ($a, $b) = @_; return ($b, $a) }
sub one { my ($a) = @_; return [$a, $a] }
sub lex { my ($a) = @_; return $a }
sub con { return 7 }
sub nothing { return }
my @p = pair(1, 2); my @q = (one(3), one(4)); my @r = (lex(5), con(), nothing(), lex("s"));
print "@p ", scalar(@q), " @{$q[0]} @{$q[1]} @r\n";
my @t = map { lex($_) } 1 .. 3; $t[0] = 9; print "@t\n";
my ($m, $n) = pair("a", "b"); print "$m$n\n";
sub tree { my ($d) = @_; return [undef, undef] unless $d; $d--; return [tree($d), tree($d)] }
sub count { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + count($t->[0]) + count($t->[1]) }
print count(tree(4)), "\n";
sub last_out { my ($v) = @_; last if $v; return "no" }
{ local $SIG{__WARN__} = sub { print "warn: $_[0]" }; for my $i (1, 2) { print "loop $i\n"; last_out($i) } print "after loop\n"; }
my @s = sort { lex($a) <=> lex($b) } 3, 1, 2; print "@s\n";
sub byval { my ($a, $b) = @_; return $a <=> $b }
@s = sort { byval($b, $a) } 3, 1, 2; print "@s\n";
package Tie; sub TIESCALAR { my $v = $_[1]; return bless \$v } sub FETCH { print "fetch\n"; ${$_[0]} } sub STORE { ${$_[0]} = $_[1] }
package main;
tie my $tv, 'Tie', 41;
print lex($tv) + 1, "\n";
sub setarg { my ($v) = @_; $_[0] = $v * 2; return $v }
print setarg($tv), " ", (tied $tv) ? ${tied $tv} : "?", "\n";
my $nest = sub { my ($k) = @_; return sub { return $k * 10 } };
my @subs = map { $nest->($_) } 1 .. 3; print join(",", map { $_->() } @subs), "\n";
sub ctx { my ($x) = @_; return wantarray ? "list" : defined wantarray ? "scalar" : "void" }
sub report { my ($x) = @_; print ctx($x), "\n"; return }
report(1); my @w = (ctx(1)); my $w = ctx(1); print "$w[0] $w\n";
--- stderr

EXECUTING...

--- stdout
5 5 2
7
Obj
destroy temp
after temp
Obj
still kept
destroy kept
5 6
2 1 2 3 3 4 4 5 7 s
9 2 3
ba
31
loop 1
after loop
1 2 3
3 2 1
fetch
42
fetch
41 82
10,20,30
list
list scalar

=== bound lexicals cleared last first as their scope's entries are: a blessed or tied lexical's DESTROY before the reference bound ahead of it lets go, referents left only to the lexicals, a number before a reference, a closure's lexical, references in a pass and a block
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package Drop;
sub DESTROY { print "drop in\n"; @main::keep = (); print "drop out\n" }
package Tie;
sub TIESCALAR { return bless [] } sub FETCH { 1 } sub STORE { }
sub DESTROY { print "untie in\n"; @main::keep = (); print "untie out\n" }
package main;
# a blessed lexical bound after a reference: its DESTROY drops the other holder first
sub blessed_after { my ($r, $s) = @_; bless \$s, 'Drop'; return 1 }
@keep = (Obj->new("a"));
blessed_after($keep[0], 0);
print "after a\n";
# the same with a tied lexical
sub tied_after { my ($r, $t) = @_; tie $t, 'Tie'; return 1 }
@keep = (Obj->new("b"));
tied_after($keep[0], 0);
print "after b\n";
# two referents left only to the lexicals: freed last lexical first
sub three { my ($p, $q, $r) = @_; undef $gx; undef $gy; return 1 }
$gx = Obj->new("x"); $gy = Obj->new("y");
three($gx, $gy, $gx);
print "after x y\n";
$gx = Obj->new("x2"); $gy = Obj->new("y2");
three($gy, $gx, $gy);
print "after x2 y2\n";
# a number before the reference, a reference last, a reference kept
sub num_ref { my ($n, $r) = @_; undef $gx if $n; return $n }
$gx = Obj->new("z");
my $z = $gx;
num_ref(1, $gx); print "kept $z->{n}\n";
undef $z;
print "after z\n";
$gx = Obj->new("w");
num_ref(1, $gx); print "after w\n";
# a closure keeps its bound lexical past the clear
sub capture { my ($r, $v) = @_; return sub { "$v $r->{n}" } }
my $f = capture(Obj->new("c"), "v");
print $f->(), "\n";
undef $f;
print "after c\n";
# in a block: a reference cleared in place, then the last holder at the end
{
  my $o = Obj->new("blk");
  for my $i (1 .. 2) { my $r = $o; my $s; bless \$s, 'Drop' if $i == 2; print "pass $i $r->{n}\n" }
  @keep = ($o);
  undef $o;
  { my $r = $keep[0]; my $s; bless \$s, "Drop"; print "in blk\n" }
  print "after blk\n";
}
--- stdout
drop in
drop out
destroy a
after a
untie in
untie out
destroy b
after b
destroy x
destroy y
after x y
destroy y2
destroy x2
after x2 y2
kept z
destroy z
after z
destroy w
after w
v c
destroy c
after c
pass 1 blk
pass 2 blk
drop in
drop out
in blk
drop in
drop out
destroy blk
after blk

=== bound lexicals cleared last first as their scope's entries are: a blessed or tied lexical's DESTROY before the reference bound ahead of it lets go, referents left only to the lexicals, a number before a reference, a closure's lexical, references in a pass and a block (general path)
--- switches
-Du
--- code
package Obj;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "destroy $_[0]{n}\n" }
package Drop;
sub DESTROY { print "drop in\n"; @main::keep = (); print "drop out\n" }
package Tie;
sub TIESCALAR { return bless [] } sub FETCH { 1 } sub STORE { }
sub DESTROY { print "untie in\n"; @main::keep = (); print "untie out\n" }
package main;
# a blessed lexical bound after a reference: its DESTROY drops the other holder first
sub blessed_after { my ($r, $s) = @_; bless \$s, 'Drop'; return 1 }
@keep = (Obj->new("a"));
blessed_after($keep[0], 0);
print "after a\n";
# the same with a tied lexical
sub tied_after { my ($r, $t) = @_; tie $t, 'Tie'; return 1 }
@keep = (Obj->new("b"));
tied_after($keep[0], 0);
print "after b\n";
# two referents left only to the lexicals: freed last lexical first
sub three { my ($p, $q, $r) = @_; undef $gx; undef $gy; return 1 }
$gx = Obj->new("x"); $gy = Obj->new("y");
three($gx, $gy, $gx);
print "after x y\n";
$gx = Obj->new("x2"); $gy = Obj->new("y2");
three($gy, $gx, $gy);
print "after x2 y2\n";
# a number before the reference, a reference last, a reference kept
sub num_ref { my ($n, $r) = @_; undef $gx if $n; return $n }
$gx = Obj->new("z");
my $z = $gx;
num_ref(1, $gx); print "kept $z->{n}\n";
undef $z;
print "after z\n";
$gx = Obj->new("w");
num_ref(1, $gx); print "after w\n";
# a closure keeps its bound lexical past the clear
sub capture { my ($r, $v) = @_; return sub { "$v $r->{n}" } }
my $f = capture(Obj->new("c"), "v");
print $f->(), "\n";
undef $f;
print "after c\n";
# in a block: a reference cleared in place, then the last holder at the end
{
  my $o = Obj->new("blk");
  for my $i (1 .. 2) { my $r = $o; my $s; bless \$s, 'Drop' if $i == 2; print "pass $i $r->{n}\n" }
  @keep = ($o);
  undef $o;
  { my $r = $keep[0]; my $s; bless \$s, "Drop"; print "in blk\n" }
  print "after blk\n";
}
--- stderr

EXECUTING...

--- stdout
drop in
drop out
destroy a
after a
untie in
untie out
destroy b
after b
destroy x
destroy y
after x y
destroy y2
destroy x2
after x2 y2
kept z
destroy z
after z
destroy w
after w
v c
destroy c
after c
pass 1 blk
pass 2 blk
drop in
drop out
in blk
drop in
drop out
destroy blk
after blk
