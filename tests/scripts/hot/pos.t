# pos reads the position a //g match left.

=== pos after a global match, undefined before any
--- e
my $s = "aXbX"; $s =~ /X/g; print pos($s), "\n"; $s =~ /X/g; print pos($s), "\n";
my $t = "q"; print defined(pos($t)) ? "d" : "u", "\n";
--- stdout
2
4
u

=== an assigned position is where the next match starts
--- e
my $s = "abcd"; pos($s) = 2; $s =~ /\G(.)/g; print "$1 ", pos($s), "\n";
--- stdout
c 3
