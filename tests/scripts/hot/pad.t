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
