# Class names as invocants and bless targets: one-part names found in
# main, names with "::" or a quote, main itself, a package made by bless
# and methods defined after the first call; and the names that live in
# main from any package, beside names that only start like them.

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
