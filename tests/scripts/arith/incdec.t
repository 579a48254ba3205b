# Predecrement, postincrement and postdecrement.

=== post forms yield the old value
--- e
my $i = 5; my $a = $i++; my $b = $i--; my $c = --$i; print "$a $b $c $i\n";
my $f = 1.5; $f++; print "$f "; $f--; --$f; print "$f\n";
--- stdout
5 6 4 4
2.5 0.5

=== undefined variables: ++ yields 0, -- yields undef
--- e
my $u; my $r = $u++; print "$r $u\n";
my $v; my $s = $v--; print defined($s) ? "defined" : "undef", " $v\n";
my $w; --$w; print "$w\n";
--- stdout
0 1
undef -1
-1

=== the 32-bit bounds are crossed without wrapping
--- e
my $m = 2147483647; $m++; print "$m\n";
my $n = -2147483648; $n--; print "$n\n";
my $o = -2147483648; --$o; print "$o\n";
my $p = -2147483647; my $old = $p--; print "$old $p\n"; $p++; print "$p\n";
--- stdout
2147483648
-2147483649
-2147483649
-2147483647 -2147483648
-2147483647

=== postincrement of a string counts as text
--- e
my $s = "az"; my $old = $s++; print "$old $s\n";
my $t = "Zz"; $t++; print "$t\n";
my $d = "a9"; $d++; print "$d\n";
my $n = "12"; $n--; print "$n\n";
--- stdout
az ba
AAa
b0
11

=== read-only values may not be changed
--- e
eval { my $x = 1 + $_-- for (1) }; print $@;
--- stdout
Modification of a read-only value attempted at -e line 1.

=== in a loop
--- e
my $n = 0; my $k = 3; while ($k--) { $n++ } print "$n $k\n";
--- stdout
3 -1
