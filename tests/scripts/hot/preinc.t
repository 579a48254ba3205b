# Preincrement: the integer fast path, the step past the largest integer,
# and the string increment.

=== integers step by one
--- e
my $i = 5; ++$i; print $i, "\n";
my $n = "-1"; print ++$n, "\n";
--- stdout
6
0

=== the largest integer steps to a number, not a negative integer
--- e
my $m = 2147483647; ++$m; print $m, "\n"; ++$m; print $m, "\n";
--- stdout
2147483648
2147483649

=== strings of letters and digits count as text
--- e
my $a = "az"; ++$a; print $a, "\n";
my $b = "Zz"; ++$b; print $b, "\n";
my $c = "a9"; ++$c; print $c, "\n";
my $d = "zz99"; ++$d; print $d, "\n";
--- stdout
ba
AAa
b0
aaa00

=== a number steps by one
--- e
my $f = 1.5; ++$f; print $f, "\n";
--- stdout
2.5

=== an undefined variable becomes 1
--- e
my $u; ++$u; print $u, "\n";
--- stdout
1
