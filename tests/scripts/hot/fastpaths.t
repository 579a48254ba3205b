# Number and integer stores, scalar copies and element access on plain
# values, each beside the same form on magical, tied, localized and
# read-only values, under die and with -Dt.

=== number and integer stores into plain, string and reference targets
--- code
my $n = 1.5;
$n = $n + 2.25;
my $i = 7;
$i = $i - 2;
my $s = "text";
$s = $s * 1 + 3;
my $r = [1];
my $k = $r;
$k = 2 * 3.5;
my $big = 2147483647;
$big = $big + 1;
my $str = "4x";
{ local $^W = 0; $str = 0 + $str; }
print "$n $i $s $k $big $str\n";
my $x = 10;
$x += 0.5;
$x -= 1;
$x *= 2;
$x /= 4;
print "$x\n";
--- stdout
3.75 5 3 7 2147483648 4
4.75

=== a store into a tied scalar runs STORE, a read runs FETCH
--- code
package S;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
tie $t, 'S', 4;
$t = 1.5 + 2;
$t = $t * 2;
my $copy = $t;
$t = $copy;
my $u = 3;
$u = $t;
print "$copy $u\n";
--- stdout
STORE 3.5
FETCH
STORE 7
FETCH
STORE 7
FETCH
7 7

=== copies of a match variable and into a localized global
--- code
"abc 42 def" =~ /(\d+)/;
my $m = $1;
my $sum = $1 + 1;
$g = 1.25;
sub show { print "g=$g\n" }
sub twice { local $g = $g * 2; show(); local $g = $m; show(); }
twice();
show();
"x 7" =~ /(\d)/;
print "$m $sum $1\n";
--- stdout
g=2.5
g=42
g=1.25
42 43 7

=== copying references counts the referent; overwriting drops it
--- code
package D;
sub new { my $v = $_[1]; return bless \$v, $_[0] }
sub DESTROY { my ($self) = @_; print "DESTROY $$self\n" }
package main;
my $a = D->new("one");
my $b = $a;
undef $a;
print "still ", ${$b}, "\n";
$b = D->new("two");
print "after\n";
my $c = $b;
$c = 5;
$b = undef;
print "end\n";
--- stdout
still one
DESTROY one
after
DESTROY two
end

=== undefined, integer and number copies into every small kind
--- code
my @v = (undef, 3, 2.5, "s", [1]);
for my $src (undef, 3, 2.5) {
    my @out;
    for my $d (0 .. 4) {
        my $dst = $v[$d];
        $dst = $src;
        push @out, defined $dst ? $dst : "u";
    }
    print "@out\n";
}
my $pv = "abc";
my $n = $pv + 0;
$pv = 9;
print "$pv $n\n";
--- stdout
u u u u u
3 3 3 3 3
2.5 2.5 2.5 2.5 2.5
9 0

=== a store into a read-only value dies
--- code
for my $c (1) { eval { $c = 2 }; print $@; }
eval { ${\ 1} = 3.5 };
print $@;
--- stdout
Modification of a read-only value attempted at prog.tn line 1.
Modification of a read-only value attempted at prog.tn line 2.

=== array elements: present, missing, negative, after the end, of @_
--- code
my @a = (10, 20, 30);
my $i = 1;
my $e;
print $a[0], " ", $a[$i], " ", $a[-1], " ", defined $a[5] ? "d" : "u", "\n";
$#a = 5;
print defined $a[4] ? "d" : "u", " ", scalar(@a), "\n";
my @holes;
$holes[3] = 1;
print defined $holes[1] ? "d" : "u", " ", scalar(@holes), "\n";
sub first { return $_[0] + $_[1] }
print first(4, 5), "\n";
my $r = [1.5, 2.5];
print $r->[1] + $r->[0], "\n";
$a[$i] = 21;
$a[$i] += 1;
print "@a[0..2]\n";
"9" =~ /(\d)/;
print $a[$1 - 8], "\n";
--- stdout
10 20 30 u
u 6
u 4
9
4
10 22 30
22

