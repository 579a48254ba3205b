# Pattern objects and interpolated patterns.

=== an interpolated pattern is compiled at run time
--- e
for $p ("a+", "b+", "b+") { ($m) = ("aabbb" =~ /($p)/); print "$m\n" }
--- stdout
aa
bbb
bbb

=== o compiles the pattern once
--- e
for $p ("a", "b") { print "aabb" =~ /$p/o ? "hit $p\n" : "miss\n"; ($x) = ("ab" =~ /($p)/o); print "$x\n" }
--- stdout
hit a
a
hit b
a

=== wantarray in each context
--- e
sub f { print defined(wantarray) ? (wantarray ? "list" : "scalar") : "void", "\n" }
f(); $x = f(); @x = f();
print defined(wantarray) ? "defined\n" : "undef at file level\n";
--- stdout
void
scalar
list
undef at file level
