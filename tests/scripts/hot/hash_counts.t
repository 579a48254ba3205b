# Counting into hashes: $h{KEY}++ and $h{KEY} += N on lexical hashes and
# references, with lexical, constant and substr keys. Each program also runs
# under -Du, where every op runs its own handler, with the same output.

=== counting substrings, lexical and constant keys and += into lexical hashes and references: keys order, values, flags
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x70700ff }
my $seq = "GATTACAGATTACA";
my (%c2, %c3, %one);
my $k = 3;
my $last = length($seq) - $k;
for my $i (0 .. $last) {
  $c3{substr($seq, $i, $k)}++;
  $c2{substr($seq, $i, 2)}++;
  $one{substr($seq, $i)}++;
}
print join(",", map { "$_=$c3{$_}" } keys %c3), "\n";
print join(",", map { "$_=$c2{$_}" } keys %c2), "\n";
print join(",", keys %one), "\n";
print fl($c3{GAT}), " ", fl($c3{TAC}), " ", fl($one{A}), "\n";
my $r = {};
my $w = "ATTA";
for my $i (0 .. 3) {
  $r->{substr($seq, $i, 2)} += 2;
  $r->{$w}++;
  $r->{$i} += $i;
}
print join(",", map { "$_=$r->{$_}" } sort keys %$r), "\n";
print fl($r->{$w}), " ", fl($r->{GA}), " ", fl($r->{2}), "\n";
my %n;
for my $i (1 .. 3) { $n{$i}++; $n{$i}++; $n{x}++ }
print join(",", map { "$_=$n{$_}" } sort keys %n), " ", fl($n{1}), "\n";
my $int = 42;
$n{$int}++;
print fl($int), " $n{42}\n";
--- stdout
TAC=2,AGA=1,TTA=2,ATT=2,CAG=1,GAT=2,ACA=2
AG=1,TT=2,GA=2,CA=1,AC=2,TA=2,AT=2
TTACAGATTACA,ATTACAGATTACA,ACA,GATTACA,AGATTACA,TACA,CAGATTACA,GATTACAGATTACA,ACAGATTACA,TTACA,ATTACA,TACAGATTACA
6060006 6060006 0
0=0,1=1,2=2,3=3,AT=2,ATTA=4,GA=2,TA=2,TT=2
6060006 6060006 6060006
1=2,2=2,3=2,x=3 6060006
5050005 1

=== counting substrings, lexical and constant keys and += into lexical hashes and references: keys order, values, flags (every op on its own, -Du)
--- switches
-Du
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x70700ff }
my $seq = "GATTACAGATTACA";
my (%c2, %c3, %one);
my $k = 3;
my $last = length($seq) - $k;
for my $i (0 .. $last) {
  $c3{substr($seq, $i, $k)}++;
  $c2{substr($seq, $i, 2)}++;
  $one{substr($seq, $i)}++;
}
print join(",", map { "$_=$c3{$_}" } keys %c3), "\n";
print join(",", map { "$_=$c2{$_}" } keys %c2), "\n";
print join(",", keys %one), "\n";
print fl($c3{GAT}), " ", fl($c3{TAC}), " ", fl($one{A}), "\n";
my $r = {};
my $w = "ATTA";
for my $i (0 .. 3) {
  $r->{substr($seq, $i, 2)} += 2;
  $r->{$w}++;
  $r->{$i} += $i;
}
print join(",", map { "$_=$r->{$_}" } sort keys %$r), "\n";
print fl($r->{$w}), " ", fl($r->{GA}), " ", fl($r->{2}), "\n";
my %n;
for my $i (1 .. 3) { $n{$i}++; $n{$i}++; $n{x}++ }
print join(",", map { "$_=$n{$_}" } sort keys %n), " ", fl($n{1}), "\n";
my $int = 42;
$n{$int}++;
print fl($int), " $n{42}\n";
--- stderr

EXECUTING...

--- stdout
TAC=2,AGA=1,TTA=2,ATT=2,CAG=1,GAT=2,ACA=2
AG=1,TT=2,GA=2,CA=1,AC=2,TA=2,AT=2
TTACAGATTACA,ATTACAGATTACA,ACA,GATTACA,AGATTACA,TACA,CAGATTACA,GATTACAGATTACA,ACAGATTACA,TTACA,ATTACA,TACAGATTACA
6060006 6060006 0
0=0,1=1,2=2,3=3,AT=2,ATTA=4,GA=2,TA=2,TT=2
6060006 6060006 6060006
1=2,2=2,3=2,x=3 6060006
5050005 1

