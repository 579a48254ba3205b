# Array elements as sub arguments through the fused caller: `$a[i]` and
# `$r->[i]` with a constant or lexical subscript, beside lexicals and
# constants. An element present in a plain array is passed itself; anything
# else runs the ops one by one. The program also runs under -Du, which
# takes the general path.

=== array elements as arguments through the fused caller: present, missing (not created unless the sub assigns $_[0]), holes, negative and string subscripts, aliasing, undef, strings, references, nine arguments, recursion, tied arrays, local, die caught at several depths
--- code
sub show { return join(",", map { defined $_ ? $_ : "u" } @_) }
sub peek { return scalar(@_) . ":" . (defined $_[0] ? $_[0] : "u") }
sub set0 { $_[0] = "new" }
sub bump { $_[0]++; $_[1] .= "!" }
sub pr { print "got $_[0]\n" }
my @a = (10, 20, 30);
my $r = [1, 2, 3];
my $i = 1;
my $m = -1;
print show($a[0], $r->[2], $a[$i], $r->[$i], 7, $i), "\n";
print peek($a[5]), " ", scalar(@a), "\n";
print peek($r->[9]), " ", scalar(@$r), "\n";
set0($a[5]);
print "$a[5] ", scalar(@a), "\n";
set0($r->[4]);
print "$r->[4] ", scalar(@$r), "\n";
print peek($a[4]), " ", peek($r->[3]), " ", scalar(@a), " ", scalar(@$r), "\n";
set0($a[4]);
print "$a[4] ", scalar(@a), "\n";
print show($a[$m], $r->[-1], $a[-3]), " ", scalar(@a), "\n";
my $far = -10;
eval { peek($a[-10]) };
print $@;
eval { peek($r->[$far]) };
print $@;
bump($a[0], $r->[0]);
print "$a[0] $r->[0]\n";
my ($s, $f) = ("2", 1.5);
print show($a[$s], $r->[$f], $a["1"]), "\n";
my @m = (undef, "str", [4, 5]);
print peek($m[0]), " ", peek($m[1]), " ", peek($m[2]) =~ /^1:ARRAY/ ? "ref" : "noref", "\n";
sub first_of { return $_[0][1] }
print first_of($m[2]), "\n";
print show($a[0], $a[1], $a[2], $r->[0], $r->[1], $r->[2], $i, 8), "\n";
print show($a[0], $a[1], $a[2], $r->[0], $r->[1], $r->[2], $i, 8, 9), "\n";
sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) }
sub tree { my ($d) = @_; return [undef, undef] unless $d; $d--; return [tree($d), tree($d)] }
print check(tree(4)), "\n";
package TA;
sub TIEARRAY { return bless { a => [5, 6, 7] } }
sub FETCH { print "FETCH $_[1]\n"; return $_[0]{a}[$_[1]] }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0]{a}[$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]{a}} }
sub STORESIZE { }
package main;
my @t;
tie @t, 'TA';
my $tr = \@t;
pr($t[1]);
pr($tr->[$i]);
set0($t[2]);
set0($tr->[0]);
print "size ", scalar(@t), "\n";
untie @t;
sub lp { local $a[1] = "loc"; return show($a[1], $a[2]) }
print lp(), " ", show($a[1]), "\n";
@g = (1, 2);
sub lg { local $g[0] = "L"; my $gr = \@g; return show($gr->[0]) }
print lg(), " $g[0]\n";
sub boom { die "boom $_[0]\n" }
eval { boom($a[1]) };
print "caught $@";
for my $k (1 .. 3) {
  eval { boom($r->[$k]) };
  print $@;
}
sub deep { return $_[1] ? deep($_[0], $_[1] - 1) : boom($_[0]) }
my @d = (3, 2);
eval { deep($a[2], $d[0]) };
print "deep $@";
print show($a[1], $r->[1]), "\n";
--- stdout
10,3,20,2,7,1
1:u 3
1:u 3
new 6
new 5
1:u 1:u 6 5
new 6
new,new,u 6
Modification of non-creatable array value attempted, subscript -10 at prog.tn line 22.
Modification of non-creatable array value attempted, subscript -10 at prog.tn line 24.
11 1!
30,2,20
1:u 1:str ref
5
11,20,30,1!,2,3,1,8
11,20,30,1!,2,3,1,8,9
31
FETCH 1
got 6
FETCH 1
got 6
STORE 2 new
STORE 0 new
size 3
loc,30 20
L 1
caught boom 20
boom 2
boom 3
boom 
deep boom 30
20,2