=== tied array elements run FETCH and STORE
--- code
package A;
sub TIEARRAY { my @a = (5, 6); return bless \@a, $_[0] }
sub FETCH { my ($self, $i) = @_; print "FETCH $i\n"; return $self->[$i] }
sub STORE { my ($self, $i, $v) = @_; print "STORE $i $v\n"; $self->[$i] = $v }
sub FETCHSIZE { my ($self) = @_; return scalar(@$self) }
package main;
tie @t, 'A';
my $i = 1;
my $x = $t[$i] + $t[0];
$t[$i] = $x;
print "$x\n";
--- stdout
FETCH 1
FETCH 0
STORE 1 11
11

=== local on array and hash elements restores them
--- code
@a = (1, 2, 3);
%h = (k => "v", n => 4);
sub show { print "$a[1] $h{k} $h{n}\n" }
sub inner { local $a[1] = 9; local $h{k} = "w"; $h{n}++; show(); }
inner();
show();
--- stdout
9 w 5
2 v 5

=== hash elements: present, missing, created by a store, keyed by $1
--- code
my %h = (a => 1, b => 2.5);
my $v = $h{a} + $h{b};
my $m = $h{zz};
print "$v ", defined $m ? "d" : "u", " ", exists $h{zz} ? "e" : "n", "\n";
$h{c} = 3;
$h{c} *= 2;
"key b" =~ /(\w)$/;
print "$h{c} $h{$1}\n";
my $r = { x => [7, 8] };
print $r->{x}->[1], " ", exists $r->{y} ? "e" : "n", "\n";
my $deep;
$deep->{p}[2] = 1;
print scalar(@{$deep->{p}}), "\n";
--- stdout
3.5 u n
6 2.5
8 n
3

=== tied hash elements run FETCH and STORE
--- code
package H;
sub TIEHASH { return bless { k => 1 }, $_[0] }
sub FETCH { my ($self, $k) = @_; print "FETCH $k\n"; return $self->{$k} }
sub STORE { my ($self, $k, $v) = @_; print "STORE $k $v\n"; $self->{$k} = $v }
package main;
tie %t, 'H';
my $x = $t{k} + 1;
$t{j} = $x;
print "$x\n";
--- stdout
FETCH k
STORE j 2
2

=== die from inside an expression using the fast forms
--- code
my @a = (1, 2);
my %h = (k => 3);
my $x = 5;
my $r = eval { $x = $a[1] + $h{k}; $x = $x * 2 + die("stop\n"); 1 };
print defined $r ? "ok" : "died: $@";
print "$x $a[0] $h{k}\n";
--- stdout
died: stop
5 1 3

=== the trace of element access and stores
--- switches
-Dt
--- code
my @a = (1, 2.5);
my %h = (k => 2);
my $x = $a[1] * $h{k};
print "$x\n";
--- stdout
5
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	const(NV(2.5))
(prog.tn:1)	pushmark
(prog.tn:1)	padav
(prog.tn:1)	aassign
(prog.tn:1)	nextstate
(prog.tn:2)	pushmark
(prog.tn:2)	const(PV("k"))
(prog.tn:2)	const(IV(2))
(prog.tn:2)	pushmark
(prog.tn:2)	padhv
(prog.tn:2)	aassign
(prog.tn:2)	nextstate
(prog.tn:3)	padav
(prog.tn:3)	const(IV(1))
(prog.tn:3)	aelem
(prog.tn:3)	padhv
(prog.tn:3)	const(PV("k"))
(prog.tn:3)	helem
(prog.tn:3)	multiply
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

