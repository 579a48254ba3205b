# Operator overloading through use overload: direct methods, assignment
# variants, swapped operands, operations built from other methods, the
# conversions, nomethod, the fallback policies and copy before change.

=== binary operators, swapped operands and assignment forms through +
--- code
package Num;
use overload '+' => \&add, '-' => \&minus, '""' => \&str,
  '<=>' => sub { my ($a, $b, $swap) = @_; my $r = $a->{v} <=> (ref $b ? $b->{v} : $b); $swap ? -$r : $r };
sub new { bless { v => $_[1] }, $_[0] }
sub val { ref $_[0] ? $_[0]{v} : $_[0] }
sub add { Num->new(val($_[0]) + val($_[1])) }
sub minus { my $r = val($_[0]) - val($_[1]); Num->new($_[2] ? -$r : $r) }
sub str { "Num(" . $_[0]{v} . ")" }
package main;
my $x = Num->new(2);
print $x + 1, " ", 1 + $x, " ", 10 - $x, " ", $x - 10, " ", $x + $x, "\n";
my $y = $x;
$y += 5;
print "$y $x\n";
print join(",", map { $_ ? 1 : 0 } $x < 3, $x <= 2, $x > 2, $x >= 3, $x == 2, $x != 2, 3 > $x), "\n";
print $x <=> 1, " ", 1 <=> $x, "\n";
--- stdout
Num(3) Num(3) Num(8) Num(-8) Num(4)
Num(7) Num(2)
1,1,0,0,1,0,1
1 -1

=== concatenation and repetition use the string conversion when no method exists
# x= drops the left operand's reference before repeating: nothing is left.
--- code
package Str;
use overload '""' => sub { "<" . ${$_[0]} . ">" };
package main;
my $s = bless \(my $v = "a"), 'Str';
print $s . "!", " ", "!" . $s, " ", $s x 2, "\n";
my $t = "pre"; $t .= $s; print "$t\n";
my $u = $s; $u .= "z"; print ref(\$u), " $u\n";
my $w = $s; $w x= 2; print "[$w]\n";
my %h = ($s => 1); print join(",", keys %h), "\n";
print join(" ", sort (bless(\(my $p = "b"), 'Str'), $s)), "\n";
--- stdout
<a>! !<a> <a><a>
pre<a>
SCALAR <a>z
[]
<a>
<a> <b>

=== the no-method message names the operation and both operands
--- code
package Num;
use overload '+' => sub { 0 }, '""' => sub { "n" };
package Other;
use overload '-' => sub { 0 };
package main;
my $x = bless {}, 'Num';
my $o = bless {}, 'Other';
eval { my $r = $x * 2 }; print $@;
eval { my $r = 2 * $x }; print $@;
eval { my $r = $x * $o }; print $@;
eval { my $r = $x eq "n" }; print $@;
eval { my $r = "$o" }; print $@;
--- stdout
Operation `*': no method found,
	left argument in overloaded package Num,
	right argument has no overloaded magic at prog.tn line 8.
Operation `*': no method found,
	left argument has no overloaded magic,
	right argument in overloaded package Num at prog.tn line 9.
Operation `*': no method found,
	left argument in overloaded package Num,
	right argument in overloaded package Other at prog.tn line 10.
Operation `eq': no method found,
	left argument in overloaded package Num,
	right argument has no overloaded magic at prog.tn line 11.
Operation `""': no method found,argument in overloaded package Other at prog.tn line 12.

=== fallback undef, 0 and 1 for an operation that has only its plain form
--- code
package FB;
sub new { my ($c, $v) = @_; bless { v => $v }, $c }
package FUndef; @ISA = ('FB'); use overload '+' => sub { FUndef->new($_[0]{v} + $_[1]) }, '0+' => sub { $_[0]{v} };
package FZero;  @ISA = ('FB'); use overload '+' => sub { FZero->new($_[0]{v} + $_[1]) }, '0+' => sub { $_[0]{v} }, fallback => 0;
package FOne;   @ISA = ('FB'); use overload '+' => sub { FOne->new($_[0]{v} + $_[1]) }, '0+' => sub { $_[0]{v} }, fallback => 1;
package main;
for my $class (qw(FUndef FZero FOne)) {
  my $x = $class->new(1);
  my $r = eval { $x += 2; $x->{v} };
  print "$class +=: ", defined $r ? $r : "died: $@";
  print "\n" if defined $r;
  $r = eval { my $m = $x * 10; $m };
  print "$class *: ", defined $r ? "$r\n" : "died: $@";
}
--- stdout
FUndef +=: 3
FUndef *: died: Operation `*': no method found,
	left argument in overloaded package FUndef,
	right argument has no overloaded magic at prog.tn line 12.
