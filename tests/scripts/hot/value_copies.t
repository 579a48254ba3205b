# New values copied from integers and numbers (anonymous hashes and
# arrays, push and unshift, list assignment): independent of their source
# and of each other, with the flags the general copy gives; magical and
# tied sources; and hashes emptied while their destructors change them.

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
