# Sub calls and returns: the light call path beside the general one (each
# program also runs under -Du, which takes the general path).

=== the scope trace of nested calls and returns
--- switches
-Dl
--- code
sub add { my ($i, $j) = @_; return $i + $j }
sub twice { add($_[0], $_[0]) }
my $r = twice(add(1, 2));
print "$r\n";
--- stderr re
(prog.tn:1)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:1)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:4)	ENTER scope 2 at toke:{{\d+}}
(prog.tn:4)	LEAVE scope 2 at toke:{{\d+}}
(prog.tn:4)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:4)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
(prog.tn:0)	ENTER scope 1 at tarn:{{\d+}}

EXECUTING...

(prog.tn:0)	ENTER scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	Entering block 0, type BLOCK
(prog.tn:3)	ENTER scope 3 at pp_call_entersub.cpp:{{\d+}}
(prog.tn:3)	Entering block 1, type SUB
(prog.tn:1)	(Found sub #1)
(prog.tn:3)	Leaving block 1, type SUB
(prog.tn:3)	LEAVE scope 3 at pp_ctl_cx_return.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 3 at pp_call_entersub.cpp:{{\d+}}
(prog.tn:3)	Entering block 1, type SUB
(prog.tn:2)	ENTER scope 4 at pp_call_entersub.cpp:{{\d+}}
(prog.tn:2)	(Found sub #1)
(prog.tn:2)	Entering block 2, type SUB
(prog.tn:1)	(Found sub #2)
(prog.tn:2)	Leaving block 2, type SUB
(prog.tn:2)	LEAVE scope 4 at pp_ctl_cx_return.cpp:{{\d+}}
(prog.tn:3)	Leaving block 1, type SUB
(prog.tn:3)	LEAVE scope 3 at pp_call_leavesub.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
--- stdout
6

=== the op trace of nested calls and returns
--- switches
-Dt
--- code
sub add { my ($i, $j) = @_; return $i + $j }
sub twice { add($_[0], $_[0]) }
my $r = twice(add(1, 2));
print "$r\n";
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	const(IV(1))
(prog.tn:3)	const(IV(2))
(prog.tn:3)	gv(main::add)
(prog.tn:3)	entersub
(prog.tn:3)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	gv(main::_)
(prog.tn:1)	rv2av
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	add
(prog.tn:1)	return
(prog.tn:3)	gv(main::twice)
(prog.tn:3)	entersub
(prog.tn:3)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	gv(main::_)
(prog.tn:2)	rv2av
(prog.tn:2)	const(IV(0))
(prog.tn:2)	aelem
(prog.tn:2)	gv(main::_)
(prog.tn:2)	rv2av
(prog.tn:2)	const(IV(0))
(prog.tn:2)	aelem
(prog.tn:2)	gv(main::add)
(prog.tn:2)	entersub
(prog.tn:2)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	gv(main::_)
(prog.tn:1)	rv2av
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	padsv
(prog.tn:1)	add
(prog.tn:1)	return
(prog.tn:2)	leavesub
(prog.tn:3)	padsv
(prog.tn:3)	sassign
(prog.tn:3)	nextstate
(prog.tn:4)	pushmark
(prog.tn:4)	padsv
(prog.tn:4)	const(PV("
"))
(prog.tn:4)	concat
(prog.tn:4)	print
(prog.tn:4)	leave
--- stdout
6

=== the scope trace of a die through recursive calls
--- switches
-Dl
--- code
sub inner { my $v = shift; local $x = $v; die "deep\n" if $v > 1; return inner($v + 1) }
eval { inner(0) };
print "got $@";
--- stderr re
(prog.tn:1)	ENTER scope 2 at toke:{{\d+}}
(prog.tn:1)	LEAVE scope 2 at toke:{{\d+}}
(prog.tn:1)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:1)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:1)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:1)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:3)	ENTER scope 2 at toke:{{\d+}}
(prog.tn:3)	LEAVE scope 2 at toke:{{\d+}}
(prog.tn:3)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:3)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
(prog.tn:0)	ENTER scope 1 at tarn:{{\d+}}

EXECUTING...