=== counting onto present strings, numbers, undef, references and the top integer; += with a string, undef and a new key; use integer
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x70700ff }
my %h = (s => "az", d => "9", f => 1.5, u => undef, n => -1, m => 2147483647, e => "", z => "Zz");
my $ref = [];
$h{r} = $ref;
for my $k (qw(s d f u n m e z)) { $h{$k}++ }
print join(",", map { "$_=$h{$_}" } qw(s d f u n m e z)), "\n";
print join(" ", map { fl($h{$_}) } qw(s d f u n m e z)), "\n";
my $rk = "r";
$h{$rk}++;
print $h{$rk} == $ref + 1 ? "ref counted\n" : "ref lost\n";
my %a = (s => "abc", u => undef, f => 0.5, i => 7);
my $two = 2;
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  for my $k (qw(s u f i new)) { $a{$k} += $two } }
print join(",", map { "$_=$a{$_}" } qw(s u f i new)), "\n";
print join(" ", map { fl($a{$_}) } qw(s u f i new)), "\n";
use integer;
my %i = (a => 5);
my $ka = "a";
$i{$ka}++; $i{b}++;
print "$i{a} $i{b}\n";
--- stdout
s=ba,d=10,f=2.5,u=1,n=0,m=2147483648,e=1,z=AAa
4040004 4040004 6060006 6060006 5050005 6060006 6060006 4040004
ref counted
warn: Argument "abc" isn't numeric in add at prog.tn line 15.
s=2,u=2,f=2.5,i=9,new=2
6060006 6060006 6060006 6060006 6060006
6 1

=== counting onto present strings, numbers, undef, references and the top integer; += with a string, undef and a new key; use integer (every op on its own, -Du)
--- switches
-Du
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x70700ff }
my %h = (s => "az", d => "9", f => 1.5, u => undef, n => -1, m => 2147483647, e => "", z => "Zz");
my $ref = [];
$h{r} = $ref;
for my $k (qw(s d f u n m e z)) { $h{$k}++ }
print join(",", map { "$_=$h{$_}" } qw(s d f u n m e z)), "\n";
print join(" ", map { fl($h{$_}) } qw(s d f u n m e z)), "\n";
my $rk = "r";
$h{$rk}++;
print $h{$rk} == $ref + 1 ? "ref counted\n" : "ref lost\n";
my %a = (s => "abc", u => undef, f => 0.5, i => 7);
my $two = 2;
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  for my $k (qw(s u f i new)) { $a{$k} += $two } }
print join(",", map { "$_=$a{$_}" } qw(s u f i new)), "\n";
print join(" ", map { fl($a{$_}) } qw(s u f i new)), "\n";
use integer;
my %i = (a => 5);
my $ka = "a";
$i{$ka}++; $i{b}++;
print "$i{a} $i{b}\n";
--- stderr

EXECUTING...

--- stdout
s=ba,d=10,f=2.5,u=1,n=0,m=2147483648,e=1,z=AAa
4040004 4040004 6060006 6060006 5050005 6060006 6060006 4040004
ref counted
warn: Argument "abc" isn't numeric in add at prog.tn line 15.
s=2,u=2,f=2.5,i=9,new=2
6060006 6060006 6060006 6060006 6060006
6 1

=== counting into a tied hash and a tied element, with a match variable and a tied string as the key source, dying from FETCH and STORE
--- code
package TH;
sub TIEHASH { return bless {}, $_[0] }
sub FETCH { print "FETCH $_[1]\n"; return $_[0]{$_[1]} }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0]{$_[1]} = $_[2] }
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "SFETCH\n"; die "fetch died\n" if $$self eq "die"; return $$self }
sub STORE { my ($self, $v) = @_; print "SSTORE $v\n"; die "store died\n" if $v eq "die"; $$self = $v }
package main;
my %t;
tie %t, 'TH';
my $s = "ACGT";
my $k = "xy";
for my $i (0 .. 1) { $t{substr($s, $i, 2)}++; $t{$k}++; $t{$k} += 3 }
print join(",", map { "$_=$t{$_}" } sort keys %{tied %t}), "\n";
my %h;
"xyz" =~ /(y)/;
$h{$1}++;
$h{$1}++;
tie my $ts, 'TS', "GATC";
$h{substr($ts, 1, 2)}++;
my $i = 1;
$h{substr($ts, $i, $k)}++ if 0;
my $l = 2;
$h{substr($ts, $i, $l)}++;
print join(",", map { "$_=$h{$_}" } sort keys %h), "\n";
tie $h{tied}, 'TS', 5;
my $kt = "tied";
$h{$kt}++;
$h{$kt} += 2;
my $ok = eval { $h{$kt} = "die"; 1 };
print $ok ? "stored\n" : "died: $@";
untie $h{tied};
my %d = (a => 1);
tie $d{b}, 'TS', "die";
for my $key (qw(a b a)) {
  my $r = eval { $d{$key}++; 1 };
  print $r ? "ok $key $d{a}\n" : "died: $@";
}
--- stdout
FETCH AC
STORE AC 1
FETCH xy
STORE xy 1
FETCH xy
STORE xy 4
FETCH CG
STORE CG 1
FETCH xy
STORE xy 5
FETCH xy
STORE xy 8
FETCH AC
FETCH CG
FETCH xy
AC=1,CG=1,xy=8
SFETCH
SFETCH
AT=2,y=2
SFETCH
SSTORE 6
SFETCH
SSTORE 8
SSTORE die
died: store died
ok a 2
SFETCH
died: fetch died
ok a 3

