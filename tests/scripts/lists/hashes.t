# keys, values, each, delete and exists.

=== keys and values
--- e
%h = (a => 1, b => 2, c => 3); print join(",", sort keys %h), " ", join(",", sort values %h), "\n";
--- stdout
a,b,c 1,2,3

=== keys and values pair up in the same order
--- e
%h = (a => 1, b => 2, c => 3, d => 4); @k = keys %h; @v = values %h; $ok = 1;
for $i (0, 1, 2, 3) { $ok = 0 unless $h{$k[$i]} == $v[$i] } print "$ok\n";
--- stdout
1

=== keys in scalar context counts
--- e
%h = (a => 1, b => 2); print scalar(keys %h), " ", scalar(values %h), "\n"; %e = (); print scalar(keys %e), "\n";
--- stdout
2 2
0

=== assigning to keys pre-sizes the hash and keeps its entries
--- e
%h = (a => 1, b => 2); keys(%h) = 200; print scalar(keys %h), " $h{a}$h{b}\n";
--- stdout
2 12

=== values are copies
--- e
%h = (a => 1); for $v (values %h) { $v = 9 } print "$h{a}\n";
--- stdout
1

=== a hash in list context
--- e
%h = (k => 'v'); @x = %h; print "@x\n";
--- stdout
k v

=== each walks every pair
--- e
%h = (a => 1, b => 2, c => 3); while (($k, $v) = each %h) { $s{$k} = $v } for (sort keys %s) { print "$_=$s{$_}," } print "\n";
--- stdout
a=1,b=2,c=3,

=== each in scalar context gives undef after the last key, then starts over
--- e
%h = (a => 1); $k = each %h; $k2 = each %h; $k3 = each %h; print "$k ", defined($k2) ? "d" : "u", " $k3\n";
--- stdout
a u a

=== each with delete of the current key
--- e
%h = (a => 1, b => 2, c => 3, d => 4); while (($k, $v) = each %h) { delete $h{$k}; $n++ } print "$n ", scalar(keys %h), "\n";
--- stdout
4 0

=== keys resets the iterator, also in void context
--- e
%h = (a => 1, b => 2); $k = each %h; keys %h; $k2 = each %h; print $k eq $k2 ? "same" : "diff", "\n";
--- stdout
same

=== delete returns the value
--- e
%h = (a => 1, b => 2); $v = delete $h{a}; print "$v ", exists $h{a} ? "e" : "n", " ", scalar(keys %h), "\n";
--- stdout
1 n 1

=== delete of a missing key gives undef
--- e
%h = (); $v = delete $h{zz}; print defined($v) ? "d" : "u", "\n";
--- stdout
u

=== delete of a slice
--- e
%h = (a => 1, b => 2, c => 3); @v = delete @h{'a', 'b'}; print "@v ", scalar(keys %h), "\n";
%g = (a => 1, b => 2, c => 3); $v = delete @g{'a', 'b'}; print "$v ", scalar(keys %g), "\n";
--- stdout
1 2 1
2 1

=== delete in void context
--- e
%h = (a => 1, b => 2); delete $h{a}; delete @h{'b'}; print scalar(keys %h), "\n";
--- stdout
0

=== deleted values outlive the hash entry
--- e
%h = (a => 'x'); $v = delete $h{a}; %h = (); print "$v\n";
--- stdout
x

=== exists is about keys, not values
--- e
%h = (a => undef); print exists $h{a} ? 1 : 0, exists $h{b} ? 1 : 0, defined $h{a} ? 1 : 0, "\n";
--- stdout
100

=== exists does not create the key
--- e
%h = (); $x = exists $h{a}; print scalar(keys %h), "\n";
--- stdout
0

=== keys of a hash reference
--- e
$r = {x => 1, y => 2}; print join(",", sort keys %$r), "\n"; delete $r->{x}; print join(",", keys %$r), "\n";
--- stdout
x,y
y

=== pseudo-hash fields through keys, exists and each
--- e
$p = [{a => 1, b => 2}, 'A', 'B']; print join(",", sort keys %$p), " ", exists $p->{b} ? 1 : 0, exists $p->{c} ? 1 : 0, "\n";
print join(",", sort values %$p), "\n";
--- stdout
a,b 10
A,B

=== delete on a pseudo-hash dies
--- e
$p = [{a => 1}, 5]; eval { delete $p->{a} }; print $@;
--- stdout
Not a HASH reference at -e line 1.

=== keys as an lvalue on a lexical hash
--- e
my %m = (x => 1); keys(%m) = 64; print scalar(keys %m), " $m{x}\n";
--- stdout
1 1

=== delete of a slice gives undef for missing keys
--- e
%h = (a => 1); @v = delete @h{'zz', 'a'}; print scalar(@v), defined($v[0]) ? "d" : "u", "$v[1] ", scalar(keys %h), "\n";
--- stdout
2u1 0

=== each over a pseudo-hash
--- e
$p = [{a => 1}, 'A']; ($k, $v) = each %$p; print "$k=$v\n";
--- stdout
a=A
