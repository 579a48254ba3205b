# Subroutine calls: arguments, results, recursion, undefined subs.

=== call without an argument list shares the caller's args
--- e
sub inner { $_[0] = "changed"; scalar(@_) }
sub outer { my $n = &inner; print "$n $_[0]\n" }
my ($p, $q) = ("a", "b");
outer($p, $q);
print "$p\n";
--- stdout
2 changed
changed

=== assigning to an element of the args changes the caller's variable
--- e
sub set { $_[0] = 42 }
my $x = 1;
set($x);
print "$x\n";
--- stdout
42

=== arguments are the values themselves, in order
--- e
sub second { $_[1] }
my @a = ("x", "y", "z");
print second(@a), second("p", "q"), "\n";
--- stdout
yq

=== empty body gives one value in scalar and none in list context
--- e
sub nothing { }
my @l = nothing();
my $n = @l;
my @s = (scalar(nothing()));
my $m = @s;
print "$n $m\n";
--- stdout
0 1

=== the last statement's value is the result
--- e
sub three { 1; 2; 3 }
my @l = (three(), three());
print $l[0], $l[1], " ", scalar(three()), "\n";
--- stdout
33 3

=== each recursion depth has its own lexicals
--- e
sub up { my $n = $_[0] + 1; up($n) unless $n == 5; print $n }
up(0);
print "\n";
--- stdout
54321

=== deep recursion warns once at depth one hundred
--- switches
-w
--- e
sub up { my $n = $_[0] + 1; up($n) unless $n == 150; $n }
up(0);
print "done\n";
--- stdout
done
--- stderr
Deep recursion on subroutine "main::up" at -e line 1.

=== no deep recursion warning without -w
--- e
sub up { my $n = $_[0] + 1; up($n) unless $n == 150; $n }
up(0);
print "done\n";
--- stdout
done

=== a declared but undefined subroutine dies naming it with its package
--- e
package Foo;
sub declared;
declared();
--- stderr
Undefined subroutine &Foo::declared called at -e line 3.
--- status 255

=== an unknown qualified subroutine dies
--- e
main::nowhere(1);
--- stderr
Undefined subroutine &main::nowhere called at -e line 1.
--- status 255

=== AUTOLOAD runs for an undefined sub with the called name set
--- e
package Foo;
sub declared;
sub AUTOLOAD { print "auto $AUTOLOAD $_[0] $_[1]\n"; 7 }
my $r = declared(1, 2);
print "$r\n";
my $s = Foo::other("x");
print "$s\n";
--- stdout
auto Foo::declared 1 2
7
auto Foo::other x 
7

=== a sub named by a string
--- e
sub hello { "hello " . $_[0] }
my $name = "hello";
print &$name("you"), "\n";
--- stdout
hello you

=== calling an undefined value dies
--- e
my $u;
&$u();
--- stderr
Can't use an undefined value as a subroutine reference at -e line 2.
--- status 255

=== list results are copied out of the sub
--- e
sub pair { my $a = "x"; my $b = "y"; ($a, $b) }
my @p = pair();
$p[0] = "z";
print "@p ", join(",", pair()), "\n";
--- stdout
z y x,y

=== code references are called; other references are not code
--- e
my $c = sub { "called @_" };
print $c->(1), " ", &$c(2), " ", &{$c}(3), "\n";
my $r = \1;
eval { $r->() };
print $@;
--- stdout
called 1 called 2 called 3
Not a CODE reference at -e line 4.

=== a sub named by a string, refused under strict refs
--- e
sub hello { "hello @_" }
my $name = "hello";
print &$name("you"), "\n";
BEGIN { $^H |= 2 }
eval { &$name("again") };
print $@;
--- stdout
hello you
Can't use string ("hello") as a subroutine ref while "strict refs" in use at -e line 5.

=== undefined subs inside eval
--- e
package Foo;
sub declared;
eval { declared() };
print $@;
eval { main::nowhere() };
print $@;
--- stdout
Undefined subroutine &Foo::declared called at -e line 3.
Undefined subroutine &main::nowhere called at -e line 5.

=== closures share captured variables
--- e
my $count = 0;
my $inc = sub { $count++ };
$inc->() for 1..3;
print "$count\n";
--- stdout
3

=== the result of a recursive call survives the inner depth
--- e
sub fact { my $n = shift; return 1 if $n <= 1; my $r = $n * fact($n - 1); $r }
print fact(10), "\n";
--- stdout
3628800
