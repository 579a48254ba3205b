# Lexical arrays and hashes pushed by the pad ops.

=== an empty array counts 0 in scalar context
--- e
my @e; my $n = @e; print $n, "\n"; print scalar(@e), "\n";
--- stdout
0
0

=== an empty hash gives 0 in scalar context
--- e
my %h; my $u = %h; print $u, "\n";
--- stdout
0

=== an array with three elements counts 3
--- e
my @a = (1, 2, 3); my $n = @a; print $n, " @a\n";
--- stdout
3 1 2 3

=== a hash with keys gives its bucket usage in scalar context
--- e
my %h = (a => 1); my $u = %h; print $u, "\n";
--- stdout
1/8