=== counting into a tied hash and a tied element, with a match variable and a tied string as the key source, dying from FETCH and STORE (every op on its own, -Du)
--- switches
-Du
--- code
package TH;
sub TIEHASH { return bless {}, $_[0] }
sub FETCH { print "FETCH $_[1]\n"; return $_[0]{$_[1]} }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0]{$_[1]} = $_[2] }
package TS;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; print "SFETCH\n"; die "fetch died\n" if $$self eq "die"; return $$self }
sub STORE { my ($self, $v) = @_; print "SSTORE $v\n"; die "store died\n" if $v eq "die"; $$self = $v }
package main;
my %t;
tie %t, 'TH';
my $s = "ACGT";
my $k = "xy";
for my $i (0 .. 1) { $t{substr($s, $i, 2)}++; $t{$k}++; $t{$k} += 3 }
print join(",", map { "$_=$t{$_}" } sort keys %{tied %t}), "\n";
my %h;
"xyz" =~ /(y)/;
$h{$1}++;
$h{$1}++;
tie my $ts, 'TS', "GATC";
$h{substr($ts, 1, 2)}++;
my $i = 1;
$h{substr($ts, $i, $k)}++ if 0;
my $l = 2;
$h{substr($ts, $i, $l)}++;
print join(",", map { "$_=$h{$_}" } sort keys %h), "\n";
tie $h{tied}, 'TS', 5;
my $kt = "tied";
$h{$kt}++;
$h{$kt} += 2;
my $ok = eval { $h{$kt} = "die"; 1 };
print $ok ? "stored\n" : "died: $@";
untie $h{tied};
my %d = (a => 1);
tie $d{b}, 'TS', "die";
for my $key (qw(a b a)) {
  my $r = eval { $d{$key}++; 1 };
  print $r ? "ok $key $d{a}\n" : "died: $@";
}
--- stderr

EXECUTING...

--- stdout
FETCH AC
STORE AC 1
FETCH xy
STORE xy 1
FETCH xy
STORE xy 4
FETCH CG
STORE CG 1
FETCH xy
STORE xy 5
FETCH xy
STORE xy 8
FETCH AC
FETCH CG
FETCH xy
AC=1,CG=1,xy=8
SFETCH
SFETCH
AT=2,y=2
SFETCH
SSTORE 6
SFETCH
SSTORE 8
SSTORE die
died: store died
ok a 2
SFETCH
died: fetch died
ok a 3

