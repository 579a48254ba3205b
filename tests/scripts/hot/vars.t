# Variables the hot ops push: constant-index elements, local package
# scalars, autovivification of lexicals, and the read-only check of
# preincrement. These wait for the dereference, loop, eval and call ops.

=== a constant-index read does not create the element
--- e
my $x = $a[3]; print defined($x) ? "defined" : "undef", " ", scalar(@a), "\n";
$a[3] = "v"; print scalar(@a), " ", $a[3], "\n";
--- stdout
undef 0
4 v

=== a local package scalar is restored at the end of its block
--- e
$g = "outer"; sub show { print $g, "\n" } { local $g = "inner"; show(); } show();
--- stdout
inner
outer

=== an undefined lexical becomes the reference its dereference needs
--- e
my $a; $a->[0] = 5; print ref($a), " ", $a->[0], "\n";
my $h; $h->{k} = 1; print ref($h), "\n";
my $s; $$s = 3; print ref($s), " ", $$s, "\n";
--- stdout
ARRAY 5
HASH
SCALAR 3

=== preincrement of a constant dies
--- e
eval { for (1) { ++$_ } }; print $@;
--- stdout
Modification of a read-only value attempted at -e line 1.
