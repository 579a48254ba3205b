# Defining subs and formats: prototype mismatches, redefinition warnings,
# constant subs, BEGIN after errors, and code after exec. Checked at
# compile time (-c), so nothing here runs the subs.

=== a declaration with $ then a definition with $$ warns the mismatch
--- switches
-c
--- e
sub f($);
sub f($$) { 1 }
--- stderr
Prototype mismatch: sub main::f ($) vs ($$) at -e line 2.
-e syntax OK

=== a definition without prototype after one with $ ends in none
--- switches
-c
--- e
sub f($);
sub f { 1 }
--- stderr
Prototype mismatch: sub main::f ($) vs none at -e line 2.
-e syntax OK

=== a definition with a prototype after a declaration without one
--- switches
-c
--- e
sub Pkg::g;
sub Pkg::g(\@) { 1 }
--- stderr
Prototype mismatch: sub Pkg::g vs (\@) at -e line 2.
-e syntax OK

=== the same prototype twice is quiet
--- switches
-c
--- e
sub f($;@);
sub f($;@) { 1 }
--- stderr
-e syntax OK

=== redefining a sub is quiet without -w
--- switches
-c
--- e
sub f { 1 }
sub f { 2 }
--- stderr
-e syntax OK

=== redefining a sub warns under -w
--- switches
-w
-c
--- e
sub f { 1 }
sub f { 2 }
--- stderr
Subroutine f redefined at -e line 2.
-e syntax OK

=== a package-qualified name is reported as written
--- switches
-w
-c
--- e
package Q;
sub f { 1 }
sub f { 2 }
sub Q::g { 1 }
sub Q::g { 2 }
--- stderr
Subroutine f redefined at -e line 3.
Subroutine Q::g redefined at -e line 5.
-e syntax OK

=== redefining a sub of package autouse is quiet even under -w
--- switches
-w
-c
--- e
package autouse;
sub f { 1 }
sub f { 2 }
--- stderr
-e syntax OK

=== redefining a constant sub with another constant always warns
--- switches
-c
--- e
sub PI () { 3 }
sub PI () { 4 }
--- stderr
Constant subroutine PI redefined at -e line 2.
-e syntax OK

=== redefining a constant sub with a computed body always warns
--- switches
-c
--- e
sub PI () { 3 }
sub PI () { $x + 1 }
--- stderr
Constant subroutine PI redefined at -e line 2.
-e syntax OK

=== redefining a constant sub with the same constant is quiet without -w
--- switches
-c
--- e
sub PI () { 3 }
sub PI () { 3 }
--- stderr
-e syntax OK

=== redefining a constant sub with the same constant warns only the redefinition under -w
--- switches
-w
-c
--- e
sub PI () { "3" }
sub PI () { 3 }
--- stderr
Subroutine PI redefined at -e line 2.
-e syntax OK

=== a sub with a prototype other than () is not a constant sub
--- switches
-c
--- e
sub K ($) { 3 }
sub K ($) { 4 }
--- stderr
-e syntax OK

=== a declaration after the definition changes nothing
--- switches
-w
-c
--- e
sub f { 1 }
sub f;
--- stderr
-e syntax OK

=== redefining a format warns under -w
--- switches
-w
-c
--- e
format STDOUT =
.
format STDOUT =
.
--- stderr
Format STDOUT redefined at -e line 3.
-e syntax OK

=== redefining a format is quiet without -w
--- switches
-c
--- e
format OUT =
.
format OUT =
.
--- stderr
-e syntax OK

=== a BEGIN block after a syntax error stops the compilation
--- switches
-c
--- e
1 +;
BEGIN { 1 }
print "never\n";
--- stderr
syntax error at -e line 1, near "+;"
BEGIN not safe after errors--compilation aborted at -e line 2.
--- status 255

=== exec followed by another statement warns with that statement's line
--- switches
-w
-c
--- e
exec "true";
print "after\n";
--- stderr
Statement unlikely to be reached at -e line 2.
(Maybe you meant system() when you said exec()?)
-e syntax OK

=== exec followed by die does not warn
--- switches
-w
-c
--- e
exec "true";
die "no exec";
--- stderr
-e syntax OK

=== exec followed by another statement is quiet without -w
--- switches
-c
--- e
exec "true";
print "after\n";
--- stderr
-e syntax OK