=== substr keys outside the string, negative positions and lengths, non-integer operands and a raised array base, with and without warnings
--- code
$SIG{__WARN__} = sub { print "warn: $_[0]" };
my $s = "ABCDEF";
my %h;
my @args = ([0, 2], [4, 5], [6, 1], [7, 1], [-2, 2], [-1, 5], [-6, 1], [-7, 2], [-9, 2], [1, -2], [2, -5], [-3, -1], [-3, -4], [0, 0]);
for my $p (@args) {
  my ($pos, $len) = @$p;
  $h{substr($s, $pos, $len)}++;
  $h{substr($s, $pos)}++;
}
$^W = 1;
for my $p (@args) {
  my ($pos, $len) = @$p;
  $h{substr($s, $pos, $len)}++;
}
print join(",", map { "'$_'=$h{$_}" } sort keys %h), "\n";
my $n = 123456;
my $one = 1;
my $f = 1.5;
my $t = "2";
my %g;
$g{substr($n, $one, 2)}++;
$g{substr($s, $f, $t)}++;
$g{substr($s, $t, $f)}++;
my $u;
$g{substr($u, 0, 1)}++;
$g{substr($s, $u, 1)}++;
print join(",", map { "'$_'=$g{$_}" } sort keys %g), "\n";
$[ = 1;
my %b;
my $x = 1;
$b{substr($s, $x, 2)}++;
$b{substr($s, 0, 2)}++;
$b{substr($s, 7, 1)}++;
print join(",", map { "'$_'=$b{$_}" } sort keys %b), "\n";
--- stdout
warn: substr outside of string at prog.tn line 13.
warn: Use of uninitialized value at prog.tn line 13.
warn: substr outside of string at prog.tn line 13.
warn: Use of uninitialized value at prog.tn line 13.
''=14,'A'=4,'AB'=2,'ABCDEF'=5,'BCD'=2,'BCDEF'=1,'CDEF'=1,'DE'=2,'DEF'=2,'EF'=6,'F'=3
warn: Use of uninitialized value at prog.tn line 25.
warn: Use of uninitialized value at prog.tn line 26.
''=1,'23'=1,'A'=1,'BC'=1,'C'=1
''=2,'AB'=1

=== substr keys outside the string, negative positions and lengths, non-integer operands and a raised array base, with and without warnings (every op on its own, -Du)
--- switches
-Du
--- code
$SIG{__WARN__} = sub { print "warn: $_[0]" };
my $s = "ABCDEF";
my %h;
my @args = ([0, 2], [4, 5], [6, 1], [7, 1], [-2, 2], [-1, 5], [-6, 1], [-7, 2], [-9, 2], [1, -2], [2, -5], [-3, -1], [-3, -4], [0, 0]);
for my $p (@args) {
  my ($pos, $len) = @$p;
  $h{substr($s, $pos, $len)}++;
  $h{substr($s, $pos)}++;
}
$^W = 1;
for my $p (@args) {
  my ($pos, $len) = @$p;
  $h{substr($s, $pos, $len)}++;
}
print join(",", map { "'$_'=$h{$_}" } sort keys %h), "\n";
my $n = 123456;
my $one = 1;
my $f = 1.5;
my $t = "2";
my %g;
$g{substr($n, $one, 2)}++;
$g{substr($s, $f, $t)}++;
$g{substr($s, $t, $f)}++;
my $u;
$g{substr($u, 0, 1)}++;
$g{substr($s, $u, 1)}++;
print join(",", map { "'$_'=$g{$_}" } sort keys %g), "\n";
$[ = 1;
my %b;
my $x = 1;
$b{substr($s, $x, 2)}++;
$b{substr($s, 0, 2)}++;
$b{substr($s, 7, 1)}++;
print join(",", map { "'$_'=$b{$_}" } sort keys %b), "\n";
--- stderr

EXECUTING...

--- stdout
warn: substr outside of string at prog.tn line 13.
warn: Use of uninitialized value at prog.tn line 13.
warn: substr outside of string at prog.tn line 13.
warn: Use of uninitialized value at prog.tn line 13.
''=14,'A'=4,'AB'=2,'ABCDEF'=5,'BCD'=2,'BCDEF'=1,'CDEF'=1,'DE'=2,'DEF'=2,'EF'=6,'F'=3
warn: Use of uninitialized value at prog.tn line 25.
warn: Use of uninitialized value at prog.tn line 26.
''=1,'23'=1,'A'=1,'BC'=1,'C'=1
''=2,'AB'=1

=== local elements, autovivified references, counting during each, high-bit bytes and a growing hash
--- code
my %h = (a => 1, b => 2);
my $ka = "a";
{
  local $h{a};
  $h{$ka}++;
  $h{$ka}++;
  print "inside $h{a}\n";
}
print "after $h{a}\n";
{
  local $h{a} = 10;
  $h{$ka} += 5;
  print "inside $h{a}\n";
}
print "after $h{a}\n";
my $r;
my $s = "QRST";
my $i = 1;
$r->{substr($s, $i, 2)}++;
print ref($r), " ", join(",", map { "$_=$r->{$_}" } keys %$r), "\n";
my $q;
$q->{$ka} += 4;
print ref($q), " $q->{a}\n";
my $nr = 5;
my $ok = eval { $nr->{x}++; 1 };
print $ok ? "ok\n" : "died: $@";
my %e = map { $_ => 0 } qw(p q r s t u v);
my @seen;
while (my ($k, $v) = each %e) {
  push @seen, $k;
  $e{$k}++;
  $e{$k} += 10;
}
print join(",", @seen), " ", join(",", map { "$_=$e{$_}" } sort keys %e), "\n";
my %u;
my $bytes = "\xe9t\xe9\x80\xff\x01";
for my $j (0 .. 5) { $u{substr($bytes, $j, 2)}++; $u{substr($bytes, $j, 1)}++ }
print join(",", map { unpack("H*", $_) . "=$u{$_}" } keys %u), "\n";
my %big;
for my $j (1 .. 300) { my $key = "k$j"; $big{$key}++; $big{substr($key, 0, 2)}++ }
my @k = keys %big;
print scalar(@k), " ", join(",", @k[0 .. 20]), " $big{k1}\n";
--- stdout
inside 2
after 1
inside 15
after 1
HASH RS=1
HASH 4
ok
p,q,r,s,t,u,v p=11,q=11,r=11,s=11,t=11,u=11,v=11
ff01=1,80=1,01=2,e980=1,e9=2,74=1,74e9=1,e974=1,ff=1,80ff=1
300 k230,k5,k231,k150,k6,k232,k151,k7,k233,k152,k8,k234,k153,k9,k235,k154,k236,k155,k237,k156,k238 112

=== local elements, autovivified references, counting during each, high-bit bytes and a growing hash (every op on its own, -Du)
--- switches
-Du
--- code
my %h = (a => 1, b => 2);
my $ka = "a";
{
  local $h{a};
  $h{$ka}++;
  $h{$ka}++;
  print "inside $h{a}\n";
}
print "after $h{a}\n";
{
  local $h{a} = 10;
  $h{$ka} += 5;
  print "inside $h{a}\n";
}
print "after $h{a}\n";
my $r;
my $s = "QRST";
my $i = 1;
$r->{substr($s, $i, 2)}++;
print ref($r), " ", join(",", map { "$_=$r->{$_}" } keys %$r), "\n";
my $q;
$q->{$ka} += 4;
print ref($q), " $q->{a}\n";
my $nr = 5;
my $ok = eval { $nr->{x}++; 1 };
print $ok ? "ok\n" : "died: $@";
my %e = map { $_ => 0 } qw(p q r s t u v);
my @seen;
while (my ($k, $v) = each %e) {
  push @seen, $k;
  $e{$k}++;
  $e{$k} += 10;
}
print join(",", @seen), " ", join(",", map { "$_=$e{$_}" } sort keys %e), "\n";
my %u;
my $bytes = "\xe9t\xe9\x80\xff\x01";
for my $j (0 .. 5) { $u{substr($bytes, $j, 2)}++; $u{substr($bytes, $j, 1)}++ }
print join(",", map { unpack("H*", $_) . "=$u{$_}" } keys %u), "\n";
my %big;
for my $j (1 .. 300) { my $key = "k$j"; $big{$key}++; $big{substr($key, 0, 2)}++ }
my @k = keys %big;
print scalar(@k), " ", join(",", @k[0 .. 20]), " $big{k1}\n";
--- stderr

EXECUTING...

--- stdout
inside 2
after 1
inside 15
after 1
HASH RS=1
HASH 4
ok
p,q,r,s,t,u,v p=11,q=11,r=11,s=11,t=11,u=11,v=11
ff01=1,80=1,01=2,e980=1,e9=2,74=1,74e9=1,e974=1,ff=1,80ff=1
300 k230,k5,k231,k150,k6,k232,k151,k7,k233,k152,k8,k234,k153,k9,k235,k154,k236,k155,k237,k156,k238 112

=== counting the substrings of a long sequence into hashes of thousands of keys, up to past its end
--- code
my $s = 7;
my $seq = "";
for (1 .. 9000) {
  $s = ($s * 3877 + 29573) % 139968;
  $seq .= substr("ACGT", int($s * 4 / 139968), 1);
}
for my $k (7, 9) {
  my %count;
  my $last = length($seq) - $k + 2;
  for my $i (0 .. $last) {
    $count{substr($seq, $i, $k)}++;
  }
  my @k = keys %count;
  my $sum = 0;
  $sum += $_ for values %count;
  print "$k: ", scalar(@k), " $sum ", join(",", @k[0 .. 9], @k[-10 .. -1]), "\n";
  print join(",", map { "$_=$count{$_}" } grep { length($_) < $k } sort keys %count), "\n";
}
--- stdout
7: 6952 8996 CGAAGGG,TATTCAA,GTTTGGT,GTGGGCT,CGTACCC,CCGCTCA,TATTCAG,GAAGTAC,ACTTGAT,TCTAATG,GTTTGGG,ATCCGCT,TCATCCG,GCCCAAG,GTGGGCG,ACTTGAG,CGAAGGA,CGAAGGC,CCATTGG,AGGAAGG
ATAGT=1,TATAGT=1
9: 8855 8994 GAAATATGG,GCCGCGTAT,AACGAAGTA,AACCATTTG,CACCCTACG,TCACATAAA,ATCGGTTCC,CTGGCACGA,CTAACCTAA,CAGTGGGAA,ACGTGGTGC,AATGAGCCA,TCTTCTGCT,CGTCTTGAC,ATGGTGACT,GTGGTGGGG,GCAGGCGCT,ACTACCTTT,GTCTACACA,TTCTAAGTA
CTATAGT=1,GCTATAGT=1

=== counting the substrings of a long sequence into hashes of thousands of keys, up to past its end (every op on its own, -Du)
--- switches
-Du
--- code
my $s = 7;
my $seq = "";
for (1 .. 9000) {
  $s = ($s * 3877 + 29573) % 139968;
  $seq .= substr("ACGT", int($s * 4 / 139968), 1);
}
for my $k (7, 9) {
  my %count;
  my $last = length($seq) - $k + 2;
  for my $i (0 .. $last) {
    $count{substr($seq, $i, $k)}++;
  }
  my @k = keys %count;
  my $sum = 0;
  $sum += $_ for values %count;
  print "$k: ", scalar(@k), " $sum ", join(",", @k[0 .. 9], @k[-10 .. -1]), "\n";
  print join(",", map { "$_=$count{$_}" } grep { length($_) < $k } sort keys %count), "\n";
}
--- stderr

EXECUTING...

--- stdout
7: 6952 8996 CGAAGGG,TATTCAA,GTTTGGT,GTGGGCT,CGTACCC,CCGCTCA,TATTCAG,GAAGTAC,ACTTGAT,TCTAATG,GTTTGGG,ATCCGCT,TCATCCG,GCCCAAG,GTGGGCG,ACTTGAG,CGAAGGA,CGAAGGC,CCATTGG,AGGAAGG
ATAGT=1,TATAGT=1
9: 8855 8994 GAAATATGG,GCCGCGTAT,AACGAAGTA,AACCATTTG,CACCCTACG,TCACATAAA,ATCGGTTCC,CTGGCACGA,CTAACCTAA,CAGTGGGAA,ACGTGGTGC,AATGAGCCA,TCTTCTGCT,CGTCTTGAC,ATGGTGACT,GTGGTGGGG,GCAGGCGCT,ACTACCTTT,GTCTACACA,TTCTAAGTA
CTATAGT=1,GCTATAGT=1

=== -Dt traces every op of the counting statements
--- switches
-Dt
--- code
my %h;
my $s = "ACG";
my $i = 1;
my $r = \%h;
$h{substr($s, $i, 2)}++;
$r->{$s} += 2;
print join(",", map { "$_=$h{$_}" } sort keys %h), "\n";
--- stderr
(prog.tn:7)	null
(prog.tn:7)	const(PV("
"))
(prog.tn:7)	stringify

EXECUTING...

(prog.tn:0)	enter
(prog.tn:0)	nextstate
(prog.tn:1)	padhv
(prog.tn:1)	nextstate
(prog.tn:2)	const(PV("ACG"))
(prog.tn:2)	padsv
(prog.tn:2)	sassign
(prog.tn:2)	nextstate
(prog.tn:3)	const(IV(1))
(prog.tn:3)	padsv
(prog.tn:3)	sassign
(prog.tn:3)	nextstate
(prog.tn:4)	pushmark
(prog.tn:4)	padhv
(prog.tn:4)	refgen
(prog.tn:4)	padsv
(prog.tn:4)	sassign
(prog.tn:4)	nextstate
(prog.tn:5)	padhv
(prog.tn:5)	padsv
(prog.tn:5)	padsv
(prog.tn:5)	const(IV(2))
(prog.tn:5)	substr
(prog.tn:5)	helem
(prog.tn:5)	preinc
(prog.tn:5)	nextstate
(prog.tn:6)	padsv
(prog.tn:6)	rv2hv
(prog.tn:6)	padsv
(prog.tn:6)	helem
(prog.tn:6)	const(IV(2))
(prog.tn:6)	add
(prog.tn:6)	nextstate
(prog.tn:7)	pushmark
(prog.tn:7)	pushmark
(prog.tn:7)	const(PV(","))
(prog.tn:7)	pushmark
(prog.tn:7)	pushmark
(prog.tn:7)	padhv
(prog.tn:7)	keys
(prog.tn:7)	sort
(prog.tn:7)	mapstart
(prog.tn:7)	gvsv(main::_)
(prog.tn:7)	const(PV("="))
(prog.tn:7)	concat
(prog.tn:7)	padhv
(prog.tn:7)	gvsv(main::_)
(prog.tn:7)	helem
(prog.tn:7)	concat
(prog.tn:7)	scope
(prog.tn:7)	mapwhile
(prog.tn:7)	gvsv(main::_)
(prog.tn:7)	const(PV("="))
(prog.tn:7)	concat
(prog.tn:7)	padhv
(prog.tn:7)	gvsv(main::_)
(prog.tn:7)	helem
(prog.tn:7)	concat
(prog.tn:7)	scope
(prog.tn:7)	mapwhile
(prog.tn:7)	join
(prog.tn:7)	const(PV("
"))
(prog.tn:7)	print
(prog.tn:7)	leave
--- stdout
ACG=2,CG=1

=== counting with keys around the longest the quick count compares in words (23, 24, 25 bytes, two 24-byte keys that differ in the last byte, 27 and 40 bytes), ++ and += on a lexical hash and a reference
--- code
my %h;
my $k24 = "abcdefghijklmnopqrstuvwx";
my $k25 = "abcdefghijklmnopqrstuvwxy";
my $k23 = "abcdefghijklmnopqrstuvw";
my $near = "abcdefghijklmnopqrstuvwz";
my $long = "k" x 40;
my $r = \%h;
for my $n (1 .. 3) {
    $h{$k24}++; $h{$k25}++; $h{$k23}++; $h{$near}++; $h{$long}++;
    $h{"abcdefghijklmnopqrstuvwxyz0"}++;
    $h{$k25} += 2; $r->{$long} += 10; $r->{$k24}++;
}
print join(" ", map { length($_) . "=$h{$_}" } sort keys %h), "\n";
print scalar(keys %h), "\n";
--- stdout
23=3 24=6 25=9 27=3 24=3 40=33
6

=== counting with keys around the longest the quick count compares in words (23, 24, 25 bytes, two 24-byte keys that differ in the last byte, 27 and 40 bytes), ++ and += on a lexical hash and a reference (every op on its own, -Du)
--- switches
-Du
--- code
my %h;
my $k24 = "abcdefghijklmnopqrstuvwx";
my $k25 = "abcdefghijklmnopqrstuvwxy";
my $k23 = "abcdefghijklmnopqrstuvw";
my $near = "abcdefghijklmnopqrstuvwz";
my $long = "k" x 40;
my $r = \%h;
for my $n (1 .. 3) {
    $h{$k24}++; $h{$k25}++; $h{$k23}++; $h{$near}++; $h{$long}++;
    $h{"abcdefghijklmnopqrstuvwxyz0"}++;
    $h{$k25} += 2; $r->{$long} += 10; $r->{$k24}++;
}
print join(" ", map { length($_) . "=$h{$_}" } sort keys %h), "\n";
print scalar(keys %h), "\n";
--- stderr

EXECUTING...

--- stdout
23=3 24=6 25=9 27=3 24=3 40=33
6

=== counting handed over to the general form: keys not strings yet, into a hash without buckets and one with; keys of 24 to 26 bytes as a hash's first; number and long keys as the hash grows; reference, overloaded and undefined keys; values stepped as text, from undef, past the top integer, references, overloaded objects, dying from ++, a glob and a tied element
--- code
package Inc;
use overload '++' => sub { $_[0]->{n} += 10; $_[0] }, '""' => sub { "Inc(" . $_[0]->{n} . ")" };
package Plus;
use overload '+' => sub { Plus->new($_[0]->{n} + $_[1]) }, '""' => sub { "Plus(" . $_[0]->{n} . ")" };
sub new { bless { n => $_[1] }, $_[0] }
package Boom;
use overload '++' => sub { die "boom\n" }, '""' => sub { "Boom" };
package Key;
my $calls = 0;
use overload '""' => sub { ++$calls; "K" };
package TS;
sub TIESCALAR { my $v = $_[1]; bless \$v, $_[0] }
sub FETCH { print "FETCH\n"; ${$_[0]} }
sub STORE { print "STORE $_[1]\n"; ${$_[0]} = $_[1] }
package main;
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x70700ff }
# Keys that are not strings yet, into a hash without buckets and one with.
for my $start (0, 1) {
  my %n;
  $n{x} = 0 if $start;
  for my $i (1 .. 3) { $n{$i}++; $n{$i} += $i; my $f = $i / 4; $n{$f}++ }
  print join(",", map { "$_=$n{$_}" } sort keys %n), "\n";
}
my $int = 12; my %ni; $ni{$int}++; print fl($int), " $ni{12}\n";
# Keys of 24, 25 and 26 bytes, lexical and substr, as the first key of a hash.
my $s = "abcdefghijklmnopqrstuvwxyz";
for my $len (24, 25, 26) {
  my (%a, %b);
  my $k = substr($s, 0, $len);
  $a{$k}++; $a{$k} += 2; $b{substr($s, 0, $len)}++; $b{substr($s, 0, $len)} += 5;
  print "$len: $a{$k} $b{$k} ", scalar(keys %a), scalar(keys %b), "\n";
}
# A hash growing at a new key: number keys and 25-byte keys, and keys order.
my (%g, %l);
for my $i (1 .. 20) {
  $g{$i}++;
  my $k = sprintf "%025d", $i;
  $l{$k} += 2;
  print "$i ", scalar(%g), " ", scalar(%l), "\n" if $i == 8 || $i == 9;
}
print join(",", keys %g), "\n";
print join(",", map { $_ + 0 } keys %l), "\n";
# Reference, overloaded and undefined keys.
my %k;
my $obj = bless {}, "Key";
$k{$obj}++; $k{$obj} += 2;
print join(",", map { "$_=$k{$_}" } keys %k), " calls $calls\n";
my $ref = [];
my %rk; $rk{$ref}++; $rk{$ref} += 2;
print scalar(keys %rk), " ", (values %rk)[0], " ", ((keys %rk)[0] eq "$ref" ? "same" : "differs"), "\n";
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  my %u; my $undef; $u{$undef}++; $u{$undef} += 2; print join(",", map { "'$_'=$u{$_}" } keys %u), "\n"; }
# Values the count cannot step in place.
my %v = (t => "Az", z => "zz", d => "a9", e => "", n => "12", w => " 7", m => 2147483647, u => undef,
         i => bless({ n => 1 }, "Inc"), p => Plus->new(5), b => bless({}, "Boom"));
my $r = [];
$v{r} = $r;
for my $key (qw(t z d e n w m u r i p)) { $v{$key}++ }
print join(",", map { "$_=$v{$_}" } qw(t z d e n w m u i p)), "\n";
print join(" ", map { fl($v{$_}) } qw(t z d e n w m u)), "\n";
print $v{r} == $r + 1 ? "ref counted\n" : "ref lost\n";
my $kb = "b";
my $ok = eval { $v{$kb}++; 1 };
print $ok ? "no die\n" : "died: $@";
$v{g} = *STDOUT;
my $kg = "g";
$ok = eval { $v{$kg}++; 1 };
print $ok ? "glob counted\n" : "died: $@";
tie $v{tied}, "TS", 4;
my $kt = "tied";
$v{$kt}++;
$v{$kt} += 2;
print "tied ", $v{tied}, "\n";
--- stdout
0.25=1,0.5=1,0.75=1,1=2,2=3,3=4
0.25=1,0.5=1,0.75=1,1=2,2=3,3=4,x=0
5050005 1
24: 3 6 11
25: 3 6 11
26: 3 6 11
8 8/16 8/16
9 9/16 9/16
10,20,11,12,13,14,15,16,17,18,19,1,2,3,4,5,6,7,8,9
1,10,20,2,11,3,12,4,13,5,14,6,15,7,16,8,17,9,18,19
K=3 calls 2
1 3 same
warn: Use of uninitialized value at prog.tn line 53.
warn: Use of uninitialized value at prog.tn line 53.
''=3
t=Ba,z=aaa,d=b0,e=1,n=13,w=8,m=2147483648,u=1,i=Inc(11),p=Plus(6)
4040004 4040004 4040004 6060006 4040004 6060006 6060006 6060006
ref counted
died: boom
died: Modification of a read-only value attempted at prog.tn line 68.
FETCH
STORE 5
FETCH
STORE 7
FETCH
tied 7

=== counting handed over to the general form: keys not strings yet, into a hash without buckets and one with; keys of 24 to 26 bytes as a hash's first; number and long keys as the hash grows; reference, overloaded and undefined keys; values stepped as text, from undef, past the top integer, references, overloaded objects, dying from ++, a glob and a tied element (every op on its own, -Du)
--- switches
-Du
--- code
package Inc;
use overload '++' => sub { $_[0]->{n} += 10; $_[0] }, '""' => sub { "Inc(" . $_[0]->{n} . ")" };
package Plus;
use overload '+' => sub { Plus->new($_[0]->{n} + $_[1]) }, '""' => sub { "Plus(" . $_[0]->{n} . ")" };
sub new { bless { n => $_[1] }, $_[0] }
package Boom;
use overload '++' => sub { die "boom\n" }, '""' => sub { "Boom" };
package Key;
my $calls = 0;
use overload '""' => sub { ++$calls; "K" };
package TS;
sub TIESCALAR { my $v = $_[1]; bless \$v, $_[0] }
sub FETCH { print "FETCH\n"; ${$_[0]} }
sub STORE { print "STORE $_[1]\n"; ${$_[0]} = $_[1] }
package main;
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x70700ff }
# Keys that are not strings yet, into a hash without buckets and one with.
for my $start (0, 1) {
  my %n;
  $n{x} = 0 if $start;
  for my $i (1 .. 3) { $n{$i}++; $n{$i} += $i; my $f = $i / 4; $n{$f}++ }
  print join(",", map { "$_=$n{$_}" } sort keys %n), "\n";
}
my $int = 12; my %ni; $ni{$int}++; print fl($int), " $ni{12}\n";
# Keys of 24, 25 and 26 bytes, lexical and substr, as the first key of a hash.
my $s = "abcdefghijklmnopqrstuvwxyz";
for my $len (24, 25, 26) {
  my (%a, %b);
  my $k = substr($s, 0, $len);
  $a{$k}++; $a{$k} += 2; $b{substr($s, 0, $len)}++; $b{substr($s, 0, $len)} += 5;
  print "$len: $a{$k} $b{$k} ", scalar(keys %a), scalar(keys %b), "\n";
}
# A hash growing at a new key: number keys and 25-byte keys, and keys order.
my (%g, %l);
for my $i (1 .. 20) {
  $g{$i}++;
  my $k = sprintf "%025d", $i;
  $l{$k} += 2;
  print "$i ", scalar(%g), " ", scalar(%l), "\n" if $i == 8 || $i == 9;
}
print join(",", keys %g), "\n";
print join(",", map { $_ + 0 } keys %l), "\n";
# Reference, overloaded and undefined keys.
my %k;
my $obj = bless {}, "Key";
$k{$obj}++; $k{$obj} += 2;
print join(",", map { "$_=$k{$_}" } keys %k), " calls $calls\n";
my $ref = [];
my %rk; $rk{$ref}++; $rk{$ref} += 2;
print scalar(keys %rk), " ", (values %rk)[0], " ", ((keys %rk)[0] eq "$ref" ? "same" : "differs"), "\n";
{ local $^W = 1; local $SIG{__WARN__} = sub { print "warn: $_[0]" };
  my %u; my $undef; $u{$undef}++; $u{$undef} += 2; print join(",", map { "'$_'=$u{$_}" } keys %u), "\n"; }
# Values the count cannot step in place.
my %v = (t => "Az", z => "zz", d => "a9", e => "", n => "12", w => " 7", m => 2147483647, u => undef,
         i => bless({ n => 1 }, "Inc"), p => Plus->new(5), b => bless({}, "Boom"));
my $r = [];
$v{r} = $r;
for my $key (qw(t z d e n w m u r i p)) { $v{$key}++ }
print join(",", map { "$_=$v{$_}" } qw(t z d e n w m u i p)), "\n";
print join(" ", map { fl($v{$_}) } qw(t z d e n w m u)), "\n";
print $v{r} == $r + 1 ? "ref counted\n" : "ref lost\n";
my $kb = "b";
my $ok = eval { $v{$kb}++; 1 };
print $ok ? "no die\n" : "died: $@";
$v{g} = *STDOUT;
my $kg = "g";
$ok = eval { $v{$kg}++; 1 };
print $ok ? "glob counted\n" : "died: $@";
tie $v{tied}, "TS", 4;
my $kt = "tied";
$v{$kt}++;
$v{$kt} += 2;
print "tied ", $v{tied}, "\n";
--- stderr

EXECUTING...

--- stdout
0.25=1,0.5=1,0.75=1,1=2,2=3,3=4
0.25=1,0.5=1,0.75=1,1=2,2=3,3=4,x=0
5050005 1
24: 3 6 11
25: 3 6 11
26: 3 6 11
8 8/16 8/16
9 9/16 9/16
10,20,11,12,13,14,15,16,17,18,19,1,2,3,4,5,6,7,8,9
1,10,20,2,11,3,12,4,13,5,14,6,15,7,16,8,17,9,18,19
K=3 calls 2
1 3 same
warn: Use of uninitialized value at prog.tn line 53.
warn: Use of uninitialized value at prog.tn line 53.
''=3
t=Ba,z=aaa,d=b0,e=1,n=13,w=8,m=2147483648,u=1,i=Inc(11),p=Plus(6)
4040004 4040004 4040004 6060006 4040004 6060006 6060006 6060006
ref counted
died: boom
died: Modification of a read-only value attempted at prog.tn line 68.
FETCH
STORE 5
FETCH
STORE 7
FETCH
tied 7