FZero +=: died: Operation `+=': no method found,
	left argument in overloaded package FZero,
	right argument has no overloaded magic at prog.tn line 9.
FZero *: died: Operation `*': no method found,
	left argument in overloaded package FZero,
	right argument has no overloaded magic at prog.tn line 12.
FOne +=: 3
FOne *: 30

=== conversions built from one another
--- code
package OnlyNum; use overload '0+' => sub { 42 };
package OnlyStr; use overload '""' => sub { "7 apples" };
package OnlyBool; use overload 'bool' => sub { ${$_[0]} };
package main;
my $n = bless [], 'OnlyNum';
my $s = bless [], 'OnlyStr';
print "$n ", $n ? "true" : "false", "\n";
print "$s ", $s ? "true" : "false", "\n";
for my $v (0, 5) {
  my $b = bless \(my $c = $v), 'OnlyBool';
  print $b ? "T" : "F", !$b ? "T" : "F";
}
print "\n";
--- stdout
42 true
7 apples true
FTTF

=== abs and neg built from <, <=> and -
--- code
package A;
use overload '<' => sub { my ($a, $b, $s) = @_; $s ? $b < $a->{v} : $a->{v} < $b },
  '-' => sub { my ($a, $b, $s) = @_; A->new($s ? $b - $a->{v} : $a->{v} - $b) },
  '""' => sub { "A(" . $_[0]{v} . ")" };
sub new { bless { v => $_[1] }, $_[0] }
package Bn;
use overload '<=>' => sub { my ($a, $b, $s) = @_; my $r = $a->{v} <=> $b; $s ? -$r : $r },
  'neg' => sub { Bn->new(-$_[0]{v}) }, '""' => sub { "Bn(" . $_[0]{v} . ")" };
sub new { bless { v => $_[1] }, $_[0] }
package main;
my $p = A->new(4);
print abs(A->new(-3)), " ", abs($p), " ", -$p, "\n";
my $q = Bn->new(1);
print abs(Bn->new(-2)), " ", abs(Bn->new(6)), " ", -$q, "\n";
--- stdout
A(3) A(4) A(-4)
Bn(2) Bn(6) Bn(-1)

=== string comparisons and sort built from cmp
--- code
package S;
use overload 'cmp' => sub { my ($a, $b, $s) = @_; my $r = $a->{v} cmp (ref $b ? $b->{v} : $b); $s ? -$r : $r },
  '""' => sub { $_[0]{v} };
sub new { bless { v => $_[1] }, $_[0] }
package main;
my @s = map { S->new($_) } qw(pear apple fig);
print join(",", map { $_ ? 1 : 0 } $s[0] lt "q", $s[0] le "pear", $s[0] gt "q", $s[0] ge "z", $s[0] eq "pear", $s[0] ne "pear", "b" lt $s[1]), "\n";
print join(" ", sort { $a cmp $b } @s), "\n";
print join(" ", sort @s), "\n";
--- stdout
1,1,0,0,1,0,0
apple fig pear
apple fig pear

=== nomethod receives the operands, the swap flag and the operation
--- code
package N;
use overload 'nomethod' => sub {
  my ($a, $b, $swap, $op) = @_;
  "nomethod($op," . (defined $swap ? $swap ? "swapped" : "plain" : "undef") . ")";
};
package main;
my $x = bless {}, 'N';
print $x * 2, " ", 2 - $x, " ", $x x 3, "\n";
$x += 1; print "$x\n";
--- stdout
nomethod(*,plain) nomethod(-,swapped) nomethod("",plain)nomethod("",plain)nomethod("",plain)
nomethod(+=,undef)

=== auto-increment through + stores the result and leaves a shared object alone
--- code
package C;
use overload '+' => sub { C->new($_[0]{v} + $_[1]) }, '-' => sub { C->new($_[0]{v} - $_[1]) },
  '""' => sub { "C" . $_[0]{v} };
