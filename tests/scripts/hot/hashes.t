# Hashes: the order of keys, values and each as a hash grows and shrinks,
# counting with $h{KEY}++ on new and present keys, delete during each,
# tied hashes, local elements, unusual keys, destructors run while a hash
# is freed, and the -Dm allocation trace of a small hash program.
=== keys, values and each keep their order as the hash grows
--- code
my %h;
my %show = map { $_ => 1 } 1, 7, 8, 9, 16, 17, 40, 65, 130;
for my $i (1 .. 130) {
  $h{"k$i"} = $i;
  print "$i: ", join(",", keys %h), "\n" if $show{$i};
}
print join(",", values %h), "\n";
my @pairs;
while (my ($k, $v) = each %h) { push @pairs, "$k=$v" }
print join(",", @pairs[0 .. 19]), "\n";
print scalar(@pairs), "\n";
--- stdout
1: k1
7: k5,k6,k7,k1,k2,k3,k4
8: k5,k6,k7,k8,k1,k2,k3,k4
9: k5,k6,k7,k8,k9,k1,k2,k3,k4
16: k14,k5,k15,k6,k16,k7,k8,k9,k10,k1,k11,k2,k12,k3,k13,k4
17: k14,k5,k15,k6,k16,k7,k17,k8,k9,k10,k1,k11,k2,k12,k3,k13,k4
40: k5,k6,k7,k8,k9,k20,k21,k40,k22,k23,k24,k25,k26,k27,k28,k29,k10,k11,k12,k30,k13,k31,k14,k32,k15,k33,k16,k34,k17,k35,k18,k36,k19,k37,k38,k39,k1,k2,k3,k4
65: k5,k6,k7,k8,k9,k20,k21,k40,k22,k41,k23,k60,k42,k24,k61,k43,k25,k62,k44,k26,k63,k45,k27,k64,k46,k28,k65,k47,k29,k48,k49,k10,k11,k12,k30,k13,k31,k50,k14,k32,k51,k15,k33,k52,k16,k34,k53,k17,k35,k54,k18,k36,k55,k19,k37,k56,k38,k57,k39,k58,k59,k1,k2,k3,k4
130: k5,k6,k7,k8,k9,k40,k41,k42,k43,k44,k45,k46,k47,k48,k49,k50,k51,k52,k53,k54,k55,k56,k57,k58,k59,k60,k61,k62,k63,k64,k65,k66,k67,k68,k69,k100,k101,k102,k103,k104,k105,k106,k107,k108,k109,k70,k71,k72,k73,k74,k75,k76,k77,k78,k79,k110,k111,k112,k113,k114,k115,k116,k117,k118,k119,k80,k81,k82,k83,k84,k85,k86,k87,k88,k89,k120,k121,k122,k123,k124,k125,k126,k127,k128,k129,k10,k11,k12,k13,k14,k15,k16,k17,k18,k90,k19,k91,k92,k93,k94,k95,k96,k97,k98,k99,k130,k20,k21,k22,k23,k24,k25,k26,k27,k28,k29,k30,k31,k32,k33,k34,k35,k36,k37,k38,k39,k1,k2,k3,k4
5,6,7,8,9,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,65,66,67,68,69,100,101,102,103,104,105,106,107,108,109,70,71,72,73,74,75,76,77,78,79,110,111,112,113,114,115,116,117,118,119,80,81,82,83,84,85,86,87,88,89,120,121,122,123,124,125,126,127,128,129,10,11,12,13,14,15,16,17,18,90,19,91,92,93,94,95,96,97,98,99,130,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,1,2,3,4
k5=5,k6=6,k7=7,k8=8,k9=9,k40=40,k41=41,k42=42,k43=43,k44=44,k45=45,k46=46,k47=47,k48=48,k49=49,k50=50,k51=51,k52=52,k53=53,k54=54
130

