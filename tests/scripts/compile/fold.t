# Constant folding: constant expressions are computed while compiling, and
# a die while folding is a compile-time die.

=== a constant product is folded and printed
--- e
print 6*7, "\n";
--- stdout
42

=== dividing constants by zero dies at compile time
--- switches
-c
--- e
print 1/0;
--- stderr
Illegal division by zero at -e line 1.
--- status 255

=== a prototype with two scalars refuses one argument
--- switches
-c
--- e
sub f($$) {} f(1);
--- stderr
Not enough arguments for main::f at -e line 1, near "1)"
-e had compilation errors.
--- status 255
