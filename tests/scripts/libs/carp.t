# Carp: croak, carp, confess and cluck name the caller's position.

=== croak and carp name the line that called the module
--- file lib/Cm.tm
package Cm;
use Carp;
sub check {
    my $n = shift;
    croak "bad value $n" if $n < 0;
    carp "small value $n" if $n < 10;
    return $n;
}
sub deep { check(@_) }
1;
--- switches
-Ilib
--- code
use Cm;
eval { Cm::check(-1) };
print $@;
Cm::check(5);
eval { Cm::deep(-2) };
print $@;
print Cm::check(20), "\n";
--- stdout
bad value -1 at prog.tn line 2.
bad value -2 at prog.tn line 5.
20
--- stderr
small value 5 at prog.tn line 4.

=== croak skips the frames of a package that inherits from the croaking one
--- file lib/Cb.tm
package Cb;
use Carp;
sub check { croak "from base" }
package Cd;
@ISA = ('Cb');
sub run { Cb::check() }
1;
--- switches
-Ilib
--- code
require Cb;
eval { Cd::run() };
print $@;
--- stdout
from base at prog.tn line 2.

=== @CARP_NOT makes a package trusted
--- file lib/Cn.tm
package Cn;
use Carp;
sub check { croak "checked" }
package Cu;
@CARP_NOT = ('Cn');
sub run { Cn::check() }
1;
--- switches
-Ilib
--- code
require Cn;
eval { Cu::run() };
print $@;
--- stdout
checked at prog.tn line 2.

=== croak called by the main program itself names its own line
--- e
use Carp; eval { croak "top" }; print $@;
--- stdout
top at -e line 1.
	eval {...} called at -e line 1

=== croak from a sub of the calling package gives the whole backtrace
--- code
use Carp;
sub f { croak "in f" }
eval { f(1, "two") };
print $@;
--- stdout
in f at prog.tn line 2.
	main::f(1, 'two') called at prog.tn line 3
	eval {...} called at prog.tn line 3

=== confess gives every frame with its arguments
--- file lib/Ct.tm
package Ct;
use Carp;
sub trace { confess "traced" }
sub outer { trace(@_) }
1;
--- switches
-Ilib
--- code
use Ct;
sub g { Ct::outer("a", undef, 3) }
eval { g() };
print $@;
--- stdout
traced at lib/Ct.tm line 3.
	Ct::trace('a', undef, 3) called at lib/Ct.tm line 4
	Ct::outer('a', undef, 3) called at prog.tn line 2
	main::g() called at prog.tn line 3
	eval {...} called at prog.tn line 3

=== cluck warns with the backtrace and goes on
--- code
use Carp qw(cluck);
sub f { cluck "look"; print "still here\n" }
f(-1.5, "it's");
--- stdout
still here
--- stderr
look at prog.tn line 2.
	main::f(-1.5, 'it\'s') called at prog.tn line 3

=== a call without its own argument list shows no arguments
--- code
use Carp;
sub f { confess "bare" }
sub g { &f }
eval { g(7) };
print $@;
--- stdout
bare at prog.tn line 2.
	main::f called at prog.tn line 3
	main::g(7) called at prog.tn line 4
	eval {...} called at prog.tn line 4

=== references are shown as they print
--- code
use Carp;
sub f { confess "refs" }
@a = ();
eval { f(\@a) };
print $@;
--- stdout re
refs at prog.tn line 2.
	main::f(ARRAY(0x{{[0-9a-f]+}})) called at prog.tn line 4
	eval {...} called at prog.tn line 4

=== a string eval shows its text in the backtrace
--- code
use Carp;
sub f { confess "in eval" }
eval 'f()';
print $@;
--- stdout re
in eval at prog.tn line 2.
	main::f() called at (eval 1) line 1
	eval 'f(){{[^']*}}' called at prog.tn line 3

=== CarpLevel skips further frames
--- file lib/Cm.tm
package Cm;
use Carp;
sub check { local $Carp::CarpLevel = 1; croak "two up" }
1;
--- switches
-Ilib
--- code
use Cm;
sub wrapper { Cm::check() }
eval {
    wrapper();
};
print $@;
--- stdout
two up at prog.tn line 4.

=== the verbose option makes croak give the backtrace
--- file lib/Cm.tm
package Cm;
use Carp;
sub check { croak "loud" }
1;
--- switches
-Ilib
--- code
use Carp qw(verbose);
use Cm;
eval { Cm::check(1) };
print $@;
--- stdout
loud at lib/Cm.tm line 3.
	Cm::check(1) called at prog.tn line 3
	eval {...} called at prog.tn line 3

=== shortmess and longmess return the texts
--- file lib/Cm.tm
package Cm;
use Carp qw(shortmess longmess);
sub short { shortmess("s") }
sub long { longmess("l") }
1;
--- switches
-Ilib
--- code
use Cm;
print Cm::short();
print Cm::long();
--- stdout
s at prog.tn line 2.
l at lib/Cm.tm line 4.
	Cm::long() called at prog.tn line 3

=== croak with several parts joins them
--- file lib/Cm.tm
package Cm;
use Carp;
sub check { croak "a", "b", 3 }
1;
--- switches
-Ilib
--- code
use Cm;
eval { Cm::check() };
print $@;
--- stdout
ab3 at prog.tn line 2.

=== croak from a class method names the line of the method call
--- file lib/Cm.tm
package Cm;
use Carp;
sub new { my ($class, $n) = @_; croak "no $n" unless $n; bless [$n], $class }
1;
--- switches
-Ilib
--- code
use Cm;
sub make { Cm->new(@_) }
print ref(make(1)), "\n";
eval { make(0) };
print $@;
eval { Cm->new(0) };
print $@;
--- stdout
Cm
no 0 at prog.tn line 2.
no 0 at prog.tn line 6.

=== confess through a method shows the class as the first argument
--- file lib/Cm.tm
package Cm;
use Carp;
sub meth { confess "m" }
1;
--- switches
-Ilib
--- code
use Cm;
eval { Cm->meth("x") };
print $@;
--- stdout
m at lib/Cm.tm line 3.
	Cm::meth('Cm', 'x') called at prog.tn line 2
	eval {...} called at prog.tn line 2

=== a backtrace from a file being loaded shows the require
--- file lib/Cl.tm
package Cl;
use Carp;
sub f { confess "loading" }
f();
1;
--- switches
-Ilib
--- code
eval { require Cl };
print $@;
--- stdout
loading at lib/Cl.tm line 3.
	Cl::f() called at lib/Cl.tm line 4
	require Cl.tm called at prog.tn line 1
	eval {...} called at prog.tn line 1

=== long and odd arguments are shortened and escaped
--- code
use Carp;
sub f { confess "args" }
eval { f("x" x 70, "a\tb", 1, 2, 3, 4, 5, 6, 7) };
print $@;
--- stdout
args at prog.tn line 2.
	main::f('xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...', 'a\x{9}b', 1, 2, 3, 4, 5, 6, ...) called at prog.tn line 3
	eval {...} called at prog.tn line 3
