# The quick paths of the hot handlers and their out-of-line rest: stores
# into lexicals, preincrement, lexical reads, foreach steps, hash counts,
# appends and declarations give what the general path gives (the -DH
# cases run every op on its own).

=== stores into lexicals: tied, read-only, strings, references, deep `my` and stack growth
--- code
package Tie; sub TIESCALAR { my ($c, $v) = @_; bless { v => $v }, $c }
sub FETCH { print "FETCH\n"; $_[0]{v} } sub STORE { print "STORE $_[1]\n"; $_[0]{v} = $_[1] }
package main;
my ($p, $q) = (7, 2.5);
my $t; tie $t, 'Tie', 1;
$t = $p * $q;
$t = 4;
$t = $p;
my $s = $p - $q; my $u = "x$p"; my $v = $u; my $w = [1]; my $w2 = $w; my $n = undef; my $n2 = $n;
print "$s $u $v $w2->[0] ", defined $n2 ? "def" : "undef", "\n";
for my $c (1) { eval { $c = $p + $q }; print "ro1: $@"; eval { $c = 3 }; print "ro2: $@"; eval { $c = $p }; print "ro3: $@" }
sub deep { my $k = $_[0] - 1; my $j = 2; my $m = $k; return $k <= 0 ? $j : deep($k) + $m - $k }
print deep(3000), "\n";
my $total = 0;
for my $len (0 .. 400) {
    my @r = ((0) x $len, do { my $y = 7 }, do { my $z = $len }, do { my $x = $len + 0.5 });
    $total += $r[-1] + $r[-2] + $r[-3] + @r;
}
print "$total\n";
--- stdout
STORE 17.5
STORE 4
STORE 7
4.5 x7 x7 1 undef
ro1: Modification of a read-only value attempted at prog.tn line 11.
ro2: Modification of a read-only value attempted at prog.tn line 11.
ro3: Modification of a read-only value attempted at prog.tn line 11.
2
244810.5

=== stores into lexicals: tied, read-only, strings, references, deep `my` and stack growth (every op on its own, -DH)
--- switches
-DH
--- code
package Tie; sub TIESCALAR { my ($c, $v) = @_; bless { v => $v }, $c }
sub FETCH { print "FETCH\n"; $_[0]{v} } sub STORE { print "STORE $_[1]\n"; $_[0]{v} = $_[1] }
package main;
my ($p, $q) = (7, 2.5);
my $t; tie $t, 'Tie', 1;
$t = $p * $q;
$t = 4;
$t = $p;
my $s = $p - $q; my $u = "x$p"; my $v = $u; my $w = [1]; my $w2 = $w; my $n = undef; my $n2 = $n;
print "$s $u $v $w2->[0] ", defined $n2 ? "def" : "undef", "\n";
for my $c (1) { eval { $c = $p + $q }; print "ro1: $@"; eval { $c = 3 }; print "ro2: $@"; eval { $c = $p }; print "ro3: $@" }
sub deep { my $k = $_[0] - 1; my $j = 2; my $m = $k; return $k <= 0 ? $j : deep($k) + $m - $k }
print deep(3000), "\n";
my $total = 0;
for my $len (0 .. 400) {
    my @r = ((0) x $len, do { my $y = 7 }, do { my $z = $len }, do { my $x = $len + 0.5 });
    $total += $r[-1] + $r[-2] + $r[-3] + @r;
}
print "$total\n";
--- stderr

EXECUTING...

--- stdout
STORE 17.5
STORE 4
STORE 7
4.5 x7 x7 1 undef
ro1: Modification of a read-only value attempted at prog.tn line 11.
ro2: Modification of a read-only value attempted at prog.tn line 11.
ro3: Modification of a read-only value attempted at prog.tn line 11.
2
244810.5