=== counting substrings of a four-letter sequence
--- code
my $s = 7;
my %c;
my $seq = "";
for (1 .. 3000) {
  $s = ($s * 3877 + 29573) % 139968;
  $seq .= substr("ACGT", int($s * 4 / 139968), 1);
}
for my $k (1, 2, 3, 6, 12) {
  my %count;
  $count{substr($seq, $_, $k)}++ for 0 .. length($seq) - $k;
  my @k = keys %count;
  print "$k: ", scalar(@k), " ", join(",", @k[0 .. ($#k < 40 ? $#k : 40)]), "\n";
  my $sum = 0;
  $sum += $_ for values %count;
  print "sum $sum\n";
}
--- stdout
1: 4 A,C,T,G
sum 3000
2: 16 AA,AC,CA,AT,TA,CC,CT,TC,GA,AG,TT,GC,CG,TG,GT,GG
sum 2999
3: 64 GGT,TGG,TAT,TCT,TGT,ATA,ATC,CTA,CTC,ATG,GTA,GTC,CTG,GTG,AAA,ACA,CAA,AAC,CCA,CAC,ACC,ATT,TTA,AGA,GAA,AAG,CCC,CTT,TTC,CAG,AGC,CGA,GAC,ACG,GCA,CCG,CGC,GCC,TTG,GAG,GGA
sum 2998
6: 2176 GAATAC,CAATTT,ATGCCA,CCCGAT,ATGCCC,TGTATA,AGCCCT,GAATAG,AGATGC,ACGCGT,TGTATG,AGATGG,GAATAT,TGTATT,ATCGGT,CCAATC,ACCCTA,AACGTA,CCAATG,AACGTC,ACCCTG,AACGTG,TAATAA,GCAAAA,GCAAAC,ACTCAT,TAAAGT,ACGGAA,GCAAAG,CAGCGA,CAGCGG,TAATAT,ATATTA,GCAAAT,ATATTC,GAATCA,CTCCGA,CCCGCT,ACGGAT,CAGCGT,ATATTT
sum 2995
12: 2989 TCCGATGAGTTT,AGGTGCCCCGAG,ATCTCGATTCAC,CTAGGATGGTGC,CTCGCCTGGCGT,CCTTATTGTATA,TAGATTAGTATT,TGATTATCCGAC,TGGAGCGTGGCT,TAACGGGGTCCA,CATGTCAGGCTT,CCCCGATCCACC,ACTGCAGACCAC,CTGCGTACTTGG,TTTGGTGTCGAT,TGGCTAATAAAG,TGGATACTAAGA,GCATTGAATATT,CCGGGATGTTTG,CCTCAACTGCTG,AGGATACGGTTC,CCTGCCTCGTGA,AACCTCAACTGC,GGATTTTGAGTC,AACGTGCCATCA,CGACAAGCCCTT,ACGAGAATTGAC,TGGCTTTCCTGG,TAAGAAGGAGCT,CTACTAGGAAGG,CTACAAAGCCAC,AAATGCCCCAAC,CGCGGTATATCT,TCAGCCGTGTTA,ATACCTGTTATA,ACGGTTCGAGGC,ATCCGTCCACTC,ACGGAAATTAGT,GTGCAGTGTCGT,TTTTCCGGAACT,GAGCGGGTGATG
sum 2989

=== delete during each and a fresh walk
--- code
my %h = map { ("k$_" => $_) } 1 .. 40;
my @seen;
while (my ($k, $v) = each %h) {
  push @seen, $k;
  delete $h{$k} if $v % 3 == 0;
}
print scalar(@seen), " ", join(",", @seen), "\n";
print scalar(keys %h), " ", join(",", keys %h), "\n";
my $n = 0;
while (my $k = each %h) { delete $h{$k}; ++$n }
print "$n ", scalar(keys %h), "\n";
$h{$_} = 1 for qw(p q r s);
print join(",", keys %h), "\n";
--- stdout
40 k5,k6,k7,k8,k9,k20,k21,k40,k22,k23,k24,k25,k26,k27,k28,k29,k10,k11,k12,k30,k13,k31,k14,k32,k15,k33,k16,k34,k17,k35,k18,k36,k19,k37,k38,k39,k1,k2,k3,k4
27 k5,k7,k8,k20,k40,k22,k23,k25,k26,k28,k29,k10,k11,k13,k31,k14,k32,k16,k34,k17,k35,k19,k37,k38,k1,k2,k4
27 0
p,q,r,s

=== empty, binary, high and long keys
--- code
my %h = ("" => "empty", "\0" => "nul", "a\0b" => "mid", "\xff\xfe" => "high", "\x80" => "x80");
my $long = "L" x 300;
my $longer = join("", map { chr(65 + $_ % 26) } 0 .. 999);
$h{$long} = 300;
$h{$longer} = 1000;
$h{"k$_"} = $_ for 1 .. 20;
for my $k (keys %h) {
  my $shown = length($k) > 20 ? length($k) . " chars" : join(".", map { ord } split //, $k);
  print "[$shown]=$h{$k}\n";
}
print exists $h{""} ? "yes" : "no", " ", exists $h{"\0\0"} ? "yes" : "no", "\n";
delete $h{$long};
print exists $h{$long} ? "still" : "gone", " ", $h{$longer}, "\n";
my %g = %h;
print join(",", map { length } keys %g) eq join(",", map { length } keys %h) ? "same order\n" : "other order\n";
%h = ();
print scalar(keys %g), " ", scalar(keys %h), "\n";
--- stdout
[107.53]=5
[128]=x80
[0]=nul
[]=empty
[107.54]=6
[107.55]=7
[107.56]=8
[97.0.98]=mid
[107.57]=9
[1000 chars]=1000
[107.49.48]=10
[107.50.48]=20
[107.49.49]=11
[107.49.50]=12
[107.49.51]=13
[107.49.52]=14
[300 chars]=300
[107.49.53]=15
[107.49.54]=16
[107.49.55]=17
[107.49.56]=18
[107.49.57]=19
[107.49]=1
[255.254]=high
[107.50]=2
[107.51]=3
[107.52]=4
yes no
gone 1000
other order
26 0

=== values with destructors freed with their hash
--- code
package Noisy;
sub new { my ($c, $n) = @_; return bless { n => $n }, $c }
sub DESTROY { print "D$_[0]{n} " }
package main;
my %h = map { ("o$_" => Noisy->new($_)) } 1 .. 12;
$h{plain} = 5;
%h = ();
print "\n";
{
  my %inner = map { ("i$_" => Noisy->new($_)) } 1 .. 9;
}
print "\n";
my %self;
package Peek;
sub DESTROY { print scalar(keys %self), " " }
package main;
%self = map { ("s$_" => bless({}, 'Peek')) } 1 .. 10;
%self = ();
print "\n";
--- stdout
D10 D1 D11 D2 D12 D3 D4 D5 D6 D7 D8 D9 
D9 D8 D7 D6 D5 D4 D3 D2 D1 
10 10 10 10 10 10 10 10 10 10 

=== tied hashes, local elements, keys shared between hashes
--- code
package T;
sub TIEHASH { return bless { data => {}, log => [] }, $_[0] }
sub FETCH { push @{$_[0]{log}}, "F$_[1]"; return $_[0]{data}{$_[1]} }
sub STORE { push @{$_[0]{log}}, "S$_[1]"; $_[0]{data}{$_[1]} = $_[2] }
sub EXISTS { return exists $_[0]{data}{$_[1]} }
sub DELETE { push @{$_[0]{log}}, "D$_[1]"; return delete $_[0]{data}{$_[1]} }
sub FIRSTKEY { my @k = sort keys %{$_[0]{data}}; return $k[0] }
sub NEXTKEY { my @k = sort keys %{$_[0]{data}}; for my $i (0 .. $#k) { return $k[$i + 1] if $k[$i] eq $_[1] } return undef }
package main;
my $obj = tie my %t, 'T';
$t{$_}++ for qw(a b a c a);
print join(",", map { "$_=$t{$_}" } keys %t), "\n";
print join(" ", @{$obj->{log}}[0 .. 5]), "\n";
delete $t{b};
print join(",", keys %t), " ", exists $t{a} ? 1 : 0, exists $t{b} ? 1 : 0, "\n";
my %h = (x => 1, y => 2);
sub show { join(",", map { "$_=" . (defined $h{$_} ? $h{$_} : "u") } sort keys %h) }
{
  local $h{x} = 10;
  local $h{z} = 3;
  $h{y}++;
  print show(), "\n";
}
print show(), "\n";
my %a = (shared => 1, only => 2);
my %b = (shared => 3);
delete $a{shared};
print join(",", keys %b), " $b{shared} ", join(",", keys %a), "\n";
for my $round (1 .. 3) {
  my %big;
  $big{"r$_"} = $_ for 1 .. 2000;
  my %copy = %big;
  delete $copy{"r$_"} for 1 .. 1000;
  print scalar(keys %big), " ", scalar(keys %copy), " ", $copy{r1500}, "\n";
}
--- stdout
a=3,b=1,c=1
Fa Sa Fb Sb Fa Sa
a,c 10
x=10,y=3,z=3
x=1,y=3,z=u
shared 3 only
2000 1000 1500
2000 1000 1500
2000 1000 1500

=== keys made before the allocation trace is turned on
--- code
my %h;
$h{"key$_"} = $_ for 1 .. 50;
$^D = 0x80;
delete $h{"key$_"} for 1 .. 25;
$h{"new$_"} = $_ for 1 .. 5;
$^D = 0;
delete $h{"new$_"} for 1 .. 5;
$h{"key$_"} = -$_ for 1 .. 25;
my $t = 0;
$t += $h{"key$_"} for 1 .. 50;
print scalar(keys %h), " $t\n";
%h = ();
--- stdout
50 625
--- stderr any

=== the allocation trace of a small hash program
--- code
%ENV = (PATH => $ENV{PATH});
my $prog = 'print STDERR "start\n"; my %h; $h{$_} = $_ for 1 .. 20; $h{"k$_"}++ for 1 .. 5; delete $h{3}; my @k = keys %h; my $r = {a => 1, b => [2]}; undef $r; %h = (); print STDERR "end\n";';
my @t = `$^X -Dm -e '$prog' 2>&1`;
my $on = 0;
my @lines;
for (@t) {
  if (/^start/) { $on = 1; next }
  last if /^end/;
  next unless $on;
  s/^0x[0-9a-f]+: \(\d+\) //;
  chomp;
  push @lines, $_;
}
print scalar(@lines), "\n";
my $i = 0;
while ($i < @lines) {
  my $j = $i;
  ++$j while $j + 1 < @lines && $lines[$j + 1] eq $lines[$i];
  print $lines[$i], ($j > $i ? " x" . ($j - $i + 1) : ""), "\n";
  $i = $j + 1;
}
--- stdout
203
malloc 24 bytes
malloc 1 bytes
rfree
realloc 2 bytes
malloc 96 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 224 bytes
free
malloc 24 bytes
malloc 2 bytes
malloc 10 bytes
malloc 24 bytes
malloc 2 bytes
rfree
realloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 480 bytes
free
malloc 24 bytes
malloc 3 bytes
malloc 11 bytes
malloc 24 bytes
malloc 3 bytes
malloc 32 bytes
malloc 1 bytes
free x4
malloc 2 bytes
malloc 24 bytes
malloc 1 bytes
rfree
realloc 2 bytes
rfree
realloc 3 bytes
malloc 11 bytes
malloc 1016 bytes
malloc 11 bytes x4
malloc 32 bytes
malloc 1 bytes
free x4
malloc 24 bytes
malloc 2 bytes
free x3
malloc 3 bytes x12
malloc 2 bytes x8
malloc 3 bytes x4
malloc 192 bytes
malloc 1344 bytes
malloc 88 bytes
malloc 8 bytes
malloc 2016 bytes
malloc 80 bytes
malloc 96 bytes
malloc 10 bytes x2
free x69