(prog.tn:0)	ENTER scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	Entering block 0, type BLOCK
(prog.tn:2)	ENTER scope 3 at pp_eval.cpp:{{\d+}}
(prog.tn:2)	Entering block 1, type EVAL
(prog.tn:2)	ENTER scope 4 at pp_call_entersub.cpp:{{\d+}}
(prog.tn:2)	Entering block 2, type SUB
(prog.tn:1)	ENTER scope 5 at pp_call_entersub.cpp:{{\d+}}
(prog.tn:1)	(Found sub #2)
(prog.tn:1)	Entering block 3, type SUB
(prog.tn:1)	ENTER scope 6 at pp_call_entersub.cpp:{{\d+}}
(prog.tn:1)	(Found sub #3)
(prog.tn:1)	Entering block 4, type SUB
(prog.tn:1)	(Found eval #1)
(prog.tn:1)	Unwinding block 4, type SUB
(prog.tn:1)	Unwinding block 3, type SUB
(prog.tn:1)	Unwinding block 2, type SUB
(prog.tn:2)	Leaving block 1, type EVAL
(prog.tn:2)	LEAVE scope 3 at die.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
--- stdout
got deep

=== die through calls, caught by eval at several depths, and deep recursion left by die
--- code
sub inner { my ($n, $stop) = @_; my $v = "<$n>"; die "stop at $n\n" if $n == $stop; return $n ? inner($n - 1, $stop) . $v : $v }
sub middle { my $r = eval { inner(@_) }; return defined $r ? "$r\n" : "caught: $@" }
print middle(3, 0);
print middle(3, -1);
my $r = eval { print middle(2, 1); inner(4, 2) };
print defined $r ? "$r\n" : "outer: $@";
print inner(2, -1), "\n";
sub deep { my $d = shift; my @keep = ($d); return $d > 0 ? deep($d - 1) + $keep[0] : die "bottom\n" }
for my $try (1 .. 3) {
  my $got = eval { deep(150) };
  print "try $try: ", (defined $got ? "$got\n" : $@);
}
sub count { my $d = shift; return $d > 0 ? count($d - 1) + 1 : 0 }
print count(150), "\n";
--- stdout
caught: stop at 0
<0><1><2><3>
caught: stop at 1
outer: stop at 2
<0><1><2>
try 1: bottom
try 2: bottom
try 3: bottom
150

=== die through calls, caught by eval at several depths, and deep recursion left by die (general path)
--- switches
-Du
--- code
sub inner { my ($n, $stop) = @_; my $v = "<$n>"; die "stop at $n\n" if $n == $stop; return $n ? inner($n - 1, $stop) . $v : $v }
sub middle { my $r = eval { inner(@_) }; return defined $r ? "$r\n" : "caught: $@" }
print middle(3, 0);
print middle(3, -1);
my $r = eval { print middle(2, 1); inner(4, 2) };
print defined $r ? "$r\n" : "outer: $@";
print inner(2, -1), "\n";
sub deep { my $d = shift; my @keep = ($d); return $d > 0 ? deep($d - 1) + $keep[0] : die "bottom\n" }
for my $try (1 .. 3) {
  my $got = eval { deep(150) };
  print "try $try: ", (defined $got ? "$got\n" : $@);
}
sub count { my $d = shift; return $d > 0 ? count($d - 1) + 1 : 0 }
print count(150), "\n";
--- stderr

EXECUTING...

--- stdout
caught: stop at 0
<0><1><2><3>
caught: stop at 1
outer: stop at 2
<0><1><2>
try 1: bottom
try 2: bottom
try 3: bottom
150

=== recursion with lexicals captured by closures at each depth
--- code
my @subs;
sub walk {
  my ($n) = @_;
  my $mine = "d$n";
  push @subs, sub { return $mine . "/" . $n };
  walk($n - 1) if $n > 0;
  $mine .= "!";
  return $n;
}
walk(4);
print join(",", map { $_->() } @subs), "\n";
@subs = ();
walk(2);
print join(",", map { $_->() } @subs), "\n";
sub fact { my $n = shift; return $n <= 1 ? 1 : $n * fact($n - 1) }
print fact(10), "\n";
sub fib { my $n = shift; $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
--- stdout
d4!/4,d3!/3,d2!/2,d1!/1,d0!/0
d2!/2,d1!/1,d0!/0
3628800
610

=== recursion with lexicals captured by closures at each depth (general path)
--- switches
-Du
--- code
my @subs;
sub walk {
  my ($n) = @_;
  my $mine = "d$n";
  push @subs, sub { return $mine . "/" . $n };
  walk($n - 1) if $n > 0;
  $mine .= "!";
  return $n;
}
walk(4);
print join(",", map { $_->() } @subs), "\n";
@subs = ();
walk(2);
print join(",", map { $_->() } @subs), "\n";
sub fact { my $n = shift; return $n <= 1 ? 1 : $n * fact($n - 1) }
print fact(10), "\n";
sub fib { my $n = shift; $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
--- stderr

EXECUTING...

--- stdout
d4!/4,d3!/3,d2!/2,d1!/1,d0!/0
d2!/2,d1!/1,d0!/0
3628800
610

=== local inside a sub, restored by return and by die
--- code
$x = "outer";
sub show { return $x }
sub with_local { local $x = "inner $_[0]"; return show() }
print with_local(1), " ", show(), "\n";
sub dies_local { local $x = "doomed"; die "out\n" }
eval { dies_local() };
print "$@", show(), "\n";
sub nested { local $x = "n$_[0]"; return $_[0] > 0 ? nested($_[0] - 1) . show() : show() }
print nested(3), " ", show(), "\n";
@arr = (1, 2);
sub loc_elem { local $arr[0] = 99; return "@arr" }
print loc_elem(), " @arr\n";
--- stdout
inner 1 outer
out
outer
n0n1n2n3 outer
99 2 1 2

=== local inside a sub, restored by return and by die (general path)
--- switches
-Du
--- code
$x = "outer";
sub show { return $x }
sub with_local { local $x = "inner $_[0]"; return show() }
print with_local(1), " ", show(), "\n";
sub dies_local { local $x = "doomed"; die "out\n" }
eval { dies_local() };
print "$@", show(), "\n";
sub nested { local $x = "n$_[0]"; return $_[0] > 0 ? nested($_[0] - 1) . show() : show() }
print nested(3), " ", show(), "\n";
@arr = (1, 2);
sub loc_elem { local $arr[0] = 99; return "@arr" }
print loc_elem(), " @arr\n";
--- stderr

EXECUTING...

--- stdout
inner 1 outer
out
outer
n0n1n2n3 outer
99 2 1 2

=== wantarray and list, scalar, void and implicit returns
--- code
sub ctx { $last = wantarray ? "list" : defined(wantarray) ? "scalar" : "void"; return wantarray ? "list" : defined(wantarray) ? "scalar" : "void" }
sub show { print ctx(), "\n"; my $s = ctx(); print "$s\n"; ctx(); print "$last\n"; return }
show();
sub pair { return (7, 8) }
sub last_of { my @x = (4, 5, 6); return @x }
sub none { return }
my @l = pair(); my $s = pair();
print "@l|$s\n";
my @m = last_of(); my $c = last_of();
print "@m|$c\n";
my @n = none(); my $u = none();
print scalar(@n), "|", defined $u ? "def" : "undef", "\n";
sub implicit { my $v = shift; $v * 2 }
sub implicit_list { my @v = @_; @v }
print implicit(21), " ", join("+", implicit_list(1, 2, 3)), "\n";
my $t = implicit(1) + implicit(2);
print "$t ", implicit(implicit(3)), "\n";
sub add { my ($i, $j) = @_; return $i + $j }
print add(1, 2) + add(3, 4), " ", add(add(1, 1), add(2, 2)), "\n";
my @sums = (add(1, 2), add(3, 4));
print "@sums\n";
--- stdout
list
scalar
void
7 8|8
4 5 6|3
0|undef
42 1+2+3
6 12
10 6
3 7

=== wantarray and list, scalar, void and implicit returns (general path)
--- switches
-Du
--- code
sub ctx { $last = wantarray ? "list" : defined(wantarray) ? "scalar" : "void"; return wantarray ? "list" : defined(wantarray) ? "scalar" : "void" }
sub show { print ctx(), "\n"; my $s = ctx(); print "$s\n"; ctx(); print "$last\n"; return }
show();
sub pair { return (7, 8) }
sub last_of { my @x = (4, 5, 6); return @x }
sub none { return }
my @l = pair(); my $s = pair();
print "@l|$s\n";
my @m = last_of(); my $c = last_of();
print "@m|$c\n";
my @n = none(); my $u = none();
print scalar(@n), "|", defined $u ? "def" : "undef", "\n";
sub implicit { my $v = shift; $v * 2 }
sub implicit_list { my @v = @_; @v }
print implicit(21), " ", join("+", implicit_list(1, 2, 3)), "\n";
my $t = implicit(1) + implicit(2);
print "$t ", implicit(implicit(3)), "\n";
sub add { my ($i, $j) = @_; return $i + $j }
print add(1, 2) + add(3, 4), " ", add(add(1, 1), add(2, 2)), "\n";
my @sums = (add(1, 2), add(3, 4));
print "@sums\n";
--- stderr

EXECUTING...

--- stdout
list
scalar
void
7 8|8
4 5 6|3
0|undef
42 1+2+3
6 12
10 6
3 7

=== a returned lexical or global is a copy; @_ elements alias the arguments
--- code
$g = "global";
sub lex { my $x = "lexical"; return $x }
sub glob_val { return $g }
my $r = \lex(); $$r = "changed";
print lex(), " $$r\n";
for (glob_val()) { $_ = "alias?" }
print "$g\n";
my $ref = \glob_val(); $$ref = "via ref";
print "$g\n";
sub keep { my @a = (1, 2); return \@a }
my ($p, $q) = (keep(), keep());
push @$p, 3;
print "@$p|@$q\n";
sub elem { return $_[0] }
my $v = 5;
my $e = elem($v); $e++;
print "$v $e\n";
for (elem($v)) { $_ = 9 }
print "$v\n";
sub bump { $_[0]++; $_[1] .= "x"; return }
my ($n, $w) = (1, "a");
bump($n, $w);
print "$n $w\n";
--- stdout
lexical changed
global
global
1 2 3|1 2
5 6
5
2 ax

=== a returned lexical or global is a copy; @_ elements alias the arguments (general path)
--- switches
-Du
--- code
$g = "global";
sub lex { my $x = "lexical"; return $x }
sub glob_val { return $g }
my $r = \lex(); $$r = "changed";
print lex(), " $$r\n";
for (glob_val()) { $_ = "alias?" }
print "$g\n";
my $ref = \glob_val(); $$ref = "via ref";
print "$g\n";
sub keep { my @a = (1, 2); return \@a }
my ($p, $q) = (keep(), keep());
push @$p, 3;
print "@$p|@$q\n";
sub elem { return $_[0] }
my $v = 5;
my $e = elem($v); $e++;
print "$v $e\n";
for (elem($v)) { $_ = 9 }
print "$v\n";
sub bump { $_[0]++; $_[1] .= "x"; return }
my ($n, $w) = (1, "a");
bump($n, $w);
print "$n $w\n";
--- stderr

EXECUTING...

--- stdout
lexical changed
global
global
1 2 3|1 2
5 6
5
2 ax

=== caller, goto &sub, sort subs by name, &foo; sharing @_, return from a loop, last out of a sub, eval, code references
--- code
sub where { my @c = caller(0); my @d = caller; return "$c[3] line $d[2]" }
sub outer_c { return where() }
print where(), "\n", outer_c(), "\n";
sub depth_of { my $i = 0; $i++ while caller($i); return $i }
sub two { return depth_of() }
print depth_of(), " ", two(), "\n";
sub target { return "target got @_" }
sub jumper { @_ = (map { $_ * 2 } @_); goto &target }
print jumper(1, 2), "\n";
sub jumper2 { my $tmp = shift; goto &target }
print jumper2(5, 6), "\n";
sub by_num { $a <=> $b }
sub by_rev { return $b cmp $a }
my @s = sort by_num 10, 9, 100, 1;
my @r = sort by_rev qw(b c a);
print "@s @r\n";
sub share { print "share: @_\n"; &inner_share; print "left: @_\n"; inner_share(); return }
sub inner_share { print "inner: @_\n"; shift }
share(1, 2, 3);
sub loop_ret { for my $i (1 .. 10) { return $i * 10 if $i == 3 } return -1 }
print loop_ret(), " ", loop_ret() + 1, "\n";
sub block_ret { { my $y = 5; return $y + 1 } }
print block_ret(), "\n";
for my $i (1 .. 3) { leave_loop($i) } 
sub leave_loop { last if $_[0] == 2; print "iter $_[0]\n" }
print "after loop\n";
sub ev { my $code = shift; my $z = 10; return eval $code }
print ev('$z * 2'), " ", (defined(ev(q{die "x\n"})) ? "def" : "undef:$@");
my $anon = sub { my ($a1, $b1) = @_; return $a1 . $b1 };
print $anon->("p", "q"), " ", &$anon("r", "s"), " ", &{$anon}("t"), "\n";
--- stdout
main::where line 3
main::where line 2
1 2
target got 2 4
target got 6
1 9 10 100 c b a
share: 1 2 3
inner: 1 2 3
left: 2 3
inner: 
30 31
6
iter 1
after loop
20 undef:x
pq rs t

=== caller, goto &sub, sort subs by name, &foo; sharing @_, return from a loop, last out of a sub, eval, code references (general path)
--- switches
-Du
--- code
sub where { my @c = caller(0); my @d = caller; return "$c[3] line $d[2]" }
sub outer_c { return where() }
print where(), "\n", outer_c(), "\n";
sub depth_of { my $i = 0; $i++ while caller($i); return $i }
sub two { return depth_of() }
print depth_of(), " ", two(), "\n";
sub target { return "target got @_" }
sub jumper { @_ = (map { $_ * 2 } @_); goto &target }
print jumper(1, 2), "\n";
sub jumper2 { my $tmp = shift; goto &target }
print jumper2(5, 6), "\n";
sub by_num { $a <=> $b }
sub by_rev { return $b cmp $a }
my @s = sort by_num 10, 9, 100, 1;
my @r = sort by_rev qw(b c a);
print "@s @r\n";
sub share { print "share: @_\n"; &inner_share; print "left: @_\n"; inner_share(); return }
sub inner_share { print "inner: @_\n"; shift }
share(1, 2, 3);
sub loop_ret { for my $i (1 .. 10) { return $i * 10 if $i == 3 } return -1 }
print loop_ret(), " ", loop_ret() + 1, "\n";
sub block_ret { { my $y = 5; return $y + 1 } }
print block_ret(), "\n";
for my $i (1 .. 3) { leave_loop($i) } 
sub leave_loop { last if $_[0] == 2; print "iter $_[0]\n" }
print "after loop\n";
sub ev { my $code = shift; my $z = 10; return eval $code }
print ev('$z * 2'), " ", (defined(ev(q{die "x\n"})) ? "def" : "undef:$@");
my $anon = sub { my ($a1, $b1) = @_; return $a1 . $b1 };
print $anon->("p", "q"), " ", &$anon("r", "s"), " ", &{$anon}("t"), "\n";
--- stderr

EXECUTING...

--- stdout
main::where line 3
main::where line 2
1 2
target got 2 4
target got 6
1 9 10 100 c b a
share: 1 2 3
inner: 1 2 3
left: 2 3
inner: 
30 31
6
iter 1
after loop
20 undef:x
pq rs t

=== tied scalars and tied array elements passed in @_
--- code
package T;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my $self = shift; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
my $t; tie $t, 'T', 3;
sub get { my ($v) = @_; return $v + 1 }
sub put { $_[0] = $_[1]; return }
print get($t), "\n";
put($t, 8);
print get($t), "\n";
package A;
sub TIEARRAY { return bless [], $_[0] }
sub FETCH { print "AFETCH $_[1]\n"; return $_[0][$_[1]] }
sub STORE { print "ASTORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
package main;
my @ta; tie @ta, 'A';
$ta[0] = 5;
print get($ta[0]), "\n";
put($ta[0], 6);
print "$ta[0]\n";
--- stdout
FETCH
4
STORE 8
FETCH
9
ASTORE 0 5
AFETCH 0
6
ASTORE 0 6
AFETCH 0
6

=== tied scalars and tied array elements passed in @_ (general path)
--- switches
-Du
--- code
package T;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my $self = shift; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
my $t; tie $t, 'T', 3;
sub get { my ($v) = @_; return $v + 1 }
sub put { $_[0] = $_[1]; return }
print get($t), "\n";
put($t, 8);
print get($t), "\n";
package A;
sub TIEARRAY { return bless [], $_[0] }
sub FETCH { print "AFETCH $_[1]\n"; return $_[0][$_[1]] }
sub STORE { print "ASTORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
package main;
my @ta; tie @ta, 'A';
$ta[0] = 5;
print get($ta[0]), "\n";
put($ta[0], 6);
print "$ta[0]\n";
--- stderr

EXECUTING...

--- stdout
FETCH
4
STORE 8
FETCH
9
ASTORE 0 5
AFETCH 0
6
ASTORE 0 6
AFETCH 0
6

=== returned integers, numbers and references are fresh values
--- code
sub num { my $v = shift; return $v }
sub nv { my $v = shift; return $v * 1.5 }
my @l = (num(1), num(2), nv(2), nv(4));
print "@l\n";
my $r = \num(5); $$r .= "x";
print num(6), " $$r\n";
sub str_num { my $v = "7"; my $n = $v + 0; return $v }
print str_num() + 1, " ", str_num() . "!", "\n";
my @refs = map { \num($_) } 1 .. 3;
print join(",", map { $$_ } @refs), "\n";
print nv(1) + nv(3), " ", num(-2) * num(2.5), " ", defined(num(undef)) ? "def" : "undef", "\n";
sub ref_back { my $h = { k => shift }; return $h }
print ref_back(4)->{k} + ref_back(5)->{k}, "\n";
--- stdout
1 2 3 6
6 5x
8 7!
1,2,3
6 -5 undef
9

=== returned integers, numbers and references are fresh values (general path)
--- switches
-Du
--- code
sub num { my $v = shift; return $v }
sub nv { my $v = shift; return $v * 1.5 }
my @l = (num(1), num(2), nv(2), nv(4));
print "@l\n";
my $r = \num(5); $$r .= "x";
print num(6), " $$r\n";
sub str_num { my $v = "7"; my $n = $v + 0; return $v }
print str_num() + 1, " ", str_num() . "!", "\n";
my @refs = map { \num($_) } 1 .. 3;
print join(",", map { $$_ } @refs), "\n";
print nv(1) + nv(3), " ", num(-2) * num(2.5), " ", defined(num(undef)) ? "def" : "undef", "\n";
sub ref_back { my $h = { k => shift }; return $h }
print ref_back(4)->{k} + ref_back(5)->{k}, "\n";
--- stderr

EXECUTING...

--- stdout
1 2 3 6
6 5x
8 7!
1,2,3
6 -5 undef
9

=== methods, AUTOLOAD, local @_, sort blocks with return, redefinition, return from a block eval, closures, deep die
--- code
package Obj;
sub new { my ($c, %a) = @_; return bless {%a}, $c }
sub get { my ($s, $k) = @_; return $s->{$k} }
sub AUTOLOAD { my $n = $AUTOLOAD; $n =~ s/.*:://; return if $n eq 'DESTROY'; return "auto $n(@_[1..$#_])" }
package main;
my $o = Obj->new(a => 1, b => 2);
print $o->get('a') + $o->get('b'), " ", $o->missing(3, 4), "\n";
sub f { local @_ = (9, 8); return "@_" }
print f(1, 2), "\n";
sub g { my $x = shift; my @r = sort { $a <=> $b } map { $_ * $x } 3, 1, 2; return "@r" }
print g(2), "\n";
sub h { my @r = sort { return $b <=> $a } @_; return @r }
print join(",", h(1, 3, 2)), "\n";
sub redefine { eval 'sub redefine { "second" }'; return "first" }
{ local $^W = 0; print redefine(), " ", redefine(), "\n"; }
sub ev_ret { my $v = eval { return 5; 6 }; return $v + 1 }
print ev_ret(), "\n";
my $name = "f"; print &$name(3), " ", &{\&g}(3), "\n";
sub ctr { my $n = 0; return sub { return ++$n } }
my ($c1, $c2) = (ctr(), ctr());
$c1->(); $c1->();
print $c1->(), $c2->(), "\n";
sub deepdie { my $d = shift; my $keep = [$d]; die { depth => $d } if $d == 120; deepdie($d + 1); }
eval { deepdie(0) }; print "died at $@->{depth}\n";
print scalar(deepc(0)), "\n";
sub deepc { my $d = shift; return $d >= 130 ? $d : deepc($d + 1) }
--- stdout
3 auto missing(3 4)
9 8
2 4 6
3,2,1
first second
6
9 8 3 6 9
31
died at 120
130

=== methods, AUTOLOAD, local @_, sort blocks with return, redefinition, return from a block eval, closures, deep die (general path)
--- switches
-Du
--- code
package Obj;
sub new { my ($c, %a) = @_; return bless {%a}, $c }
sub get { my ($s, $k) = @_; return $s->{$k} }
sub AUTOLOAD { my $n = $AUTOLOAD; $n =~ s/.*:://; return if $n eq 'DESTROY'; return "auto $n(@_[1..$#_])" }
package main;
my $o = Obj->new(a => 1, b => 2);
print $o->get('a') + $o->get('b'), " ", $o->missing(3, 4), "\n";
sub f { local @_ = (9, 8); return "@_" }
print f(1, 2), "\n";
sub g { my $x = shift; my @r = sort { $a <=> $b } map { $_ * $x } 3, 1, 2; return "@r" }
print g(2), "\n";
sub h { my @r = sort { return $b <=> $a } @_; return @r }
print join(",", h(1, 3, 2)), "\n";
sub redefine { eval 'sub redefine { "second" }'; return "first" }
{ local $^W = 0; print redefine(), " ", redefine(), "\n"; }
sub ev_ret { my $v = eval { return 5; 6 }; return $v + 1 }
print ev_ret(), "\n";
my $name = "f"; print &$name(3), " ", &{\&g}(3), "\n";
sub ctr { my $n = 0; return sub { return ++$n } }
my ($c1, $c2) = (ctr(), ctr());
$c1->(); $c1->();
print $c1->(), $c2->(), "\n";
sub deepdie { my $d = shift; my $keep = [$d]; die { depth => $d } if $d == 120; deepdie($d + 1); }
eval { deepdie(0) }; print "died at $@->{depth}\n";
print scalar(deepc(0)), "\n";
sub deepc { my $d = shift; return $d >= 130 ? $d : deepc($d + 1) }
--- stderr

EXECUTING...

--- stdout
3 auto missing(3 4)
9 8
2 4 6
3,2,1
first second
6
9 8 3 6 9
31
died at 120
130

=== a signal handler dying through calls, and exit from inside a sub
--- code
$SIG{USR1} = sub { die "signalled\n" };
sub spin { my $n = shift; kill 'USR1', $$ if $n == 0; return $n > 0 ? spin($n - 1) : 0 }
my $r = eval { spin(5); 1 };
print $r ? "no signal\n" : "caught $@";
sub after { my ($i, $j) = @_; return $i * $j }
print after(6, 7), "\n";
sub ex { my $v = "kept"; exit 3 }
END { print "end ", after(2, 3), "\n" }
ex();
--- status 3
--- stdout
caught signalled
42
end 6

=== a signal handler dying through calls, and exit from inside a sub (general path)
--- switches
-Du
--- code
$SIG{USR1} = sub { die "signalled\n" };
sub spin { my $n = shift; kill 'USR1', $$ if $n == 0; return $n > 0 ? spin($n - 1) : 0 }
my $r = eval { spin(5); 1 };
print $r ? "no signal\n" : "caught $@";
sub after { my ($i, $j) = @_; return $i * $j }
print after(6, 7), "\n";
sub ex { my $v = "kept"; exit 3 }
END { print "end ", after(2, 3), "\n" }
ex();
--- stderr

EXECUTING...

--- status 3
--- stdout
caught signalled
42
end 6

=== arguments bound on entry by `my (...) = @_;`: @_ kept, aliases, &sub, goto &sub, tie, $1, local, wantarray, caller, redefinition, fallbacks
--- code
sub add2 { my ($i, $j) = @_; return $i + $j }
sub bump { my ($x) = @_; $_[0]++; return $x }
sub count_args { my ($p, $q) = @_; return scalar(@_) . ":" . join(",", map { defined $_ ? $_ : "u" } @_) . ":" . (defined $q ? $q : "u") }
sub share { my ($v) = @_; return &peek }
sub peek { return "peek(@_)" }
sub hop { my ($v) = @_; $v = "changed"; goto &peek }
sub three { my ($a1, $a2, $a3) = @_; return join("|", map { defined $_ ? $_ : "undef" } $a1, $a2, $a3) }
sub many { my ($a1, $a2, $a3, $a4, $a5, $a6, $a7, $a8, $a9) = @_; return "$a1$a9" }
sub ctx { my ($tag) = @_; return $tag . (wantarray ? "list" : defined(wantarray) ? "scalar" : "void") }
sub where { my ($t) = @_; my @c = caller; my @s = caller(0); return "$t line $c[2] in $s[3]" }
sub lex { my ($s) = @_; return $s }
sub loc { my ($v) = @_; local $g = "in$v"; return show() . $v }
sub show { return $g }
sub shifted { my ($v) = @_; local @_ = (7, 8); return "$v:@_" }
my $n = 5;
print add2($n, 1), " ", add2(2.5, $n), " ", add2("3", "4"), "\n";
my $k = 10;
print bump($k), " $k\n";
print count_args(1), " ", count_args(1, 2, 3), " ", count_args(), "\n";
print share(1, 2), " ", hop("a", "b"), "\n";
sub bound_too { my ($v, $w) = @_; return "bound($v,$w)" }
sub pass_on { my ($z) = @_; return &bound_too . &bound_too(8) }
print pass_on(6, 7), "\n";
print three(1), " ", three(1, 2, 3, 4), "\n";
print many(1 .. 9), "\n";
my @l = ctx("a"); my $s = ctx("b"); ctx("c");
print "@l $s\n";
print where("w"), "\n";
my $r = lex($n); $r .= "x"; print "$r $n\n";
$g = "out";
print loc(1), " $g\n";
print shifted(3), "\n";
my $u; print three($u, "s", \$n) =~ /^undef\|s\|SCALAR/ ? "refs ok\n" : "refs bad\n";
"ab" =~ /(b)/; print lex($1), "\n";
package T; sub TIESCALAR { my $v = 0; bless \$v } sub FETCH { ${$_[0]}++; "f${$_[0]}" }
package main;
tie $t, 'T';
print lex($t), " ", add2($t, 0), "\n";
sub setro { my ($x) = @_; $_[0] = 1 }
eval { setro(5) }; print $@;
eval { nope(1, 2) }; print $@;
print UNIVERSAL::isa($r, 'HASH') ? "yes" : "no", "\n";
sub redef { my ($x) = @_; return "one$x" }
print redef(1), " ";
*redef = sub { my ($x) = @_; return "two$x" };
print redef(2), " ";
eval 'sub redef { my ($x) = @_; return "three$x" }';
print redef(3), "\n";
package O; sub new { bless { n => $_[1] } } sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub objs { my ($x, $y) = @_; $x = O->new("x$x"); $y = O->new("y$y"); return "objs" }
print objs(1, 2), "\n";
--- stdout
6 7.5 7
10 11
1:1:u 3:1,2,3:2 0::u
peek(1 2) peek(a b)
bound(6,7)bound(8,)
1|undef|undef 1|2|3
19
alist bscalar
w line 28 in main::where
5x 5
in11 out
3:7 8
refs ok
b
f1 0
Modification of a read-only value attempted at prog.tn line 39.
Undefined subroutine &main::nope called at prog.tn line 41.
no
one1 two2 three3
objs
destroy x1
destroy y2

=== arguments bound on entry by `my (...) = @_;`: @_ kept, aliases, &sub, goto &sub, tie, $1, local, wantarray, caller, redefinition, fallbacks (general path)
--- switches
-Du
--- code
sub add2 { my ($i, $j) = @_; return $i + $j }
sub bump { my ($x) = @_; $_[0]++; return $x }
sub count_args { my ($p, $q) = @_; return scalar(@_) . ":" . join(",", map { defined $_ ? $_ : "u" } @_) . ":" . (defined $q ? $q : "u") }
sub share { my ($v) = @_; return &peek }
sub peek { return "peek(@_)" }
sub hop { my ($v) = @_; $v = "changed"; goto &peek }
sub three { my ($a1, $a2, $a3) = @_; return join("|", map { defined $_ ? $_ : "undef" } $a1, $a2, $a3) }
sub many { my ($a1, $a2, $a3, $a4, $a5, $a6, $a7, $a8, $a9) = @_; return "$a1$a9" }
sub ctx { my ($tag) = @_; return $tag . (wantarray ? "list" : defined(wantarray) ? "scalar" : "void") }
sub where { my ($t) = @_; my @c = caller; my @s = caller(0); return "$t line $c[2] in $s[3]" }
sub lex { my ($s) = @_; return $s }
sub loc { my ($v) = @_; local $g = "in$v"; return show() . $v }
sub show { return $g }
sub shifted { my ($v) = @_; local @_ = (7, 8); return "$v:@_" }
my $n = 5;
print add2($n, 1), " ", add2(2.5, $n), " ", add2("3", "4"), "\n";
my $k = 10;
print bump($k), " $k\n";
print count_args(1), " ", count_args(1, 2, 3), " ", count_args(), "\n";
print share(1, 2), " ", hop("a", "b"), "\n";
sub bound_too { my ($v, $w) = @_; return "bound($v,$w)" }
sub pass_on { my ($z) = @_; return &bound_too . &bound_too(8) }
print pass_on(6, 7), "\n";
print three(1), " ", three(1, 2, 3, 4), "\n";
print many(1 .. 9), "\n";
my @l = ctx("a"); my $s = ctx("b"); ctx("c");
print "@l $s\n";
print where("w"), "\n";
my $r = lex($n); $r .= "x"; print "$r $n\n";
$g = "out";
print loc(1), " $g\n";
print shifted(3), "\n";
my $u; print three($u, "s", \$n) =~ /^undef\|s\|SCALAR/ ? "refs ok\n" : "refs bad\n";
"ab" =~ /(b)/; print lex($1), "\n";
package T; sub TIESCALAR { my $v = 0; bless \$v } sub FETCH { ${$_[0]}++; "f${$_[0]}" }
package main;
tie $t, 'T';
print lex($t), " ", add2($t, 0), "\n";
sub setro { my ($x) = @_; $_[0] = 1 }
eval { setro(5) }; print $@;
eval { nope(1, 2) }; print $@;
print UNIVERSAL::isa($r, 'HASH') ? "yes" : "no", "\n";
sub redef { my ($x) = @_; return "one$x" }
print redef(1), " ";
*redef = sub { my ($x) = @_; return "two$x" };
print redef(2), " ";
eval 'sub redef { my ($x) = @_; return "three$x" }';
print redef(3), "\n";
package O; sub new { bless { n => $_[1] } } sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub objs { my ($x, $y) = @_; $x = O->new("x$x"); $y = O->new("y$y"); return "objs" }
print objs(1, 2), "\n";
--- stderr

EXECUTING...

--- stdout
6 7.5 7
10 11
1:1:u 3:1,2,3:2 0::u
peek(1 2) peek(a b)
bound(6,7)bound(8,)
1|undef|undef 1|2|3
19
alist bscalar
w line 28 in main::where
5x 5
in11 out
3:7 8
refs ok
b
f1 0
Modification of a read-only value attempted at prog.tn line 39.
Undefined subroutine &main::nope called at prog.tn line 41.
no
one1 two2 three3
objs
destroy x1
destroy y2

=== arguments bound on entry: recursion, closures capturing the bound lexicals, die caught by eval at several depths
--- code
my @subs;
sub walk { my ($n, $tag) = @_; push @subs, sub { return "$tag$n" }; walk($n - 1, $tag) if $n > 0; $tag .= "!"; return $n }
walk(3, "w");
my @first = @subs;
@subs = ();
walk(1, "v");
print join(",", map { $_->() } @first, @subs), "\n";
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
sub inner { my ($n, $stop) = @_; die "stop at $n\n" if $n == $stop; return $n ? inner($n - 1, $stop) . "<$n>" : "<0>" }
sub middle { my ($n, $stop) = @_; my $r = eval { inner($n, $stop) }; return defined $r ? "$r\n" : "caught: $@" }
print middle(3, 0), middle(3, -1);
my $r = eval { print middle(2, 1); inner(4, 2) };
print defined $r ? "$r\n" : "outer: $@";
print inner(2, -1), "\n";
sub again { my ($n) = @_; return $n }
print again(1) + again(2), " ", again("x") . again("y"), "\n";
sub deep { my ($d) = @_; return $d > 0 ? deep($d - 1) + 1 : die "bottom at $d\n" }
for my $try (1 .. 2) { my $got = eval { deep(120) }; print "try $try: ", (defined $got ? "$got\n" : $@) }
sub count { my ($d) = @_; return $d > 0 ? count($d - 1) + 1 : 0 }
print count(120), "\n";
--- stdout
w!3,w!2,w!1,w!0,v!1,v!0
610
caught: stop at 0
<0><1><2><3>
caught: stop at 1
outer: stop at 2
<0><1><2>
3 xy
try 1: bottom at 0
try 2: bottom at 0
120

=== arguments bound on entry: recursion, closures capturing the bound lexicals, die caught by eval at several depths (general path)
--- switches
-Du
--- code
my @subs;
sub walk { my ($n, $tag) = @_; push @subs, sub { return "$tag$n" }; walk($n - 1, $tag) if $n > 0; $tag .= "!"; return $n }
walk(3, "w");
my @first = @subs;
@subs = ();
walk(1, "v");
print join(",", map { $_->() } @first, @subs), "\n";
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
sub inner { my ($n, $stop) = @_; die "stop at $n\n" if $n == $stop; return $n ? inner($n - 1, $stop) . "<$n>" : "<0>" }
sub middle { my ($n, $stop) = @_; my $r = eval { inner($n, $stop) }; return defined $r ? "$r\n" : "caught: $@" }
print middle(3, 0), middle(3, -1);
my $r = eval { print middle(2, 1); inner(4, 2) };
print defined $r ? "$r\n" : "outer: $@";
print inner(2, -1), "\n";
sub again { my ($n) = @_; return $n }
print again(1) + again(2), " ", again("x") . again("y"), "\n";
sub deep { my ($d) = @_; return $d > 0 ? deep($d - 1) + 1 : die "bottom at $d\n" }
for my $try (1 .. 2) { my $got = eval { deep(120) }; print "try $try: ", (defined $got ? "$got\n" : $@) }
sub count { my ($d) = @_; return $d > 0 ? count($d - 1) + 1 : 0 }
print count(120), "\n";
--- stderr

EXECUTING...

--- stdout
w!3,w!2,w!1,w!0,v!1,v!0
610
caught: stop at 0
<0><1><2><3>
caught: stop at 1
outer: stop at 2
<0><1><2>
3 xy
try 1: bottom at 0
try 2: bottom at 0
120