=== preincrement of integers, numbers, strings, undef, tied and read-only values; autovivifying lexicals; deep `my`
--- code
package Tie; sub TIESCALAR { my ($c, $v) = @_; bless { v => $v }, $c }
sub FETCH { print "FETCH\n"; $_[0]{v} } sub STORE { print "STORE $_[1]\n"; $_[0]{v} = $_[1] }
package main;
my $i = 5; my $f = 1.5; my $s = "az"; my $z = "Zz"; my $m = 2147483647; my $u; my $e = "";
++$i; ++$f; ++$s; ++$z; ++$m; ++$u; ++$e;
print "$i $f $s $z $m $u $e\n";
my $t; tie $t, 'Tie', 3;
++$t;
print "t $t\n";
for my $c (1) { eval { ++$c }; print "ro: $@" }
my $n = "12"; ++$n; my $g = "1.5"; ++$g; print "$n $g\n";
my $r; $r->[2] = 4; my $h; $h->{k}{j} = 1; my $q; push @$q, 9;
print scalar(@$r), " ", join(",", keys %$h), " @$q\n";
sub rec { my $d = shift; my $x; my @l; return $d if $d == 0; $x = $d; rec($d - 1) + $x - $d }
print rec(2500), "\n";
--- stdout
6 2.5 ba AAa 2147483648 1 1
FETCH
STORE 4
FETCH
t 4
ro: Modification of a read-only value attempted at prog.tn line 10.
13 2.5
3 k 9
0

=== preincrement of integers, numbers, strings, undef, tied and read-only values; autovivifying lexicals; deep `my` (every op on its own, -DH)
--- switches
-DH
--- code
package Tie; sub TIESCALAR { my ($c, $v) = @_; bless { v => $v }, $c }
sub FETCH { print "FETCH\n"; $_[0]{v} } sub STORE { print "STORE $_[1]\n"; $_[0]{v} = $_[1] }
package main;
my $i = 5; my $f = 1.5; my $s = "az"; my $z = "Zz"; my $m = 2147483647; my $u; my $e = "";
++$i; ++$f; ++$s; ++$z; ++$m; ++$u; ++$e;
print "$i $f $s $z $m $u $e\n";
my $t; tie $t, 'Tie', 3;
++$t;
print "t $t\n";
for my $c (1) { eval { ++$c }; print "ro: $@" }
my $n = "12"; ++$n; my $g = "1.5"; ++$g; print "$n $g\n";
my $r; $r->[2] = 4; my $h; $h->{k}{j} = 1; my $q; push @$q, 9;
print scalar(@$r), " ", join(",", keys %$h), " @$q\n";
sub rec { my $d = shift; my $x; my @l; return $d if $d == 0; $x = $d; rec($d - 1) + $x - $d }
print rec(2500), "\n";
--- stderr

EXECUTING...

--- stdout
6 2.5 ba AAa 2147483648 1 1
FETCH
STORE 4
FETCH
t 4
ro: Modification of a read-only value attempted at prog.tn line 10.
13 2.5
3 k 9
0

=== foreach over lists, arrays with holes, aliases, shared loop variables, tied arrays and string ranges
--- code
package TA; sub TIEARRAY { bless { a => [10, 20] }, shift } sub FETCH { print "FETCH $_[1]\n"; $_[0]{a}[$_[1]] }
sub FETCHSIZE { scalar @{ $_[0]{a} } } sub STORE { $_[0]{a}[$_[1]] = $_[2] }
package main;
my @w;
for my $x (split ' ', "a b c") { $x .= "!"; push @w, $x }
for my $x ("p", "q") { push @w, $x }
for my $x (map { $_ * 2 } 1 .. 3) { push @w, $x }
my ($k, $l) = (1, 2);
for my $x ($k, $l) { $x *= 10 }
print "@w $k $l\n";
for my $x (1, 2) { eval { $x = 0 }; print "ro: $@" }
my @a = (1, 2); $a[4] = 5;
for my $x (@a) { print defined $x ? $x : "u", " " } print "\n";
for my $x (@a) { $x = "s" unless defined $x } print join(",", @a), "\n";
$_ *= 2 for @a[0, 1]; print "@a[0, 1]\n";
my @refs; for (1 .. 3) { push @refs, \$_ } print join(",", map { $$_ } @refs), "\n";
my @r2; for my $i (1 .. 3) { push @r2, \$i } print join(",", map { $$_ } @r2), "\n";
my @keep; for my $x (@a) { push @keep, \$x } ${ $keep[0] } = "z"; print "$a[0]\n";
tie my @t, 'TA'; for my $x (@t) { print "got $x\n" }
my $sum = 0; for my $x (@a) { for my $y (1 .. 2) { $sum += $y } } print "$sum\n";
for my $x ("aa" .. "ad") { print $x } print "\n";
my @e = (1 .. 3); for my $x (@e) { push @e, $x + 10 if $x < 3 } print "@e\n";
for my $x (@e) { @e = () if $x == 1; print defined $x ? "[$x]" : "[u]" } print "\n";
--- stdout
a! b! c! p q 2 4 6 10 20
ro: Modification of a read-only value attempted at prog.tn line 11.
ro: Modification of a read-only value attempted at prog.tn line 11.
1 2 u u 5 
1,2,s,s,5
2 4
1,2,3
1,2,3
z
FETCH 0
got 10
FETCH 1
got 20
15
aaabacad
1 2 3 11 12
[1]

