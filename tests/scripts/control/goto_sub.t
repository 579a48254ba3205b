# goto &sub: replacing the current call.

=== goto &sub passes the current arguments
--- e
sub target { return "target(@_)" }
sub entry { goto &target }
print entry(1, 2, 3), "\n";
--- stdout
target(1 2 3)

=== changes to @_ before the goto are seen
--- e
sub target { return join(",", @_) }
sub entry { shift; push @_, "x"; $_[0] = "first"; goto &target }
my @v = (1, 2, 3);
print entry(@v), " $v[1]\n";
--- stdout
first,3,x first

=== goto &sub returns to the replaced call's caller in its context
--- e
sub target { return wantarray ? "list" : "scalar" }
sub entry { goto &target }
my @l = entry();
my $s = entry();
print "$l[0] $s\n";
--- stdout
list scalar

=== goto through a code reference
--- e
my $code = sub { "anon:@_" };
sub entry { goto &$code }
print entry("a"), "\n";
--- stdout
anon:a

=== caller in the new sub sees the replaced call's site
--- e
sub target { my @c = caller; return "$c[0] $c[2]" }
sub entry { goto &target }
print entry(), "\n";
--- stdout
main 3

=== goto &sub outside a sub dies
--- e
sub t { 1 }
goto &t;
--- stderr
Can't goto subroutine outside a subroutine at -e line 2.
--- status 255

=== goto &sub from a block eval in the main program runs the sub in its place
--- e
sub t { "t" }
my $r = eval { goto &t; "no" };
print "$r\n";
--- stdout
t

=== goto &sub from a string eval dies
--- e
sub t { 1 }
sub f { eval 'goto &t'; print $@ }
f();
--- stdout
Can't goto subroutine from an eval-string at (eval 1) line 1.

=== goto an undefined sub dies
--- e
sub f { goto &nothere }
eval { f() };
print $@;
--- stdout
Goto undefined subroutine &main::nothere at -e line 1.

=== recursion through goto counts down
--- e
sub down { my $n = shift; return "done" if $n == 0; @_ = ($n - 1); goto &down }
print down(50), "\n";
--- stdout
done

=== goto &sub from a block eval inside a sub leaves the eval
--- e
sub t { "t:@_" }
sub f { my $r = eval { goto &t }; return "f" }
print f(1), "\n";
print "[$@]\n";
--- stdout
f
[]

=== lexicals of the replacing sub are fresh
--- e
sub count { my $x; $x++; return $x }
sub entry { my $y = 5; goto &count }
print entry(), entry(), "\n";
--- stdout
11

=== deep recursion through goto warns once under -w
--- switches
-w
--- e
sub r { my $n = shift; return "end" unless $n; return g2($n - 1) } sub g2 { goto &r } print r(150), "\n";
--- stdout
end
--- stderr
Deep recursion on subroutine "main::r" at -e line 1.

=== goto &sub cannot replace a sort sub
--- code
sub real { 0 }
sub by { goto &real }
@r = eval { sort by 2, 1 };
print "[@r] $@";
sub inner { $a <=> $b }
sub outer { my @x = sort { $a <=> $b } 3, 1; goto &inner }
@r = sort { outer() } 2, 3, 1;
print "@r\n";
--- stdout
[] Can't goto subroutine outside a subroutine at prog.tn line 2.
1 2 3
