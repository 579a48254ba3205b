# Method calls: class names, method names in variables, SUPER, failures.

=== a class method gets the class name first
--- e
package Animal;
sub speak { "I am " . $_[0] . ", " . $_[1] }
package main;
my $r = Animal->speak("loud");
print "$r\n";
--- stdout
I am Animal, loud

=== method name held in a variable
--- e
package P;
sub m1 { "m1 of " . $_[0] }
package main;
my $m = "m1";
my $r = P->$m();
print "$r\n";
--- stdout
m1 of P

=== a qualified method name starts the search in its package
--- e
package Other;
sub hi { "other hi from " . $_[0] }
package main;
my $r = Animal->Other::hi;
print "$r\n";
--- stdout
other hi from Animal

=== indirect object syntax
--- e
package Animal;
sub new { "new " . $_[0] . " " . $_[1] }
package main;
my $x = new Animal("tom");
print "$x\n";
--- stdout
new Animal tom

=== a method call on an undefined value
--- e
my $u;
$u->foo;
--- stderr
Can't call method "foo" on an undefined value at -e line 2.
--- status 255

=== a method call on a string that is no package name
--- e
my $s = "9lives";
$s->foo;
--- stderr
Can't call method "foo" without a package or object reference at -e line 2.
--- status 255

=== a missing method names the invocant's package
--- e
Animal->roar;
--- stderr
Can't locate object method "roar" via package "Animal" at -e line 1.
--- status 255

=== a missing qualified method names the package of the name
--- e
Animal->Other::roar;
--- stderr
Can't locate object method "roar" via package "Other" at -e line 1.
--- status 255

=== a missing SUPER method names the package of the calling statement
--- e
package Derived;
sub roar { $_[0]->SUPER::roar() }
package main;
Derived->roar;
--- stderr
Can't locate object method "roar" via package "Derived" at -e line 2.
--- status 255

=== AUTOLOAD for a missing method
--- e
package P;
sub AUTOLOAD { "auto " . $AUTOLOAD . " " . $_[0] }
package main;
my $r = P->anything;
print "$r\n";
--- stdout
auto P::anything P

=== method on an object
--- e
package Animal;
sub new { my $class = shift; bless { name => shift }, $class }
sub name { $_[0]->{name} }
package main;
my $a = Animal->new("rex");
print ref($a), " ", $a->name, "\n";
--- stdout
Animal rex

=== inherited method and SUPER
--- e
package Base;
sub hello { "base hello" }
package Derived;
@ISA = ("Base");
sub hello { my $s = shift; "derived, " . $s->SUPER::hello() }
package main;
print Derived->hello, "\n";
--- stdout
derived, base hello

=== a code reference as method
--- e
package P;
sub m1 { "m1 of $_[0]" }
package main;
my $c = \&P::m1;
my $r = P->$c();
print "$r\n";
--- stdout
m1 of P

=== a method call on an unblessed reference
--- e
my $r = [];
eval { $r->foo };
print $@;
--- stdout
Can't call method "foo" on unblessed reference at -e line 2.

=== a missing inherited SUPER method names the calling package
--- e
package Base;
sub new { bless {}, shift }
package Derived;
@ISA = ("Base");
sub roar { $_[0]->SUPER::roar() }
package main;
eval { Derived->new->roar };
print $@;
--- stdout
Can't locate object method "roar" via package "Derived" at -e line 5.

=== a method call on a file handle name dispatches on the handle's class
--- e
package IO::Handle;
sub which { ref($_[0]) }
package main;
print STDOUT->which, "\n";
--- stdout
GLOB
