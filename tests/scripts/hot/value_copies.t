# New values copied from integers and numbers (anonymous hashes and
# arrays, push and unshift, list assignment): independent of their source
# and of each other, with the flags the general copy gives; magical and
# tied sources; hashes emptied while their destructors change them; and
# strings copied into scalars whose buffers hold them (on every path, so
# the expected flags are written out).

=== copies of integers and numbers, plainly and on the general path
--- file copies.tn
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
my ($i, $n, $s, $r, $u) = (5, 2.5, "str", [1]);
my $big = 2147483647;
$big += 1;
my $h = { a => $i, b => $n, c => $s, d => $r, e => $u, f => $big };
my $a = [$i, $n, $s, $r, $u, $big];
my @p = (0);
push @p, $i, $n;
unshift @p, $n, $i;
my %g = (x => $i, y => $n);
my @l;
(@l) = ($i, $n, $i);
$i++;
$n *= 2;
print join(",", $h->{a}, $h->{b}, $h->{c}, scalar @{$h->{d}}, defined $h->{e} ? "d" : "u", $h->{f}), "\n";
print join(",", $a->[0], $a->[1], $a->[2], $a->[5], @p, $g{x}, $g{y}, @l), "\n";
print join(" ", map { fl($_) } $h->{a}, $h->{b}, $a->[0], $a->[1], $p[0], $p[3], $g{x}, $g{y}, $l[0]), "\n";
$h->{a}++;
$a->[0]--;
$p[1] += 10;
print "$i $h->{a} $a->[0] $p[1] $p[3]\n";
# a number that has been read as a string keeps both forms in the copy
my $m = 3;
my $str = "$m";
my $t = { v => $m };
my $q = [$m, 1.5 . ""];
print fl($t->{v}), " ", fl($q->[0]), " ", $q->[1], "\n";
# magical and tied sources
"ab12" =~ /(\d+)/;
my $c = { v => $1 };
my $d = [$1];
push @p, $1;
print "$c->{v} $d->[0] $p[-1]\n";
package TS;
sub TIESCALAR { my ($c, $v) = @_; bless \$v, $c }
sub FETCH { print "FETCH "; ${$_[0]} }
package main;
tie my $ts, 'TS', 7;
my $e = { v => $ts };
my $f = [$ts, $ts];
push @p, $ts;
print "\n$e->{v} @$f $p[-1]\n";
# freeing hashes whose destructors change the hash being emptied
package D;
sub new { bless { n => $_[1] }, $_[0] }
sub DESTROY {
  my $self = shift;
  print "D$self->{n} ";
  $main::h{"added$self->{n}"} = 1 if $self->{n} < 3;
  delete $main::h{k3} if $self->{n} == 1;
}
package main;
%h = (k1 => D->new(1), k2 => D->new(2), k3 => D->new(3), k4 => 4);
%h = ();
print "\n", join(",", sort keys %h), "\n";
%h = ();
{
  my %w = map { ("w$_" => D->new($_ + 10)) } 1 .. 20;
}
print "\n";
my $obj = D->new(30);
$obj->{$_} = D->new($_ + 40) for 1 .. 3;
undef $obj;
print "\n";
--- code
my $plain = `$^X copies.tn 2>&1`;
my $general = `$^X -Du copies.tn 2>/dev/null`;
print $plain;
print $plain eq $general ? "same\n" : "differs:\n$general";
--- stdout
5,2.5,str,1,u,2147483648
5,2.5,str,2147483648,2.5,5,0,5,2.5,5,2.5,5,2.5,5
5050005 6060006 5050005 6060006 6060006 5050005 5050005 6060006 5050005
6 6 4 15 5
5050005 5050005 1.5
12 12 12
FETCH FETCH FETCH FETCH 
7 7 7 7
D1 D3 D2 

D30 D29 D28 D27 D26 D25 D24 D23 D22 D21 D20 D19 D18 D17 D16 D15 D14 D13 D12 D11 
D30 D41 D42 D43 
same

=== a destructor that empties and refills the hash being emptied
--- code
package Obj;
sub new { bless {n=>$_[1]}, $_[0] }
sub DESTROY { my $n = $_[0]{n}; print "D$n ";
  if ($n eq 'a') { %main::h = (); $main::h{$_} = Obj->new($_) for qw(xa ya za) } }
package main;
%h = map { ($_, Obj->new($_)) } 'a'..'h';
%h = ();
print "| keys=", scalar(keys %h), "\n";
print "END\n";
--- stdout
Da Db Dc Dd De Df Dg Dh Dxa Dya Dza | keys=0
END

=== string copies into scalars: with room, grown, into numbers, from matches, ties and read-only values
--- code
use B;
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0x7fff00ff }
my $d = "a longer string";
my $s = "abc";
$d = $s;
print "$d ", length($d), " ", fl($d), "\n";
$s .= "x";
print "$d $s\n";
my $n = 42;
$n = $s;
print "$n ", fl($n), " ", $n + 0, "\n";
my $f = 2.5;
$f = "7up";
print "$f ", fl($f), "\n";
my $long = "x" x 100;
$d = $long;
print length($d), " ", fl($d), "\n";
my $e = "";
$d = $e;
print "[$d] ", length($d), " ", fl($d), "\n";
$d = "a\0b";
print length($d), " ", ($d eq "a\0b" ? "eq" : "ne"), "\n";
my $num = "12";
my $m = $num + 1;
$d = $num;
print "$d ", fl($d), " ", fl($num), "\n";
my $o = "hello world";
$o =~ s/^hello //;
$d = $o;
print "$d ", fl($d), "\n";
my $p = "abcdefgh";
substr($p, 0, 3) = "";
$p = "xy";
print "$p ", fl($p), "\n";
"ab12" =~ /(\d+)/;
$d = $1;
print "$d ", fl($d), "\n";
my $r = [1];
$d = "after ref";
$r = "text";
print "$r ", fl($r), "\n";
sub f { my ($c, $v) = @_; "$c:$v" }
print join(" ", map { f($_, "z" x $_) } 0 .. 3), "\n";
for my $w ("P", "Qr", "", "a long class name") { print f($w, "v"), ";" }
print "\n";
package P;
sub new { my ($c, $v) = @_; bless { v => $v }, $c }
package main;
my $obj = P->new("one");
print ref($obj), " $obj->{v}\n";
package TS;
sub TIESCALAR { my ($c, $v) = @_; bless \$v, $c }
sub FETCH { ${$_[0]} }
sub STORE { print "STORE($_[1]) "; ${$_[0]} = $_[1] }
package main;
tie my $ts, 'TS', "init";
$ts = $s;
my $copy = $ts;
print "$copy\n";
for my $x ("const") { eval { $x = "y" }; print $@ =~ /^Modification of a read-only value attempted at / ? "read-only\n" : "no: $@" }
my $g = "glob";
*G = \"x";
$g = "plain";
print "$g\n";
--- stdout
abc 3 4040004
abc abcx
abcx 4040005 0
7up 4040006
100 4040004
[] 0 4040004
3 eq
12 6060006 6060006
world 4040006
xy 4040005
12 4040007
text 4040004
0: 1:z 2:zz 3:zzz
P:v;Qr:v;:v;a long class name:v;
P one
STORE(abcx) abcx
read-only
plain
