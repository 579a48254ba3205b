# Failed compiles free what they built. Under the leak-checking sanitizer
# build a leak makes the exit status non-zero, so each case also checks
# that nothing of a failed compile is left behind.

=== a syntax error in the main program
--- e
my $x = 1 + ;
--- stderr
syntax error at -e line 1, near "+ ;"
Execution of -e aborted due to compilation errors.
--- status 255

=== a syntax error in the main program after a sub and a pattern compiled
--- e
sub f { $_[0] =~ s/a/b/ } my @x = (f("a"), [1, {2 => 3}]; print "no\n";
--- stderr
syntax error at -e line 1, near "];"
Execution of -e aborted due to compilation errors.
--- status 255

=== a failing string eval
--- e
eval q{1+}; print "[$@]\n";
--- stdout
[syntax error at (eval 1) line 2, at EOF
]

=== a failing string eval keeps the subs it defined and drops the rest
--- e
eval q{ sub kept { 2 } my $f = sub { 1 }; s/a/b/; $x =~ s/c/$y . 1/e; 1 + };
print "[$@]", kept(), "\n";
--- stdout
[syntax error at (eval 1) line 2, at EOF
]2

=== syntax errors inside a sub body, a block and nested constructors
--- e
eval q{ sub f { 1 + } }; print "[$@]\n";
eval q{ if (1) { my @a = (1, 2; } }; print "[$@]\n";
for (1..200) { eval q{ my %h = (a => [1, 2, {b => }; } } print "[$@]\n";
--- stdout
[syntax error at (eval 1) line 1, at EOF
]
[syntax error at (eval 2) line 1, at EOF
]
[syntax error at (eval 202) line 1, at EOF
Missing right bracket at (eval 202) line 2, at end of line
]

=== an error inside an interpolated string of a failing eval
--- e
eval q{ print "a$x[" }; print "[$@]\n";
--- stdout
[Missing right bracket at (eval 1) line 1, within string
syntax error at (eval 1) line 1, at EOF
]

=== a die in BEGIN ends a string eval's compile
--- e
eval q{ my @a = (1, 2); BEGIN { die "begin\n" } 1 + 2 }; print "[$@]\n";
--- stdout
[begin
BEGIN failed--compilation aborted at (eval 1) line 1.
]

=== a failing require
--- file Broken.tm
sub broken { 1 }
my @a = (1, 2;
1;
--- e
unshift @INC, "."; eval { require Broken }; print "[$@]\n";
--- stdout
[syntax error at Broken.tm line 2, near "2;"
]

=== a failing do FILE
--- file broken.tn
my %h = (a => 1;
--- e
my $r = do "./broken.tn"; print defined $r ? "defined\n" : "undef: $@";
--- stdout
undef: syntax error at ./broken.tn line 1, near "1;"

=== failing pattern code blocks free the half-built pattern
--- e
eval q{ /(?{ m})/ }; print "[$@]\n";
eval q{ "abc" =~ /a(?{ 1 + })/ }; print "[$@]\n";
eval q{ "x" =~ /(?{ BEGIN { die "in\n" } })/ }; print "[$@]\n";
$re = "(?{ 1 + })"; use re "eval"; eval { "a" =~ /a$re/ }; print "[$@]\n";
--- stdout
[Search pattern not terminated at (re_eval 2) line 1.
Compilation failed in regexp at (eval 1) line 1.
]
[syntax error at (re_eval 4) line 2, at EOF
Compilation failed in regexp at (eval 3) line 1.
]
[in
BEGIN failed--compilation aborted at (re_eval 6) line 1.
Compilation failed in regexp at (eval 5) line 1.
]
[syntax error at (re_eval 7) line 2, at EOF
Compilation failed in regexp at -e line 4.
]

=== a failing code block in the main program's pattern
--- e
print "no\n"; /x(?{ m})/;
--- stderr
Search pattern not terminated at (re_eval 1) line 1.
Compilation failed in regexp at -e line 1.
--- status 255
