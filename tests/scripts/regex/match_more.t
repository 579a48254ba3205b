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
