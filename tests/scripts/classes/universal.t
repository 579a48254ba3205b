# isa, can and VERSION inherited from UNIVERSAL by every class and object,
# called as methods and as functions, with their messages.

=== isa answers for references, objects and class names
--- code
package Base; sub hello { "hi" }
package Mid; @ISA = ('Base');
package Leaf; @ISA = ('Mid');
package main;
my $obj = bless {}, 'Leaf';
my @cases = (
  [[], 'ARRAY'], [[], 'HASH'], [{}, 'HASH'], [\1, 'SCALAR'], [\\1, 'REF'],
  [sub {}, 'CODE'], [\*STDOUT, 'GLOB'],
  [$obj, 'HASH'], [$obj, 'Leaf'], [$obj, 'Mid'], [$obj, 'Base'], [$obj, 'UNIVERSAL'],
  [$obj, 'Other'], ['Leaf', 'Base'], ['Base', 'Leaf'], ['Base', 'Base'],
  ['Nowhere', 'Nowhere'], ['Nowhere', 'UNIVERSAL'], [bless([], 'Base'), 'ARRAY'],
);
for my $c (@cases) {
  print UNIVERSAL::isa($c->[0], $c->[1]) ? 1 : 0;
}
print "\n";
print $obj->isa('Base') ? "yes" : "no", " ", Leaf->isa('Mid') ? "yes" : "no", "\n";
print defined(UNIVERSAL::isa('Leaf', 'Nope')) ? "defined" : "undef", "\n";
--- stdout
1011111111110101001
yes yes
defined

=== every package is a member of UNIVERSAL, also with an empty or dangling @ISA
--- e
package Empty; @ISA = ();
package Dangling; @ISA = ('Missing');
package main;
for (1, 2) { print Empty->isa('UNIVERSAL') ? 1 : 0, Dangling->isa('UNIVERSAL') ? 1 : 0 }
print "\n";
--- stdout
1111

=== a missing base is skipped with a warning under -w
--- switches
-w
--- e
package Dangling; @ISA = ('Missing');
package main;
print UNIVERSAL::isa('Dangling', 'Foo') ? "yes\n" : "no\n";
--- stdout
no
--- stderr
Can't locate package Missing for @Dangling::ISA at -e line 3.

=== answers follow changes of @ISA made at run time
--- e
package A; package B; package main;
print B->isa('A') ? 1 : 0;
@B::ISA = ('A');
print B->isa('A') ? 1 : 0;
@B::ISA = ();
print B->isa('A') ? 1 : 0;
push @B::ISA, 'A';
print B->isa('A') ? 1 : 0, "\n";
--- stdout
0101

=== packages that inherit from each other stop the search with a message
--- e
@A::ISA = ('B'); @B::ISA = ('A');
eval { UNIVERSAL::isa('A', 'C') }; print $@;
--- stdout
Recursive inheritance detected in package 'B' at -e line 2.

=== isa and can want exactly two arguments
--- e
eval { UNIVERSAL::isa([]) }; print $@;
eval { UNIVERSAL::isa(1, 2, 3) }; print $@;
eval { UNIVERSAL::can('main') }; print $@;
--- stdout
Usage: UNIVERSAL::isa(reference, kind) at -e line 1.
Usage: UNIVERSAL::isa(reference, kind) at -e line 2.
Usage: UNIVERSAL::can(object-ref, method) at -e line 3.

=== can finds defined and inherited methods, not those only AUTOLOAD serves
--- code
package Base; sub greet { "hello from " . ref($_[0] || '') . "\n" }
package Kid; @ISA = ('Base'); sub AUTOLOAD { "auto\n" } sub declared;
package main;
my $k = bless [], 'Kid';
my $m = $k->can('greet');
print ref($m), "\n", $m->($k);
print Kid->can('greet') == \&Base::greet ? "same\n" : "differs\n";
print defined(Kid->can('missing')) ? "found\n" : "undef\n";
print defined(UNIVERSAL::can([], 'greet')) ? "found\n" : "undef\n";
print defined(UNIVERSAL::can('Nowhere', 'greet')) ? "found\n" : "undef\n";
print defined(Kid->can('can')) ? "can can\n" : "no\n";
--- stdout
CODE
hello from Kid
same
undef
undef
undef
can can

=== VERSION answers the package's version and checks a required one
--- code
package Foo; $VERSION = 1.5;
package Bare;
package main;
print Foo->VERSION, "\n";
print Foo->VERSION(1.2), "\n";
my $o = bless {}, 'Foo';
print $o->VERSION, "\n";
eval { Foo->VERSION(2) }; print $@;
eval { Bare->VERSION(1) }; print $@;
print defined(Bare->VERSION) ? "defined\n" : "undef\n";
eval { UNIVERSAL::VERSION([], 1) }; print $@;
eval { Nowhere->VERSION(3) }; print $@;
--- stdout
1.5
1.5
1.5
Foo version 2 required--this is only version 1.5 at prog.tn line 8.
Bare version 1 required--this is only version (undef) at prog.tn line 9.
undef
Cannot find version of an unblessed reference at prog.tn line 11.
Nowhere version 3 required--this is only version (undef) at prog.tn line 12.

=== use Module VERSION checks the module's version
--- file lib/Versioned.tm
package Versioned;
$VERSION = '2.5';
1;
--- code
BEGIN { unshift @INC, 'lib' }
use Versioned 2;
print "loaded $Versioned::VERSION\n";
eval "use Versioned 3; 1" or print $@;
--- stdout
loaded 2.5
Versioned version 3 required--this is only version 2.5 at (eval 1) line 1.
BEGIN failed--compilation aborted at (eval 1) line 1.
