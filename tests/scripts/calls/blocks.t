# Bare blocks and do blocks.

=== a bare block runs once with its own scope
--- e
my $x = 1;
{ my $x = 2; print "$x\n"; }
print "$x\n";
--- stdout
2
1

=== local inside a bare block is undone at its end
--- e
$g = "outer";
{ local $g = "inner"; print "$g\n"; }
print "$g\n";
--- stdout
inner
outer

=== a do block yields its last value
--- e
my $v = do { 1; 2; 3 };
my $w = do { my $t = "in"; $t . "side" };
print "$v $w\n";
--- stdout
3 inside

=== a do block's lexical result is copied out
--- e
my @r = (do { my $t = "a"; $t }, do { my $t = "b"; $t });
print $r[0], $r[1], "\n";
--- stdout
ab

=== match variables set inside a plain block are restored after it
--- e
"outer" =~ /(out)/;
{ "inner" =~ /(inn)/; print "$1\n"; }
print "$1\n";
--- stdout
inn
out
