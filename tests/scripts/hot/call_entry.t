# The light call entry binding a sub's first statement: `my $x = shift;` and
# `my (LEXICALS) = @_;`, through the fused callers (constants and lexicals
# as arguments), a call with computed arguments and code references. Each
# program also runs under -Du, which takes the general path.

=== `my $x = shift;` bound on entry: fewer and more arguments, undef, strings, references, read-only constants, aliases, &sub, goto &sub, wantarray, caller, local, tie, $1, redefinition, closures at each depth, die caught at several depths, destruction
--- code
sub first { my $x = shift; return (defined $x ? "x=$x" : "undef") . " rest=" . scalar(@_) . "(@_)" }
print first(1, 2, 3), "\n";
print first(), "\n";
print first(undef, 5), "\n";
print first("str"), " ", first(-4.25), "\n";
my $ref = [1, 2];
print first($ref) =~ /^x=ARRAY\(0x[0-9a-f]+\) rest=0\(\)$/ ? "ref ok\n" : "ref bad\n";
sub keep_ref { my $x = shift; return $x }
print keep_ref($ref)->[1], " ", scalar(@{keep_ref([5, 6, 7])}), "\n";
sub alias_rest { my $x = shift; $_[0] = "set"; $x = "changed"; return $x }
my ($p, $q) = ("p", "q");
alias_rest($p, $q);
print "$p $q\n";
sub ro { my $x = shift; $x .= "!"; return $x }
print ro("const"), " ", ro(42), " ", ro(1.5), "\n";
sub ro_alias { my $x = shift; $_[0] = 1 }
eval { ro_alias(1, 2) };
print $@;
sub inner_peek { return "peek(@_)" }
sub amp { my $x = shift; return &inner_peek }
print amp(1, 2, 3), " ", amp(1), "\n";
sub gone { my $x = shift; goto &inner_peek }
print gone("a", "b"), "\n";
sub ctx { my $t = shift; return $t . (wantarray ? "list" : defined(wantarray) ? "scalar" : "void") }
my @l = ctx("a");
my $s = ctx("b");
ctx("c");
print "@l $s\n";
sub where { my $t = shift; my @c = caller; my @s = caller(0); return "$t line $c[2] in $s[3] args " . scalar(@_) }
print where("w", 9), "\n";
$g = "out";
sub show { return $g }
sub loc { my $v = shift; local $g = "in$v"; return show() . $v }
print loc(1), " $g\n";
package T;
sub TIESCALAR { my $v = 0; bless \$v }
sub FETCH { ${$_[0]}++; "f${$_[0]}" }
package main;
tie $t, 'T';
print first($t), " ", first($t), "\n";
"ab" =~ /(b)/;
print first($1), "\n";
sub redef { my $x = shift; return "one$x" }
print redef(1), " ";
*redef = sub { my $x = shift; return "two$x" };
print redef(2), " ";
eval 'sub redef { my $x = shift; return "three$x" }';
print redef(3), "\n";
my @subs;
sub walk { my $n = shift; push @subs, sub { return $n }; walk($n - 1) if $n > 0; $n .= "!"; return $n }
walk(3);
print join(",", map { $_->() } @subs), "\n";
@subs = ();
walk(1);
print join(",", map { $_->() } @subs), "\n";
sub dive { my $d = shift; die "bottom\n" unless $d; if ($d % 2) { return "$d>" . dive($d - 1) } my $r = eval { dive($d - 1) }; return defined $r ? "$d>$r" : "$d caught $@" }
print dive(4), dive(4), dive(2);
eval { dive(1) };
print "top: $@";
package O;
sub new { bless { n => $_[1] } }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub obj { my $x = shift; print "in obj $x->{n}\n"; return 1 }
obj(O->new("a"));
print "after a\n";
sub hold { my $x = shift; return "held" }
my $o = O->new("b");
print hold($o), "\n";
undef $o;
print "end\n";
--- stdout
x=1 rest=2(2 3)
undef rest=0()
undef rest=1(5)
x=str rest=0() x=-4.25 rest=0()
ref ok
2 3
p set
const! 42! 1.5!
Modification of a read-only value attempted at prog.tn line 16.
peek(2 3) peek()
peek(b)
alist bscalar
w line 30 in main::where args 1
in11 out
x=f1 rest=0() x=f2 rest=0()
x=b rest=0()
one1 two2 three3
3!,2!,1!,0!
1!,0!
4>3>2 caught bottom
4>3>2 caught bottom
2 caught bottom
top: bottom
in obj a
destroy a
after a
held
destroy b
end

