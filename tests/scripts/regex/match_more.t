# Capture variables: $1 and friends.

=== capture variables after a scalar match
--- e
$x = "hello world";
if ($x =~ /(\w+) (\w+)/) { print "$2 $1\n" }
"key=value" =~ /^(\w+)=(\w*)$/ and print "[$1] [$2]\n";
--- stdout
world hello
[key] [value]

=== captures survive a change of the target
--- e
$s = "abbc";
$s =~ /(b+)/;
$s = "something else entirely";
undef $s;
print "$1\n";
--- stdout
bb

=== empty pattern repeats the last successful pattern
--- e
"abc 42" =~ /(\d+)/;
print "again\n" if "x 7" =~ //;
print "$1\n";
print "no\n" unless "none" =~ //;
--- stdout
again
7
no

=== a die out of a pattern code block leaves the matching code's pad in place
--- code
eval { "a" =~ /(?{ die "x\n" })/ }; print "err=$@";
$re = qr/(?{ $main::d++ })/; "a" =~ $re; print "d=$d\n";
sub f { my $q = "p" . $_[0]; eval { "b" =~ /(?{ die "y\n" })/ }; $q . "|" . $@ }
print f(1), f(2);
--- stdout
err=x
d=1
p1|y
p2|y

=== a die out of a code block caught outside the matching sub keeps the catcher's pad
--- code
sub f { "a" =~ /(?{ die "f\n" })/; 7 }
sub g { "a" =~ /a(?{ die "g\n" })/; 8 }
eval { f() };
my $x = 5;
$x .= "z";
print "$@$x\n";
eval { g() };
print "$@", $x . "y", "\n";
sub h { my $q = qr/(?{ die "h\n" })/; k($q) }
sub k { my ($re) = @_; "a" =~ $re; 1 }
eval { h() };
my $z = 1;
$z += 2;
print "$@$z\n";
sub r { my ($n) = @_; $main::n = $n; return eval { "a" =~ /(?{ die "r$main::n\n" if $main::n == 2 })/; r($n + 1) } || "caught $@" }
print r(1);
--- stdout
f
5z
g
5zy
h
3
caught r2

=== a die out of a code block in a string eval that frees the pattern
--- code
eval q{ "abc" =~ /b(?{ die "x\n" })/ };
print "after: $@";
for my $i (1 .. 300) {
  eval q{ my $s = "abc" x $i; $s =~ /b(?{ die "y\n" })/ };
  my @j = map { "j" x $_ } 1 .. 20;
}
print "loop: $@";
--- stdout
after: x
loop: y

=== an eval inside a code block catches there and the match goes on
--- code
sub f { my $m = "abc" =~ /a(?{ eval { die "q\n" }; print "in block: $@" })b/; print "after match: $m\n" }
f();
for (1 .. 3) { "abc" =~ /a(?{ eval { die "e$_\n" }; $main::e .= $@ })b/ }
print $main::e;
"abc" =~ /a(?{ eval { die "top\n" }; 1 })b/;
print "end\n";
--- stdout
in block: q
after match: 1
e1
e2
e3
end

=== loop control, goto and return in a code block die at the block
--- code
for $i (1..2) { eval { "a" =~ /(?{ last })a/ }; print "last: $@" }
sub f { eval { "a" =~ /(?{ return 5 })/ }; print "return: $@"; 7 }
print f(), "\n";
OUT: for (1) { eval { "a" =~ /(?{ goto OUT })/ }; print "goto: $@" }
"a" =~ /(?{ for (1..3) { last if $_ == 2; $n++ } $n })/;
print "inner loop: n=$n R=$^R\n";
--- stdout
last: Can't "last" outside a block at (re_eval 1) line 1.
last: Can't "last" outside a block at (re_eval 1) line 1.
return: Can't return outside a subroutine at (re_eval 2) line 1.
7
goto: Can't find label OUT at (re_eval 3) line 2.
inner loop: n=1 R=1

=== last in a code block outside any eval ends the script
--- code
for (1) { "a" =~ /(?{ last })/ } print "ok\n";
--- stderr
Can't "last" outside a block at (re_eval 1) line 1.
--- status 255

=== a die out of a code block in a later match of the same pattern
--- code
for $d (0, 1, 0) {
  $s = "xab$d";
  eval { $s =~ /(a)(?{ die "x\n" if $d })(b)\d/; print "$1$2 $&\n" };
  print "[$@]\n";
}
--- stdout
ab ab0
[]
[x
]
ab ab0
[]
