# Exporter: default and requested names, tags, patterns, negations and errors.

=== default names and requested names go into the caller's package
--- file lib/Fx.tm
package Fx;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(hello $scalar);
@EXPORT_OK = qw(extra @list %map *thing &amp);
%EXPORT_TAGS = (all => [qw(hello extra)], vars => [qw($scalar @list %map)]);
$VERSION = '1.5';
$scalar = "S";
@list = (1, 2, 3);
%map = (k => "v");
$thing = "T";
@thing = ("t1", "t2");
sub hello { "hello" }
sub extra { "extra" }
sub amp { "amp" }
1;
--- switches
-Ilib
--- code
package P1; use Fx; print hello(), " $scalar\n";
package P2; use Fx qw(extra @list %map); print extra(), " @list $map{k} ", (defined(&hello) ? "hello" : "no hello"), "\n";
package P3; use Fx qw(:DEFAULT extra); print hello(), " ", extra(), "\n";
package P4; use Fx qw(:vars); print "$scalar @list $map{k}\n";
package P5; use Fx (); print defined(&hello) ? "imported\n" : "nothing imported\n";
package P6; use Fx qw(&amp *thing); print amp(), " $thing @thing\n";
--- stdout
hello S
extra 1 2 3 v no hello
hello extra
S 1 2 3 v
nothing imported
amp T t1 t2

=== negations, patterns and tags combine in order
--- file lib/Fx.tm
package Fx;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(hello $scalar);
@EXPORT_OK = qw(extra exotic);
%EXPORT_TAGS = (all => [qw(hello extra exotic)]);
$scalar = "S";
sub hello { "hello" }
sub extra { "extra" }
sub exotic { "exotic" }
1;
--- switches
-Ilib
--- code
sub has { defined(&{"$_[0]::$_[1]"}) ? $_[1] : "-" }
package P1; use Fx qw(!hello); print main::has("P1", "hello"), " $scalar\n";
package P2; use Fx qw(/^ex/); print main::has("P2", "extra"), " ", main::has("P2", "exotic"), " ", main::has("P2", "hello"), "\n";
package P3; use Fx qw(:all !extra); print main::has("P3", "hello"), " ", main::has("P3", "extra"), " ", main::has("P3", "exotic"), "\n";
package P4; use Fx qw(!/^h/); print main::has("P4", "hello"), " $scalar\n";
--- stdout
- S
extra exotic -
hello - exotic
- S

=== an exported variable is the module's own variable
--- file lib/Fx.tm
package Fx;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw($count @items bump);
$count = 1;
sub bump { $count++ }
1;
--- switches
-Ilib
--- code
use Fx;
bump(); bump();
print "$count\n";
$count = 10;
print "$Fx::count\n";
push @items, "x";
print scalar(@Fx::items), "\n";
--- stdout
3
10
1

=== a name that is not exported is refused
--- file lib/Fx.tm
package Fx;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(hello);
@EXPORT_OK = qw(extra);
sub hello { "hello" }
sub extra { "extra" }
1;
--- switches
-Ilib
--- code
eval "use Fx qw(extra secret \$hidden); 1" or print $@;
print defined(&extra) ? "imported\n" : "not imported\n";
--- stdout
Can't continue after import errors at (eval 1) line 1.
BEGIN failed--compilation aborted at (eval 1) line 1.
not imported
--- stderr
"secret" is not exported by the Fx module
"$hidden" is not exported by the Fx module

=== an unknown tag is refused
--- file lib/Fx.tm
package Fx;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(hello);
sub hello { "hello" }
1;
--- switches
-Ilib
--- code
eval "use Fx qw(:nosuch); 1" or print $@;
--- stdout
Can't continue after import errors at (eval 1) line 1.
BEGIN failed--compilation aborted at (eval 1) line 1.
--- stderr
"nosuch" is not defined in %Fx::EXPORT_TAGS

=== a module can take import itself instead of inheriting it
--- file lib/Fy.tm
package Fy;
use Exporter 'import';
@EXPORT_OK = qw(fy);
sub fy { "fy" }
1;
--- switches
-Ilib
--- code
use Fy qw(fy);
print fy(), "\n";
print defined(&Fy::import) ? "has import\n" : "no import\n";
--- stdout
fy
has import

=== a module with its own import exports through export_to_level
--- file lib/Fz.tm
package Fz;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(fz);
sub fz { "fz" }
sub import { print "custom import\n"; Fz->export_to_level(1, @_) }
1;
--- switches
-Ilib
--- code
use Fz;
print fz(), "\n";
--- stdout
custom import
fz

=== export_tags and export_ok_tags fill the lists from the tags
--- file lib/Ft.tm
package Ft;
require Exporter;
@ISA = ('Exporter');
%EXPORT_TAGS = (a => [qw(one two)], b => [qw(three)]);
Exporter::export_tags('a');
Exporter::export_ok_tags('b');
sub one { 1 } sub two { 2 } sub three { 3 }
1;
--- switches
-Ilib
--- code
use Ft qw(:DEFAULT three);
print "@Ft::EXPORT | @Ft::EXPORT_OK\n";
print one() + two() + three(), "\n";
--- stdout
one two | three
6

=== require_version compares the module's version
--- file lib/Fv.tm
package Fv;
require Exporter;
@ISA = ('Exporter');
$VERSION = '1.5';
1;
--- switches
-Ilib
--- code
use Fv;
print Fv->require_version(1), "\n";
eval { Fv->require_version(2) };
print $@;
--- stdout
1.5
Fv version 2 required--this is only version 1.5 at prog.tn line 3.

=== imported variables satisfy strict vars in the caller
--- file lib/Fx.tm
package Fx;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(hello $scalar @list %map);
$scalar = "S";
@list = (1, 2);
%map = (k => "v");
sub hello { "hello" }
1;
--- switches
-Ilib
--- code
use strict;
use Fx;
print hello(), " $scalar @list $map{k}\n";
--- stdout
hello S 1 2 v

=== Verbose reports each import
--- file lib/Fx.tm
package Fx;
require Exporter;
@ISA = ('Exporter');
@EXPORT = qw(hello $scalar);
sub hello { "hello" }
1;
--- switches
-Ilib
--- code
BEGIN { $Exporter::Verbose = 1 }
use Fx;
--- stderr
Importing into main from Fx: hello
Importing into main from Fx: $scalar