sub new { bless { v => $_[1] }, $_[0] }
package main;
my $c = C->new(1); my $d = $c;
$c++; print "$c $d\n";
++$c; --$d; print "$c $d\n";
my $old = $c++; print "$old $c\n";
--- stdout
C2 C1
C3 C0
C3 C4

=== a mutator on a shared object copies it first, through = or by default
--- code
package M;
use overload '++' => sub { $_[0]{v}++; $_[0] }, '""' => sub { "M" . $_[0]{v} },
  '=' => sub { print "copy\n"; bless { v => $_[0]{v} }, 'M' };
package S;
use overload '++' => sub { ${$_[0]} .= "+"; $_[0] }, '""' => sub { ${$_[0]} };
package H;
use overload '++' => sub { $_[0]{v}++ }, '""' => sub { "H" };
package Bad;
use overload '++' => sub { $_[0] }, '=' => sub { 5 };
package main;
my $a = bless { v => 1 }, 'M'; my $b = $a;
++$a; print "$a $b\n";
++$a; print "$a $b\n";
my $s = bless \(my $v = "s"), 'S'; my $t = $s;
$s++; print "$s $t\n";
my $h = bless { v => 1 }, 'H'; my $g = $h;
eval { ++$h }; print $@;
my $bad = bless {}, 'Bad'; my $other = $bad;
eval { ++$bad }; print $@;
--- stdout
copy
M2 M1
M3 M1
s+ s
Operation `=': no method found,argument in overloaded package H at prog.tn line 17.
Copy method did not return a reference at prog.tn line 19.

=== methods given by name are looked up in the object's class
--- code
package Base;
use overload '+' => 'plus', '""' => 'show';
sub new { bless { v => $_[1] }, $_[0] }
sub plus { ref($_[0])->new($_[0]{v} + $_[1]) }
sub show { "Base" . $_[0]{v} }
package Kid; @ISA = ('Base');
sub show { "Kid" . $_[0]{v} }
package main;
print Base->new(1) + 1, " ", Kid->new(5) + 1, "\n";
--- stdout
Base2 Kid6

=== a method name that does not resolve stops the bless
--- e
package Bad; use overload '+' => 'nosuch';
package main;
eval { my $x = bless {}, 'Bad' }; print $@;
--- stdout
Cannot resolve method `nosuch' overloading `+' in package `Bad' at -e line 3.

=== a method that dies unwinds cleanly and later calls work
--- code
package D;
use overload '+' => sub { die "boom\n" if $_[1] == 13; D->new($_[0]{v} + $_[1]) }, '""' => sub { "D" . $_[0]{v} };
sub new { bless { v => $_[1] }, $_[0] }
package main;
my $x = D->new(1);
for my $n (1, 13, 2) {
  my @list = (1, 2, eval { $x + $n }, 3);
  print scalar(@list), " ", $@ ? "error $@" : "ok $list[2]\n";
}
sub deep { my $d = shift; return $d ? deep($d - 1) : $x + 13 }
eval { deep(5) }; print "deep: $@";
print $x + 100, "\n";
--- stdout
4 ok D2
3 error boom
4 ok D3
deep: boom
D101

=== the o trace letter shows each table being built and each method found
--- switches
-Do
--- e
package N; use overload "+" => sub { 1 }, "-" => "minus"; sub minus { 2 } package main; $x = bless {}, "N"; $y = $x - 1; $y = 1 + $x; $y = $x; $y += 1
--- stderr re
{{(?s:.*)}}(-e:1)	Checking overloading of `(+' in package `N'
{{(?s:.*)}}(-e:1)	Overloading `+' in package `N' via `N::__ANON__' 
{{(?s:.*)}}(-e:1)	Resolving method `minus' for overloaded `-' in package `N'
{{(?s:.*)}}(-e:1)	Overloading `-' in package `N' via `N::minus' 
{{(?s:.*)}}(-e:1)	Overloaded operator `-':
	method for left argument found in package N
(-e:1)	Overloaded operator `+':
	method for right argument found in package N
(-e:1)	Overloaded operator `+' (initially `+='):
	method for left argument found in package N,
	assignment variant used
{{(?s:.*)}}