=== foreach over lists, arrays with holes, aliases, shared loop variables, tied arrays and string ranges (every op on its own, -DH)
--- switches
-DH
--- code
package TA; sub TIEARRAY { bless { a => [10, 20] }, shift } sub FETCH { print "FETCH $_[1]\n"; $_[0]{a}[$_[1]] }
sub FETCHSIZE { scalar @{ $_[0]{a} } } sub STORE { $_[0]{a}[$_[1]] = $_[2] }
package main;
my @w;
for my $x (split ' ', "a b c") { $x .= "!"; push @w, $x }
for my $x ("p", "q") { push @w, $x }
for my $x (map { $_ * 2 } 1 .. 3) { push @w, $x }
my ($k, $l) = (1, 2);
for my $x ($k, $l) { $x *= 10 }
print "@w $k $l\n";
for my $x (1, 2) { eval { $x = 0 }; print "ro: $@" }
my @a = (1, 2); $a[4] = 5;
for my $x (@a) { print defined $x ? $x : "u", " " } print "\n";
for my $x (@a) { $x = "s" unless defined $x } print join(",", @a), "\n";
$_ *= 2 for @a[0, 1]; print "@a[0, 1]\n";
my @refs; for (1 .. 3) { push @refs, \$_ } print join(",", map { $$_ } @refs), "\n";
my @r2; for my $i (1 .. 3) { push @r2, \$i } print join(",", map { $$_ } @r2), "\n";
my @keep; for my $x (@a) { push @keep, \$x } ${ $keep[0] } = "z"; print "$a[0]\n";
tie my @t, 'TA'; for my $x (@t) { print "got $x\n" }
my $sum = 0; for my $x (@a) { for my $y (1 .. 2) { $sum += $y } } print "$sum\n";
for my $x ("aa" .. "ad") { print $x } print "\n";
my @e = (1 .. 3); for my $x (@e) { push @e, $x + 10 if $x < 3 } print "@e\n";
for my $x (@e) { @e = () if $x == 1; print defined $x ? "[$x]" : "[u]" } print "\n";
--- stderr

EXECUTING...

--- stdout
a! b! c! p q 2 4 6 10 20
ro: Modification of a read-only value attempted at prog.tn line 11.
ro: Modification of a read-only value attempted at prog.tn line 11.
1 2 u u 5 
1,2,s,s,5
2 4
1,2,3
1,2,3
z
FETCH 0
got 10
FETCH 1
got 20
15
aaabacad
1 2 3 11 12
[1]

=== hash counts with string, integer, number, long, substr and match keys, tied and new hashes; appends; two-value declarations
--- code
package TH; sub TIEHASH { bless {}, shift } sub FETCH { print "FETCH $_[1]\n"; $_[0]{$_[1]} }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0]{$_[1]} = $_[2] } sub EXISTS { exists $_[0]{$_[1]} }
package main;
my %h; my $r = {}; my $long = "k" x 30; my $i = 7; my $f = 2.5; my $s = "ab";
for my $k ("a", "b", "a", $long, $long, "x" x 24, "x" x 24) { $h{$k}++; $r->{$k} += 2 }
for (1 .. 3) { $h{$i}++; $h{$f}++; $r->{$i} += $f }
my $str = "abcabc" . ("z" x 40);
for my $p (0 .. 5) { $h{substr($str, $p, 2)}++; $r->{substr($str, $p, 30)} += 1 }
"q9" =~ /(\w)/; $h{$1}++; $h{$1}++;
print join(",", map { "$_=$h{$_}" } sort keys %h), "\n";
print join(",", map { "$_=$r->{$_}" } sort keys %$r), "\n";
tie my %t, 'TH'; $t{a}++; $t{a} += 5; print "t $t{a}\n";
my %fresh; $fresh{one}++; my %g = (n => "2x"); { local $^W = 0; $g{n}++; } print "$fresh{one} $g{n}\n";
my $buf = "ab"; $buf .= "cd" for 1 .. 3; my $b2 = "x" x 10; $b2 .= $b2; my $b3; $b3 .= "u"; my $n = 5; $n .= "z";
print "$buf $b2 $b3 $n\n";
my ($p, $q) = (1, "two"); my ($u, $v) = ("one", 2); my ($w, $x) = (3, 4.5); my ($y, $z) = ($p, $u);
print "$p $q $u $v $w $x $y $z\n";
--- stdout
2.5=3,7=3,a=2,ab=2,b=1,bc=2,ca=1,cz=1,kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk=2,q=2,xxxxxxxxxxxxxxxxxxxxxxxx=2
7=7.5,a=4,abcabczzzzzzzzzzzzzzzzzzzzzzzz=1,abczzzzzzzzzzzzzzzzzzzzzzzzzzz=1,b=2,bcabczzzzzzzzzzzzzzzzzzzzzzzzz=1,bczzzzzzzzzzzzzzzzzzzzzzzzzzzz=1,cabczzzzzzzzzzzzzzzzzzzzzzzzzz=1,czzzzzzzzzzzzzzzzzzzzzzzzzzzzz=1,kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk=4,xxxxxxxxxxxxxxxxxxxxxxxx=4
FETCH a
STORE a 1
FETCH a
STORE a 6
FETCH a
t 6
1 3
abcdcdcd xxxxxxxxxxxxxxxxxxxx u 5z
1 two one 2 3 4.5 1 one