=== `my $x = shift;` bound on entry: fewer and more arguments, undef, strings, references, read-only constants, aliases, &sub, goto &sub, wantarray, caller, local, tie, $1, redefinition, closures at each depth, die caught at several depths, destruction (general path)
--- switches
-Du
--- code
sub first { my $x = shift; return (defined $x ? "x=$x" : "undef") . " rest=" . scalar(@_) . "(@_)" }
print first(1, 2, 3), "\n";
print first(), "\n";
print first(undef, 5), "\n";
print first("str"), " ", first(-4.25), "\n";
my $ref = [1, 2];
print first($ref) =~ /^x=ARRAY\(0x[0-9a-f]+\) rest=0\(\)$/ ? "ref ok\n" : "ref bad\n";
sub keep_ref { my $x = shift; return $x }
print keep_ref($ref)->[1], " ", scalar(@{keep_ref([5, 6, 7])}), "\n";
sub alias_rest { my $x = shift; $_[0] = "set"; $x = "changed"; return $x }
my ($p, $q) = ("p", "q");
alias_rest($p, $q);
print "$p $q\n";
sub ro { my $x = shift; $x .= "!"; return $x }
print ro("const"), " ", ro(42), " ", ro(1.5), "\n";
sub ro_alias { my $x = shift; $_[0] = 1 }
eval { ro_alias(1, 2) };
print $@;
sub inner_peek { return "peek(@_)" }
sub amp { my $x = shift; return &inner_peek }
print amp(1, 2, 3), " ", amp(1), "\n";
sub gone { my $x = shift; goto &inner_peek }
print gone("a", "b"), "\n";
sub ctx { my $t = shift; return $t . (wantarray ? "list" : defined(wantarray) ? "scalar" : "void") }
my @l = ctx("a");
my $s = ctx("b");
ctx("c");
print "@l $s\n";
sub where { my $t = shift; my @c = caller; my @s = caller(0); return "$t line $c[2] in $s[3] args " . scalar(@_) }
print where("w", 9), "\n";
$g = "out";
sub show { return $g }
sub loc { my $v = shift; local $g = "in$v"; return show() . $v }
print loc(1), " $g\n";
package T;
sub TIESCALAR { my $v = 0; bless \$v }
sub FETCH { ${$_[0]}++; "f${$_[0]}" }
package main;
tie $t, 'T';
print first($t), " ", first($t), "\n";
"ab" =~ /(b)/;
print first($1), "\n";
sub redef { my $x = shift; return "one$x" }
print redef(1), " ";
*redef = sub { my $x = shift; return "two$x" };
print redef(2), " ";
eval 'sub redef { my $x = shift; return "three$x" }';
print redef(3), "\n";
my @subs;
sub walk { my $n = shift; push @subs, sub { return $n }; walk($n - 1) if $n > 0; $n .= "!"; return $n }
walk(3);
print join(",", map { $_->() } @subs), "\n";
@subs = ();
walk(1);
print join(",", map { $_->() } @subs), "\n";
sub dive { my $d = shift; die "bottom\n" unless $d; if ($d % 2) { return "$d>" . dive($d - 1) } my $r = eval { dive($d - 1) }; return defined $r ? "$d>$r" : "$d caught $@" }
print dive(4), dive(4), dive(2);
eval { dive(1) };
print "top: $@";
package O;
sub new { bless { n => $_[1] } }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub obj { my $x = shift; print "in obj $x->{n}\n"; return 1 }
obj(O->new("a"));
print "after a\n";
sub hold { my $x = shift; return "held" }
my $o = O->new("b");
print hold($o), "\n";
undef $o;
print "end\n";
--- stderr

EXECUTING...

--- stdout
x=1 rest=2(2 3)
undef rest=0()
undef rest=1(5)
x=str rest=0() x=-4.25 rest=0()
ref ok
2 3
p set
const! 42! 1.5!
Modification of a read-only value attempted at prog.tn line 16.
peek(2 3) peek()
peek(b)
alist bscalar
w line 30 in main::where args 1
in11 out
x=f1 rest=0() x=f2 rest=0()
x=b rest=0()
one1 two2 three3
3!,2!,1!,0!
1!,0!
4>3>2 caught bottom
4>3>2 caught bottom
2 caught bottom
top: bottom
in obj a
destroy a
after a
held
destroy b
end