=== array elements as arguments through the fused caller: present, missing (not created unless the sub assigns $_[0]), holes, negative and string subscripts, aliasing, undef, strings, references, nine arguments, recursion, tied arrays, local, die caught at several depths (general path)
--- switches
-Du
--- code
sub show { return join(",", map { defined $_ ? $_ : "u" } @_) }
sub peek { return scalar(@_) . ":" . (defined $_[0] ? $_[0] : "u") }
sub set0 { $_[0] = "new" }
sub bump { $_[0]++; $_[1] .= "!" }
sub pr { print "got $_[0]\n" }
my @a = (10, 20, 30);
my $r = [1, 2, 3];
my $i = 1;
my $m = -1;
print show($a[0], $r->[2], $a[$i], $r->[$i], 7, $i), "\n";
print peek($a[5]), " ", scalar(@a), "\n";
print peek($r->[9]), " ", scalar(@$r), "\n";
set0($a[5]);
print "$a[5] ", scalar(@a), "\n";
set0($r->[4]);
print "$r->[4] ", scalar(@$r), "\n";
print peek($a[4]), " ", peek($r->[3]), " ", scalar(@a), " ", scalar(@$r), "\n";
set0($a[4]);
print "$a[4] ", scalar(@a), "\n";
print show($a[$m], $r->[-1], $a[-3]), " ", scalar(@a), "\n";
my $far = -10;
eval { peek($a[-10]) };
print $@;
eval { peek($r->[$far]) };
print $@;
bump($a[0], $r->[0]);
print "$a[0] $r->[0]\n";
my ($s, $f) = ("2", 1.5);
print show($a[$s], $r->[$f], $a["1"]), "\n";
my @m = (undef, "str", [4, 5]);
print peek($m[0]), " ", peek($m[1]), " ", peek($m[2]) =~ /^1:ARRAY/ ? "ref" : "noref", "\n";
sub first_of { return $_[0][1] }
print first_of($m[2]), "\n";
print show($a[0], $a[1], $a[2], $r->[0], $r->[1], $r->[2], $i, 8), "\n";
print show($a[0], $a[1], $a[2], $r->[0], $r->[1], $r->[2], $i, 8, 9), "\n";
sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) }
sub tree { my ($d) = @_; return [undef, undef] unless $d; $d--; return [tree($d), tree($d)] }
print check(tree(4)), "\n";
package TA;
sub TIEARRAY { return bless { a => [5, 6, 7] } }
sub FETCH { print "FETCH $_[1]\n"; return $_[0]{a}[$_[1]] }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0]{a}[$_[1]] = $_[2] }
sub FETCHSIZE { return scalar @{$_[0]{a}} }
sub STORESIZE { }
package main;
my @t;
tie @t, 'TA';
my $tr = \@t;
pr($t[1]);
pr($tr->[$i]);
set0($t[2]);
set0($tr->[0]);
print "size ", scalar(@t), "\n";
untie @t;
sub lp { local $a[1] = "loc"; return show($a[1], $a[2]) }
print lp(), " ", show($a[1]), "\n";
@g = (1, 2);
sub lg { local $g[0] = "L"; my $gr = \@g; return show($gr->[0]) }
print lg(), " $g[0]\n";
sub boom { die "boom $_[0]\n" }
eval { boom($a[1]) };
print "caught $@";
for my $k (1 .. 3) {
  eval { boom($r->[$k]) };
  print $@;
}
sub deep { return $_[1] ? deep($_[0], $_[1] - 1) : boom($_[0]) }
my @d = (3, 2);
eval { deep($a[2], $d[0]) };
print "deep $@";
print show($a[1], $r->[1]), "\n";
--- stderr

EXECUTING...

--- stdout
10,3,20,2,7,1
1:u 3
1:u 3
new 6
new 5
1:u 1:u 6 5
new 6
new,new,u 6
Modification of non-creatable array value attempted, subscript -10 at prog.tn line 22.
Modification of non-creatable array value attempted, subscript -10 at prog.tn line 24.
11 1!
30,2,20
1:u 1:str ref
5
11,20,30,1!,2,3,1,8
11,20,30,1!,2,3,1,8,9
31
FETCH 1
got 6
FETCH 1
got 6
STORE 2 new
STORE 0 new
size 3
loc,30 20
L 1
caught boom 20
boom 2
boom 3
boom 
deep boom 30
20,2
