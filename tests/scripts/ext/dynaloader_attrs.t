# DynaLoader and attrs.

=== dl_error reports that nothing is loaded at run time
--- e
require DynaLoader;
print DynaLoader::dl_error(), "\n";
eval { DynaLoader::dl_error(1) };
print $@;
--- stdout
Not implemented
Usage: DynaLoader::dl_error() at -e line 3.

=== a module inheriting from DynaLoader bootstraps through it
--- e
package Data::Dumper;
require DynaLoader;
@ISA = ('DynaLoader');
$VERSION = '2.09';
bootstrap Data::Dumper;
print defined(&Data::Dumper::Dumpxs) ? "booted\n" : "not booted\n";
package Nope;
@ISA = ('DynaLoader');
eval { bootstrap Nope };
print $@;
--- stdout
booted
No extension is linked in for module Nope

=== attributes come back in a fixed order
--- e
sub both { use attrs qw(locked method); 1 }
sub first6 { use attrs qw(methods locked_up); 1 }
sub none { 1 }
print join(",", attrs::get(\&both)), "\n";
print join(",", attrs::get('main::first6')), "\n";
print scalar(my @n = attrs::get(\&none)), "\n";
--- stdout
method,locked
method,locked
0

=== no attrs clears an attribute again
--- e
sub m1 { use attrs 'method'; no attrs 'method'; use attrs 'locked'; 1 }
print join(",", attrs::get(\&m1)), "\n";
--- stdout
locked

=== an unknown or short name dies at compile time
--- e
eval 'sub b1 { use attrs "bogus"; }';
print $@;
eval 'sub b2 { use attrs "meth"; }';
print $@;
sub b3 { BEGIN { require attrs; eval { attrs->import('method', 'bad', 'locked') }; print $@ } 1 }
print join(",", attrs::get('main::b3')), "\n";
--- stdout
invalid attribute name bad at -e line 5.
invalid attribute name bogus at (eval 1) line 1.
BEGIN failed--compilation aborted at (eval 1) line 1.
invalid attribute name meth at (eval 2) line 1.
BEGIN failed--compilation aborted at (eval 2) line 1.
method

=== outside a subroutine, and bad arguments
--- e
require attrs;
eval { attrs->import('method') };
print $@;
eval { attrs::get('main::nosuch') };
print $@;
eval { attrs::get([]) };
print $@;
eval { attrs::get() };
print $@;
eval { &attrs::import() };
print $@;
eval { &attrs::unimport() };
print $@;
--- stdout
can't set attributes outside a subroutine scope at -e line 2.
invalid subroutine reference or name at -e line 4.
invalid subroutine reference or name at -e line 6.
Usage: attrs::get(sub) at -e line 8.
Usage: import(Class, ...) at -e line 10.
Usage: unimport(Class, ...) at -e line 12.