=== sort blocks comparing $a and $b as numbers and as strings
--- code
my @n = (3, 10, -2.5, 7, 0, 10, 1e3);
print join(" ", sort { $a <=> $b } @n), "\n";
print join(" ", sort { $b <=> $a } @n), "\n";
my @s = qw(pear Apple fig apple banana);
print join(" ", sort { $a cmp $b } @s), "\n";
print join(" ", sort { $b cmp $a } @s), "\n";
print join(" ", sort { $a <=> $b } qw(10 9 100 9.5)), "\n";
print join(" ", sort { $a cmp $b } (10, 9, 100)), "\n";
my @m = (2, 1);
my $x = 3.5;
print join(" ", sort { $a <=> $b } (@m, $x, "4")), "\n";
$a = "keep";
$b = "this";
my @t = sort { $a <=> $b } (5, 4);
print "$a $b @t\n";
package P;
print join(" ", sort { $b <=> $a } (1, 3, 2)), "\n";
--- stdout
-2.5 0 3 7 10 10 1000
1000 10 10 7 3 0 -2.5
Apple apple banana fig pear
pear fig banana apple Apple
9 9.5 10 100
10 100 9
1 2 3.5 4
keep this 4 5
3 2 1

=== a sort block over a tied value fetches it at every comparison
--- code
package S;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "FETCH\n"; return $$self }
package main;
tie $t, 'S', 2;
print join(" ", sort { $a <=> $b } (3, $t)), "\n";
--- stdout
FETCH
FETCH
2 3

=== a sort block meeting a number that is not ordered dies
--- code
my $inf = 9**9**9;
my $nan = $inf - $inf;
my @s = eval { sort { $a <=> $b } (1, $nan) };
print "died: $@";
--- stdout
died: Sort subroutine didn't return a numeric value at prog.tn line 3.

=== undefined values in a numeric sort block warn
--- switches
-w
--- code
my @s = sort { $a <=> $b } (2, undef);
print scalar(@s), "\n";
--- stdout
2
--- stderr
Use of uninitialized value at prog.tn line 1.

=== the trace of a sort block shows its ops at each comparison
--- switches
-Dt
--- code
my @s = sort { $b <=> $a } (1, 2);
--- stderr

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	pushmark
(prog.tn:1)	pushmark
(prog.tn:1)	const(IV(1))
(prog.tn:1)	const(IV(2))
(prog.tn:1)	sort
(prog.tn:1)	null
(prog.tn:1)	gvsv(main::b)
(prog.tn:1)	gvsv(main::a)
(prog.tn:1)	ncmp
(prog.tn:1)	scope
(prog.tn:1)	pushmark
(prog.tn:1)	padav
(prog.tn:1)	aassign
(prog.tn:1)	leave

=== ++ and -- on values holding numbers step the number and drop the other forms
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x3030000 }
my ($i, $j) = (0, 3);
$i < $j;
$i++; $j--;
print "$i $j ", fl($i), " ", fl($j), "\n";
my $n = 1.5; $n++; ++$n; my $m = 0.25; $m--; --$m;
print "$n $m ", fl($n), " ", fl($m), "\n";
my $s = "2.5"; my $t = $s + 0; $s++;
my $u = "9"; $t = $u * 1; $u--;
print "$s $u ", fl($s), " ", fl($u), "\n";
my $p = $n++; my $q = $m--;
print "$p $q $n $m\n";
my $big = 2147483647; $big < 1; $big++;
print "$big ", fl($big), "\n";
"7.5" =~ /(.+)/; my $c = $1; $c < 1; $c++;
print "$c\n";
package Counter;
sub TIESCALAR { my $v = $_[1]; bless \$v }
sub FETCH { print "FETCH\n"; ${$_[0]} }
sub STORE { print "STORE $_[1]\n"; ${$_[0]} = $_[1] }
package main;
tie my $tv, 'Counter', 4.5;
$tv++;
--$tv;
untie $tv;
for my $ro (1.5) { eval { $ro++ }; print $@ }
my $r = [1]; my $addr = $r + 0; $r++;
print $r == $addr + 1 ? "ref stepped\n" : "ref wrong\n";
--- stdout
1 2 2020000 2020000
3.5 -1.75 2020000 2020000
3.5 8 2020000 2020000
3.5 -1.75 4.5 -2.75
2147483648 2020000
8.5
FETCH
STORE 5.5
FETCH
STORE 4.5
Modification of a read-only value attempted at prog.tn line 27.
ref stepped
