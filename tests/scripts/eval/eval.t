# Block and string eval: values, caught errors, $@.

=== block eval gives its last value
--- e
$x = eval { 5 }; print "$x\n";
--- stdout
5

=== block eval catches a run-time error into $@
--- e
eval { nosuch() }; print "caught: ", $@;
--- stdout
caught: Undefined subroutine &main::nosuch called at -e line 1.

=== a successful eval clears $@
--- e
eval { nosuch() }; eval { 1 }; print "[$@]\n";
--- stdout
[]

=== a failed block eval yields undef in scalar context
--- e
$x = eval { nosuch(); 7 }; print defined $x ? "defined\n" : "undef\n";
--- stdout
undef

=== the code after the error in the block does not run
--- e
eval { print "a\n"; nosuch(); print "b\n" }; print "c\n";
--- stdout
a
c

=== string eval compiles and runs
--- e
print eval "3 + 4", "\n";
--- stdout
7

=== string eval sees the enclosing lexicals
--- e
my $n = 10; print eval '$n * 2', "\n";
--- stdout
20

=== string eval syntax error yields undef and sets $@
--- e
$r = eval "1 +"; print defined $r ? "defined\n" : "undef\n"; print $@;
--- stdout
undef
syntax error at (eval 1) line 2, at EOF

=== eval of an empty string leaves $@ alone
--- e
eval { nosuch() }; $r = eval ""; print defined $r ? "d\n" : "u\n"; print $@;
--- stdout
u
Undefined subroutine &main::nosuch called at -e line 1.

=== eval of undef yields undef
--- e
$r = eval undef; print defined $r ? "d\n" : "u\n";
--- stdout
u

=== string evals are numbered
--- e
eval "1 +"; print $@; eval "2 +"; print $@;
--- stdout
syntax error at (eval 1) line 2, at EOF
syntax error at (eval 2) line 2, at EOF

=== run-time error in a string eval names the eval
--- e
eval "\n\nnosuch()"; print $@;
--- stdout
Undefined subroutine &main::nosuch called at (eval 1) line 3.

=== nested evals: the inner one catches, the outer goes on
--- e
eval { eval { nosuch() }; print "inner: ", $@; print "after\n" }; print "outer: [$@]\n";
--- stdout
inner: Undefined subroutine &main::nosuch called at -e line 1.
after
outer: []

=== an error after an inner eval goes to the outer eval
--- e
eval { eval { 1 }; nope() }; print "outer: ", $@;
--- stdout
outer: Undefined subroutine &main::nope called at -e line 1.

=== string eval inside a block eval
--- e
eval { $v = eval "nosuch(); 1"; print defined $v ? "d\n" : "u\n"; }; print "[$@]\n";
--- stdout
u
[]

=== eval in a sub returns to the sub
--- e
sub f { eval { nosuch() }; return "back" } print f(), "\n";
--- stdout
back

=== list eval of an array
--- e
@a = (1, 2, 3); @b = eval { @a }; print scalar(@b), "\n";
--- stdout
3

=== error outside any eval ends the script
--- e
nosuch(); print "not here\n";
--- stderr
Undefined subroutine &main::nosuch called at -e line 1.
--- status 255

=== a pattern code block runs its code
--- e
$x = "abc"; print "m\n" if $x =~ /b(?{ $y = 5 })c/; print "y=$y\n";
--- stdout
m
y=5

=== pattern code blocks and string evals share one counter
--- e
"a" =~ /a(?{ 1 })/; eval "1 +"; print $@;
--- stdout
syntax error at (eval 2) line 2, at EOF

=== a code block that fails to compile dies with the regexp message
--- e
eval q{ "a" =~ /a(?{ 1 + })/ }; print $@; print "next\n";
--- stdout
syntax error at (re_eval 2) line 2, at EOF
Compilation failed in regexp at (eval 1) line 1.
next
