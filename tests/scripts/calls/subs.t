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