=== hash counts with string, integer, number, long, substr and match keys, tied and new hashes; appends; two-value declarations (every op on its own, -DH)
--- switches
-DH
--- code
package TH; sub TIEHASH { bless {}, shift } sub FETCH { print "FETCH $_[1]\n"; $_[0]{$_[1]} }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0]{$_[1]} = $_[2] } sub EXISTS { exists $_[0]{$_[1]} }
package main;
my %h; my $r = {}; my $long = "k" x 30; my $i = 7; my $f = 2.5; my $s = "ab";
for my $k ("a", "b", "a", $long, $long, "x" x 24, "x" x 24) { $h{$k}++; $r->{$k} += 2 }
for (1 .. 3) { $h{$i}++; $h{$f}++; $r->{$i} += $f }
my $str = "abcabc" . ("z" x 40);
for my $p (0 .. 5) { $h{substr($str, $p, 2)}++; $r->{substr($str, $p, 30)} += 1 }
"q9" =~ /(\w)/; $h{$1}++; $h{$1}++;
print join(",", map { "$_=$h{$_}" } sort keys %h), "\n";
print join(",", map { "$_=$r->{$_}" } sort keys %$r), "\n";
tie my %t, 'TH'; $t{a}++; $t{a} += 5; print "t $t{a}\n";
my %fresh; $fresh{one}++; my %g = (n => "2x"); { local $^W = 0; $g{n}++; } print "$fresh{one} $g{n}\n";
my $buf = "ab"; $buf .= "cd" for 1 .. 3; my $b2 = "x" x 10; $b2 .= $b2; my $b3; $b3 .= "u"; my $n = 5; $n .= "z";
print "$buf $b2 $b3 $n\n";
my ($p, $q) = (1, "two"); my ($u, $v) = ("one", 2); my ($w, $x) = (3, 4.5); my ($y, $z) = ($p, $u);
print "$p $q $u $v $w $x $y $z\n";
--- stderr

EXECUTING...

--- stdout
2.5=3,7=3,a=2,ab=2,b=1,bc=2,ca=1,cz=1,kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk=2,q=2,xxxxxxxxxxxxxxxxxxxxxxxx=2
7=7.5,a=4,abcabczzzzzzzzzzzzzzzzzzzzzzzz=1,abczzzzzzzzzzzzzzzzzzzzzzzzzzz=1,b=2,bcabczzzzzzzzzzzzzzzzzzzzzzzzz=1,bczzzzzzzzzzzzzzzzzzzzzzzzzzzz=1,cabczzzzzzzzzzzzzzzzzzzzzzzzzz=1,czzzzzzzzzzzzzzzzzzzzzzzzzzzzz=1,kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk=4,xxxxxxxxxxxxxxxxxxxxxxxx=4
FETCH a
STORE a 1
FETCH a
STORE a 6
FETCH a
t 6
1 3
abcdcdcd xxxxxxxxxxxxxxxxxxxx u 5z
1 two one 2 3 4.5 1 one
