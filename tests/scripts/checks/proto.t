# Prototypes of subs known when a call is compiled check and coerce the
# call's arguments; the sub is named by its full name in the messages.

=== too few arguments for a two-scalar prototype
--- switches
-c
--- e
sub f($$) {} f(1);
--- stderr
Not enough arguments for main::f at -e line 1, near "1)"
-e had compilation errors.
--- status 255

=== too many arguments for a one-scalar prototype
--- switches
-c
--- e
sub k($) {} k(1, 2);
--- stderr
Too many arguments for main::k at -e line 1, near "2)"
-e had compilation errors.
--- status 255

=== an empty prototype takes no argument
--- switches
-c
--- e
sub f() {} f(1);
--- stderr
Too many arguments for main::f at -e line 1, near "1)"
-e had compilation errors.
--- status 255

=== the name carries the package of the sub
--- switches
-c
--- e
package P; sub f($$) {} f(1);
--- stderr
Not enough arguments for P::f at -e line 1, near "1)"
-e had compilation errors.
--- status 255

=== a list part makes the rest optional, a semicolon too
--- switches
-c
--- e
sub a1($@) {} a1(1); sub a2($;$) {} a2(1); sub a3(@) {} a3(); sub a4(%) {} a4(1, 2, 3);
--- stderr
-e syntax OK

=== a scalar before the list part is still required
--- switches
-c
--- e
sub f($@) {} f();
--- stderr
Not enough arguments for main::f at -e line 1, near "()"
-e had compilation errors.
--- status 255

=== an ampersand call ignores the prototype
--- switches
-c
--- e
sub f($$) {} &f(1); &f(1, 2, 3);
--- stderr
-e syntax OK

=== backslashed prototype characters want that kind of variable
--- switches
-c
--- e
sub g(\@) {} g($x);
sub h(\%) {} h(@a);
sub s1(\$) {} s1(@x);
sub c1(\&) {} c1(1);
sub y1(\*) {} y1(1);
--- stderr
Type of arg 1 to main::g must be array (not scalar deref) at -e line 1, near "$x)"
Type of arg 1 to main::h must be hash (not array deref) at -e line 2, near "@a)"
Type of arg 1 to main::s1 must be scalar (not array deref) at -e line 3, near "@x)"
Type of arg 1 to main::c1 must be sub (not constant item) at -e line 4, near "1)"
Type of arg 1 to main::y1 must be symbol (not constant item) at -e line 5, near "1)"
-e had compilation errors.
--- status 255

=== the argument number counts from one
--- switches
-c
--- e
sub f(\@\%) {} f(@a, @b);
--- stderr
Type of arg 2 to main::f must be hash (not array deref) at -e line 1, near "@b)"
-e had compilation errors.
--- status 255

=== an ampersand prototype wants a block or sub reference
--- switches
-c
--- e
sub m2(&) {} m2(1); m2(sub {}); m2(undef);
--- stderr
Type of arg 1 to main::m2 must be block (not constant item) at -e line 1, near "1)"
-e had compilation errors.
--- status 255

=== variables of the right kind pass
--- switches
-c
--- e
sub g(\@) {} g(@x); my @l; g(@l);
sub h(\%) {} h(%y); sub s1(\$) {} s1($z); my $m; s1($m);
sub t(*) {} t(STDOUT); t($fh);
--- stderr
-e syntax OK

=== an unknown prototype character is fatal
--- switches
-c
--- e
sub m3(x) {} m3(1); f(;
--- stderr
Malformed prototype for main::m3: x at -e line 1.
--- status 255

=== an unknown character after a backslash is fatal
--- switches
-c
--- e
sub f(\x) {} f(1);
--- stderr
Malformed prototype for main::f: \x at -e line 1.
--- status 255

=== a call checked by its prototype runs
--- e
sub g($$) { print "$_[0]$_[1]\n" } g 1, 2;
--- stdout
12
