# The library modules strict, integer and vars.

=== use strict vars rejects an undeclared global
--- e
use strict; $x = 1;
--- stderr
Global symbol "$x" requires explicit package name at -e line 1.
Execution of -e aborted due to compilation errors.
--- status 255

=== use strict accepts lexicals and qualified names
--- e
use strict; my $y = 2; $main::z = 3; print "$y $main::z\n";
--- stdout
2 3

=== no strict turns it off again
--- e
use strict; no strict; $x = 5; print "$x\n";
--- stdout
5

=== use strict refs rejects a symbolic reference at run time
--- e
use strict; my $n = "v"; eval { my $r = $$n }; print $@;
--- stdout
Can't use string ("v") as a SCALAR ref while "strict refs" in use at -e line 1.

=== use strict subs rejects a bareword
--- e
use strict; my $w = bare;
--- stderr
Bareword "bare" not allowed while "strict subs" in use at -e line 1.
Execution of -e aborted due to compilation errors.
--- status 255

=== a strict-variables error in a string eval is reported and fails the eval
--- e
my $r = eval 'use strict; $q = 1; 1'; print defined $r ? "ran\n" : "failed: $@";
--- stdout
failed: Compilation error
--- stderr
Global symbol "$q" requires explicit package name at (eval 1) line 1.

=== use integer divides in integers
--- e
use integer; print 7 / 2, "\n"; no integer; print 7 / 2, "\n";
--- stdout
3
3.5

=== use vars predeclares package variables
--- e
use strict; use vars qw($v @w %h); $v = 1; @w = (2); %h = (a => 3); print "$v $w[0] $h{a}\n";
--- stdout
1 2 3

=== %INC holds the library modules
--- e
use strict; use integer; print join(",", sort keys %INC), "\n";
--- stdout
integer.tm,strict.tm