=== `my (LEXICALS) = @_;` bound on entry through each call form: code references, computed arguments, fewer and more arguments, aliases, read-only constants, die caught at several depths, closures, tie, $1, local, &sub, wantarray, caller, redefinition, nine lexicals
--- code
sub add2 { my ($i, $j) = @_; return $i + $j }
my $add = \&add2;
my @pair = (10, 20);
my %h = (a => 1);
my @a = (5, 6);
print add2(1, 2), " ", $add->(2, 3), " ", &$add(4, 5), " ", &{"add2"}(1, 1), " ", add2(@pair), " ", add2($h{a}, $a[1]), "\n";
sub three { my ($x, $y, $z) = @_; return join("|", map { defined $_ ? $_ : "u" } $x, $y, $z) . " n=" . scalar(@_) }
print three(1), " ", three(1, 2, 3, 4), " ", three(), "\n";
my $u;
print three($u, "s", 2.5), " ", three("a" x 3, -1, 0), "\n";
sub ref_arg { my ($r, $k) = @_; return ref($r) . ":" . $r->[$k] }
print ref_arg([7, 8], 1), " ", ref_arg(\@a, 0), "\n";
sub mod { my ($v) = @_; $_[0] .= "+"; $v .= "-"; return $v }
my $m = "m";
print mod($m), " $m\n";
eval { mod("c") };
print $@;
sub deep_die { my ($n, $at) = @_; die "at $n\n" if $n == $at; my $r = eval { deep_die($n + 1, $at) }; return defined $r ? "$n,$r" : "$n:$@" }
print deep_die(0, 3), deep_die(0, 1), deep_die(5, 6);
my @subs;
sub walk { my ($n, $tag) = @_; push @subs, sub { return "$tag$n" }; walk($n - 1, $tag) if $n > 0; $n .= "!"; return $n }
walk(2, "t");
print join(",", map { $_->() } @subs), "\n";
package T;
sub TIESCALAR { my $v = 0; bless \$v }
sub FETCH { ${$_[0]}++; "f${$_[0]}" }
package main;
tie $t, 'T';
print three($t, 1), " ", three(1, $t), "\n";
"xy" =~ /(x)(y)/;
print three($1, $2), "\n";
sub loc { my ($v, $w) = @_; local $g = "$v$w"; return &show }
sub show { return "$g:@_" }
$g = "g";
print loc(1, 2), " $g\n";
sub ctx { my ($t) = @_; return $t . (wantarray ? "L" : defined(wantarray) ? "S" : "V") }
my @l = ctx("a");
my $s = ctx("b");
print "@l $s\n";
sub where { my ($t) = @_; my @c = caller(0); return "$t $c[3] $c[2]" }
print where(1), "\n";
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
sub redef { my ($x) = @_; return "one$x" }
print redef(1), " ";
eval 'sub redef { my ($x, $y) = @_; return "two$x$y" }';
print redef(2, 3), "\n";
sub nine { my ($a1, $a2, $a3, $a4, $a5, $a6, $a7, $a8, $a9) = @_; return "$a1$a8" . (defined $a9 ? $a9 : "u") }
print nine(1 .. 9), " ", nine(1 .. 8), "\n";
--- stdout
3 5 9 2 30 7
1|u|u n=1 1|2|3 n=4 u|u|u n=0
u|s|2.5 n=3 aaa|-1|0 n=3
ARRAY:8 ARRAY:5
m- m+
Modification of a read-only value attempted at prog.tn line 13.
0,1,2:at 3
0:at 1
5:at 6
t2!,t1!,t0!
f1|1|u n=2 1|f2|u n=2
x|y|u n=2
12:1 2 g
aL bS
1 main::where 41
610
one1 two23
189 18u

