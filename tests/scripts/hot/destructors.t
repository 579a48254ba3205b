# Objects of classes without a destructor, freed again and again (the
# lookup's misses are cached), beside destructors and AUTOLOADs that come
# later: defined by eval, inherited through a changed @ISA, assigned to a
# glob, and the same under -Do, which traces each lookup.

=== a destructor that comes later is found at the next free
--- code
package Counter;
sub new { bless {}, shift }
package Base;
sub DESTROY { print "Base::DESTROY ", ref($_[0]), "\n" }
package Other;
sub new { bless [], shift }
package Late;
sub new { bless {}, shift }
package main;
for (1 .. 3) { my $o = Counter->new }
print "none yet\n";
eval 'sub Counter::DESTROY { print "Counter::DESTROY\n" }';
{ my $o = Counter->new }
for (1 .. 2) { my $o = Other->new }
@Other::ISA = ('Base');
{ my $o = Other->new }
for (1 .. 2) { my $o = Late->new }
*Late::AUTOLOAD = sub { print "AUTOLOAD $AUTOLOAD\n" };  # compiled in main: $main::AUTOLOAD
{ my $o = Late->new }
my $n = 0;
for (1 .. 1000) { my $o = bless {}, "Plain"; $n++ }
print "$n plain objects\n";
--- stdout
none yet
Counter::DESTROY
Base::DESTROY Other
AUTOLOAD Late::DESTROY
1000 plain objects

=== the lookups under -Do
--- switches
-Do
--- code
package Quiet;
sub new { bless {}, shift }
package main;
{ my $o = Quiet->new }
{ my $o = Quiet->new }
--- stderr

EXECUTING...

(prog.tn:4)	Looking for method new in package Quiet
(prog.tn:5)	Looking for method DESTROY in package Quiet
(prog.tn:5)	Looking for method DESTROY in package UNIVERSAL
(prog.tn:5)	Looking for method AUTOLOAD in package Quiet
(prog.tn:5)	Looking for method AUTOLOAD in package UNIVERSAL
(prog.tn:5)	Looking for method new in package Quiet
(prog.tn:0)	Looking for method DESTROY in package Quiet
(prog.tn:0)	Looking for method AUTOLOAD in package Quiet
--- stdout
