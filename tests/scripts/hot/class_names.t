# Class names as invocants and bless targets: one-part names found in
# main, names with "::" or a quote, main itself, a package made by bless
# and methods defined after the first call; and the names that live in
# main from any package, beside names that only start like them; handles
# named like classes, odd names and stashes removed and made again.

=== class names found the same at each call
--- code
package Counter;
sub new { my ($class, $v) = @_; bless { v => $v }, $class }
sub show { my $self = shift; ref($self) . "=" . $self->{v} }
package A::B;
sub m { "ab" }
package main;
sub main::mm { "mm" }
for my $i (1 .. 3) { print Counter->new($i)->show, " " }
print "\n";
print A::B->m, " ", A'B->m, " ", main->mm, "\n";
my $x = bless [], "Late";
print ref($x), "\n";
eval 'sub Late::m { "late" }';
print $x->m, " ", Late->m, "\n";
my $name = "Counter";
print $name->new(7)->show, "\n";
my $o = bless {}, "Counter";
$o->{v} = 9;
print $o->show, "\n";
print eval { Nowhere->m; 1 } ? "found\n" : $@;
--- stdout
Counter=1 Counter=2 Counter=3 
ab ab mm
Late
late late
Counter=7
Counter=9
Can't locate object method "m" via package "Nowhere" at prog.tn line 20.

=== the names that live in main, and names starting like them, used from another package
--- code
package Foo;
$_ = "u";
@ARGV = ("a1");
$ENV{TARN_T} = "e";
@INC = ("i");
$SIG{USR1} = "IGNORE";
($SIGN, $INCX, $E, $_x, $STDINX, $A, $ARGVO) = (1 .. 7);
@ENVY = (8);
package main;
print "$main::_ $main::ARGV[0] $main::ENV{TARN_T} $main::INC[0] $main::SIG{USR1}\n";
print join(",", $Foo::SIGN, $Foo::INCX, $Foo::E, $Foo::_x, $Foo::STDINX, $Foo::A, $Foo::ARGVO, $Foo::ENVY[0]), "\n";
print join(",", map { defined $_ ? $_ : "u" } $main::SIGN, $main::INCX, $main::E, $main::_x, $main::A), "\n";
package Foo;
print STDOUT "out\n";
print STDERR "err\n";
--- stdout
u a1 e i IGNORE
1,2,3,4,5,6,7,8
u,u,u,u,u
out
--- stderr
err

=== class names next to handles, odd names and changed packages, plainly and on the general path
--- file names.tn
package Counter;
sub new { my ($class, $v) = @_; bless { v => $v }, $class }
sub name { "counter" }
package Foo9_x;
sub m { "digits" }
package _Under;
sub m { "under" }
package main;
# a handle named like a class dispatches on the handle's class
open(Counter, "</dev/null") or die;
print ref(\*Counter), "\n";
print eval { Counter->name; 1 } ? "method\n" : "err: $@";
close(Counter);
print Foo9_x->m, " ", _Under->m, "\n";
# a name with a NUL byte or a separator takes the general lookup
my $nul = "Foo9_x\0tail";
print eval { $nul->m; 1 } ? "nul found\n" : "nul: $@";
print eval { "Foo9_x::"->m; 1 } ? "sep found\n" : "sep: $@";
# a long name
my $long = "L" x 70;
eval "package $long; sub m { 'long' }";
print $long->m, "\n";
my $o = bless {}, $long;
print length(ref $o), "\n";
# a stash removed and made again
sub Gone::m { "gone1" }
print Gone->m, "\n";
delete $main::{"Gone::"};
print eval { Gone->m; 1 } ? "still\n" : "deleted: $@";
eval 'sub Gone::m { "gone2" }';
print Gone->m, "\n";
# a stash entry that is not a glob
$main::{Plain} = 5;
print eval { Plain->m; 1 } ? "plain\n" : "plain: $@";
# at compile time
BEGIN { print Foo9_x->m, " at compile time\n" }
# the handle is looked up in the package of the call
package Other;
open(Counter, "</dev/null") or die;
print eval { Counter->name; 1 } ? "method\n" : "other: $@";
package Third;
print Counter->new(4)->{v}, " ", Counter->name, "\n";
--- code
my $plain = `$^X names.tn 2>&1`;
my $general = `$^X -Du names.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
digits at compile time
GLOB
err: Can't locate object method "name" via package "IO::Handle" at names.tn line 12.
digits under
nul: Can't locate object method "m" via package "Foo9_x" at names.tn line 17.
sep found
long
70
gone1
deleted: Can't locate object method "m" via package "Gone" at names.tn line 29.
gone2
plain: Can't locate object method "m" via package "IO::Handle" at names.tn line 34.
other: Can't locate object method "name" via package "IO::Handle" at names.tn line 40.
4 counter
same