=== `my (LEXICALS) = @_;` bound on entry through each call form: code references, computed arguments, fewer and more arguments, aliases, read-only constants, die caught at several depths, closures, tie, $1, local, &sub, wantarray, caller, redefinition, nine lexicals (general path)
--- switches
-Du
--- code
sub add2 { my ($i, $j) = @_; return $i + $j }
my $add = \&add2;
my @pair = (10, 20);
my %h = (a => 1);
my @a = (5, 6);
print add2(1, 2), " ", $add->(2, 3), " ", &$add(4, 5), " ", &{"add2"}(1, 1), " ", add2(@pair), " ", add2($h{a}, $a[1]), "\n";
sub three { my ($x, $y, $z) = @_; return join("|", map { defined $_ ? $_ : "u" } $x, $y, $z) . " n=" . scalar(@_) }
print three(1), " ", three(1, 2, 3, 4), " ", three(), "\n";
my $u;
print three($u, "s", 2.5), " ", three("a" x 3, -1, 0), "\n";
sub ref_arg { my ($r, $k) = @_; return ref($r) . ":" . $r->[$k] }
print ref_arg([7, 8], 1), " ", ref_arg(\@a, 0), "\n";
sub mod { my ($v) = @_; $_[0] .= "+"; $v .= "-"; return $v }
my $m = "m";
print mod($m), " $m\n";
eval { mod("c") };
print $@;
sub deep_die { my ($n, $at) = @_; die "at $n\n" if $n == $at; my $r = eval { deep_die($n + 1, $at) }; return defined $r ? "$n,$r" : "$n:$@" }
print deep_die(0, 3), deep_die(0, 1), deep_die(5, 6);
my @subs;
sub walk { my ($n, $tag) = @_; push @subs, sub { return "$tag$n" }; walk($n - 1, $tag) if $n > 0; $n .= "!"; return $n }
walk(2, "t");
print join(",", map { $_->() } @subs), "\n";
package T;
sub TIESCALAR { my $v = 0; bless \$v }
sub FETCH { ${$_[0]}++; "f${$_[0]}" }
package main;
tie $t, 'T';
print three($t, 1), " ", three(1, $t), "\n";
"xy" =~ /(x)(y)/;
print three($1, $2), "\n";
sub loc { my ($v, $w) = @_; local $g = "$v$w"; return &show }
sub show { return "$g:@_" }
$g = "g";
print loc(1, 2), " $g\n";
sub ctx { my ($t) = @_; return $t . (wantarray ? "L" : defined(wantarray) ? "S" : "V") }
my @l = ctx("a");
my $s = ctx("b");
print "@l $s\n";
sub where { my ($t) = @_; my @c = caller(0); return "$t $c[3] $c[2]" }
print where(1), "\n";
sub fib { my ($n) = @_; return $n < 2 ? $n : fib($n - 1) + fib($n - 2) }
print fib(15), "\n";
sub redef { my ($x) = @_; return "one$x" }
print redef(1), " ";
eval 'sub redef { my ($x, $y) = @_; return "two$x$y" }';
print redef(2, 3), "\n";
sub nine { my ($a1, $a2, $a3, $a4, $a5, $a6, $a7, $a8, $a9) = @_; return "$a1$a8" . (defined $a9 ? $a9 : "u") }
print nine(1 .. 9), " ", nine(1 .. 8), "\n";
--- stderr

EXECUTING...

--- stdout
3 5 9 2 30 7
1|u|u n=1 1|2|3 n=4 u|u|u n=0
u|s|2.5 n=3 aaa|-1|0 n=3
ARRAY:8 ARRAY:5
m- m+
Modification of a read-only value attempted at prog.tn line 13.
0,1,2:at 3
0:at 1
5:at 6
t2!,t1!,t0!
f1|1|u n=2 1|f2|u n=2
x|y|u n=2
12:1 2 g
aL bS
1 main::where 41
610
one1 two23
189 18u

=== the op trace of calls whose first statement is bound on entry
--- switches
-Dt
--- code
sub one { my $x = shift; return $x + 1 }
sub two { my ($i, $j) = @_; return $i * $j }
my $r = one(two(3, 4));
print "$r\n";
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:3)	pushmark
(prog.tn:3)	pushmark
(prog.tn:3)	const(IV(3))
(prog.tn:3)	const(IV(4))
(prog.tn:3)	gv(main::two)
(prog.tn:3)	entersub
(prog.tn:3)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	gv(main::_)
(prog.tn:2)	rv2av
(prog.tn:2)	pushmark
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	aassign
(prog.tn:2)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	padsv
(prog.tn:2)	padsv
(prog.tn:2)	multiply
(prog.tn:2)	return
(prog.tn:3)	gv(main::one)
(prog.tn:3)	entersub
(prog.tn:3)	nextstate
(prog.tn:1)	gv(main::_)
(prog.tn:1)	rv2av
(prog.tn:1)	shift
(prog.tn:1)	padsv
(prog.tn:1)	sassign
(prog.tn:1)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	padsv
(prog.tn:1)	const(IV(1))
(prog.tn:1)	add
(prog.tn:1)	return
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
13

=== the scope trace of calls whose first statement is bound on entry
--- switches
-Dl
--- code
sub one { my $x = shift; return $x + 1 }
sub two { my ($i, $j) = @_; return $i * $j }
my $r = one(two(3, 4));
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
(prog.tn:2)	(Found sub #1)
(prog.tn:3)	Leaving block 1, type SUB
(prog.tn:3)	LEAVE scope 3 at pp_ctl_cx_return.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 3 at pp_call_entersub.cpp:{{\d+}}
(prog.tn:3)	Entering block 1, type SUB
(prog.tn:1)	(Found sub #1)
(prog.tn:3)	Leaving block 1, type SUB
(prog.tn:3)	LEAVE scope 3 at pp_ctl_cx_return.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
--- stdout
13

=== through B, the ops of a bound first statement keep their types and order
--- code
use B;
sub one { my $x = shift; return $x + 1 }
sub two { my ($i, $j) = @_; return $i * $j }
for my $name ("one", "two") {
  my @seen;
  for (my $o = B::svref_2object(\&$name)->START; $$o; $o = $o->next) { push @seen, $o->ppaddr }
  print "@seen\n";
}
print one(two(3, 4)), "\n";
--- stdout
pp_nextstate pp_gv pp_rv2av pp_shift pp_padsv pp_sassign pp_nextstate pp_pushmark pp_padsv pp_const pp_add pp_return pp_leavesub
pp_nextstate pp_pushmark pp_gv pp_rv2av pp_pushmark pp_padsv pp_padsv pp_aassign pp_nextstate pp_pushmark pp_padsv pp_padsv pp_multiply pp_return pp_leavesub
13

=== what the binding leaves alone: &sub sharing the caller's @_, another array, shift @_ written out, exit from a sub holding an object
--- code
sub first { my $x = shift; return (defined $x ? "x=$x" : "undef") . " rest=" . scalar(@_) . "(@_)" }
sub outer { return &first }
print outer(7, 8), " ", outer(), "\n";
@other = (4, 5);
sub from_other { my ($x) = @other; my $y = shift @other; return "$x $y " . scalar(@other) . " " . scalar(@_) }
print from_other(1, 2), "\n";
sub explicit { my $x = shift @_; return "$x:@_" }
print explicit(1, 2, 3), "\n";
package O;
sub new { bless { n => $_[1] } }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub ex { my $o = shift; print "exiting with $o->{n}\n"; exit 3 }
ex(O->new("e"));
--- stdout
x=7 rest=1(8) undef rest=0()
4 4 1 2
1:2 3
exiting with e
destroy e
--- status 3

=== what the binding leaves alone: &sub sharing the caller's @_, another array, shift @_ written out, exit from a sub holding an object (general path)
--- switches
-Du
--- code
sub first { my $x = shift; return (defined $x ? "x=$x" : "undef") . " rest=" . scalar(@_) . "(@_)" }
sub outer { return &first }
print outer(7, 8), " ", outer(), "\n";
@other = (4, 5);
sub from_other { my ($x) = @other; my $y = shift @other; return "$x $y " . scalar(@other) . " " . scalar(@_) }
print from_other(1, 2), "\n";
sub explicit { my $x = shift @_; return "$x:@_" }
print explicit(1, 2, 3), "\n";
package O;
sub new { bless { n => $_[1] } }
sub DESTROY { print "destroy $_[0]{n}\n" }
package main;
sub ex { my $o = shift; print "exiting with $o->{n}\n"; exit 3 }
ex(O->new("e"));
--- stderr

EXECUTING...

--- stdout
x=7 rest=1(8) undef rest=0()
4 4 1 2
1:2 3
exiting with e
destroy e
--- status 3
