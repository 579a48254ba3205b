# Tree nodes: an element passed to a sub (`f($r->[0])`, `f($a[$i])`, the
# aelem that defers a missing element) read by the fused element handler
# when the element is present; number copies of the PVIV/PVNV kinds without
# a string; trees of nodes built, checked and freed. Tied arrays, magical
# elements, blessed nodes, held nodes and deep chains take the general
# paths where they must; each program also runs under -Dr (which turns the
# fast paths off) and must print the same.

=== elements passed to subs are read in place and created only when assigned
--- code
sub show { my $v = $_[0]; return defined $v ? "[$v]" : "[u]" }
sub set7 { $_[0] = 7 }
my $r = [1, undef, "s", [2]];
my @a = (10, 20);
my $i = 1; my $m = -1; my $far = 9; my $nf = 1.0; my $sf = "0";
print show($r->[0]), show($r->[1]), show($r->[2]), show($r->[3][0]), show($r->[$i]), "\n";
print show($a[0]), show($a[$i]), show($a[$m]), show($a[$nf]), show($a[$sf]), show($r->[-1][0]), "\n";
print show($r->[7]), show($a[$far]), " ", scalar(@$r), " ", scalar(@a), "\n";
eval { show($r->[-9]) }; print $@;
print scalar(@$r), " ", scalar(@a), "\n";
set7($r->[0]); set7($a[$i]); set7($r->[6]); set7($a[4]);
print join(",", map { defined $_ ? (ref $_ || $_) : "u" } @$r[0 .. 6]), " ", scalar(@$r), "\n";
print join(",", map { defined $_ ? $_ : "u" } @a), "\n";
my @h; $h[3] = 1;
print show($h[1]), " ", scalar(@h), "\n";
eval { set7($r->[-20]) }; print $@;
sub die_in { die "inner $_[0]\n" }
eval { die_in($r->[2]) }; print $@;
{ local $r->[2] = "loc"; print show($r->[2]), "\n"; }
print show($r->[2]), "\n";
sub K () { 0 }
my $rc = [5];
print show($rc->[K]), "\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
[1][u][s][2][u]
[10][20][20][20][10][2]
[u][u] 4 2
Modification of non-creatable array value attempted, subscript -9 at prog.tn line 9.
4 2
7,u,s,ARRAY,u,u,7 7
10,7,u,u,7
[u] 4
Modification of non-creatable array value attempted, subscript -20 at prog.tn line 16.
inner s
[loc]
[s]
[5]
same under -Dr


=== tied arrays and magical elements as nodes
--- code
package TA;
sub TIEARRAY { my ($c, @v) = @_; bless [@v], $c }
sub FETCH { print "FETCH $_[1]\n"; $_[0][$_[1]] }
sub STORE { print "STORE $_[1] $_[2]\n"; $_[0][$_[1]] = $_[2] }
sub FETCHSIZE { scalar @{$_[0]} }
sub STORESIZE { $#{$_[0]} = $_[1] - 1 }
package TS;
sub TIESCALAR { my $v = $_[1]; bless \$v }
sub FETCH { print "SFETCH\n"; ${$_[0]} }
sub STORE { print "SSTORE $_[1]\n"; ${$_[0]} = $_[1] }
package main;
sub show { my $v = $_[0]; return defined $v ? "[$v]" : "[u]" }
sub set7 { $_[0] = 7 }
sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) }
my @t; tie @t, 'TA', [undef, undef], [undef, undef];
my $r = \@t;
print check($r), "\n";
print show(ref $r->[1]), show($t[0] ? "ref" : "none"), "\n";
set7($r->[1]);
my $n = [1, 2];
tie $n->[0], 'TS', 5;
print show($n->[0]), "\n";
set7($n->[0]);
untie $n->[0];
print show($n->[0]), "\n";
"ab" =~ /(b)/;
my $m = [$1];
print show($m->[0]), check([[undef], [undef]]), "\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
FETCH 0
FETCH 0
FETCH 1
3
FETCH 1
FETCH 0
[ARRAY][ref]
STORE 1 7
SFETCH
[5]
SSTORE 7
[7]
[b]3
same under -Dr


=== blessed nodes are destroyed in order, held nodes survive the free
--- code
package Node;
my $made = 0;
sub DESTROY { print "D$_[0][2] " }
package main;
sub bottom_up {
    my ($depth, $name) = @_;
    return bless [undef, undef, $name], 'Node' unless $depth;
    $depth--;
    return bless [bottom_up($depth, "${name}l"), bottom_up($depth, "${name}r"), $name], 'Node';
}
sub plain_up {
    my ($depth) = @_;
    return [undef, undef] unless $depth;
    $depth--;
    return [plain_up($depth), plain_up($depth)];
}
sub check {
    my ($tree) = @_;
    return 1 unless defined $tree->[0];
    return 1 + check($tree->[0]) + check($tree->[1]);
}
print check(bottom_up(2, "t")), "\n";
my $sum = 0;
for my $i (1 .. 3) { $sum += check(bottom_up(1, "i$i")); print "| " }
print "$sum\n";
my $kept;
{
    my $t = plain_up(3);
    $kept = $t->[1][0];
    push @$kept, bless([undef, undef, "held"], 'Node');
    print check($t), "\n";
}
print "kept ", scalar(@$kept), " ", check($kept), "\n";
undef $kept;
print "\n";
my $mixed = [[bless([undef, undef, "m1"], 'Node'), undef], bless([[undef, undef], [undef, undef], "m2"], 'Node')];
print check($mixed), "\n";
undef $mixed;
print "\nend\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
7
Dt Dtr Dtrr Dtrl Dtl Dtlr Dtll Di1 Di1r Di1l | Di2 Di2r Di2l | Di3 Di3r Di3l | 9
15
kept 3 3
Dheld 
7
Dm2 Dm1 
end
same under -Dr


=== deep chains of nodes are freed without running out of stack
--- code
package Obj;
sub DESTROY { print "D$_[0][1]\n" }
package main;
my $c;
$c = [$c, undef] for 1 .. 100000;
undef $c;
print "plain chain freed\n";
sub chain { my ($n, $name) = @_; my $t = bless [undef, $name || "bottom"], "Obj"; $t = [$t, undef] for 1 .. $n; return $t }
sub depth { my ($t) = @_; my $d = 0; while (defined $t->[0]) { $t = $t->[0]; $d++ } return $d }
print depth(chain(100000)), "\n";
print "after chain\n";
my @two = (chain(3000, "deep"), chain(2, "shallow"));
$two[0][0][0][0] = bless [undef, "swapped"], 'Obj';
@two = ();
print "end\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
plain chain freed
100000
Dbottom
after chain
Ddeep
Dshallow
Dswapped
end
same under -Dr


=== numbers and integers without a string are copied and read with the general path's flags
--- code
use B;
sub fl { my $sv = B::svref_2object(\$_[0]); sprintf "%s:%x", ref($sv), $sv->FLAGS & 0x30f00ff }
sub copy_in { my ($x) = @_; return fl($x) . "=" . (defined $x ? $x : "u") }
my $n = "8"; $n < 6; $n--;
my $s = "3.5"; $s + 0; $s = 2.25;
my $i = "12"; $i + 0; $i = 4;
my $t = 1.5; $t = "x"; $t = 6;
my $w = 0.5; $w = "y"; undef $w;
my $big = 7; $big = 1.25; $big = 9; my $z = $big + 0.5;
my $p = "a"; $p = 5;
my $q = "b"; $q = 5; my $y = $q * 0.5;
my @list = ($n, $s, $i, $t, $w, $big, $p, $q);
print join(" ", map { fl($_) } @list), "\n";
print fl($q), " ", copy_in($q), " ", copy_in($big), "\n";
sub one { return 1 }
my $k = 5; my $sum = $k + 0.5; my $neg = -3; $sum = 1 + $neg;
my $ro = 1 + one() + one();
print fl($k), " ", fl($neg), " ", fl($sum), " $sum $ro\n";
for my $round (1 .. 2) {
    print join(" ", map { copy_in($_) } @list), "\n";
    my ($a, $b, $c, $d, $e, $f, $g, $h) = (1.5, 2, "z", 3.25, 4, 5, 6, 7);
    my $pviv = "k"; $pviv = 1;
    $a = $n; $b = $s; $c = $i; $d = $t; $e = $w; $f = $big; $g = $p; $h = $q; $pviv = $s;
    print join(" ", map { fl($_) } $a, $b, $c, $d, $e, $f, $g, $h, $pviv), "\n";
}
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
B::PVNV:2020006 B::PVNV:2020006 B::PVNV:1010006 B::PVNV:1010006 B::PVNV:6 B::PVNV:1010006 B::PVIV:1010005 B::PVNV:1010006
B::PVNV:3030006 B::PVNV:1010006=5 B::PVNV:1010006=9
B::PVNV:3030006 B::PVNV:3030006 B::NV:2020002 -2 3
B::PVNV:2020006=7 B::PVNV:2020006=2.25 B::PVNV:1010006=4 B::PVNV:1010006=6 B::PVNV:6=u B::PVNV:1010006=9 B::PVNV:1010006=5 B::PVNV:1010006=5
B::PVNV:2020006 B::PVNV:2020006 B::PVNV:1010006 B::PVNV:1010006 B::PVNV:6 B::PVNV:1010006 B::PVIV:1010005 B::PVNV:1010006 B::PVNV:2020006
B::PVNV:2020006=7 B::PVNV:2020006=2.25 B::PVNV:1010006=4 B::PVNV:1010006=6 B::PVNV:6=u B::PVNV:1010006=9 B::PVNV:1010006=5 B::PVNV:1010006=5
B::PVNV:2020006 B::PVNV:2020006 B::PVNV:1010006 B::PVNV:1010006 B::PVNV:6 B::PVNV:1010006 B::PVIV:1010005 B::PVNV:1010006 B::PVNV:2020006
same under -Dr

=== deep trees with blessed nodes and scalars free in the order of the recursive free
--- code
package Obj;
sub DESTROY { print "D$_[0][1] " }
package main;
# blessed nodes on both sides of the nesting where frees start being queued
sub chain {
    my ($n, @marks) = @_;
    my %at = map { $_ => 1 } @marks;
    my $t = [undef, "end"];
    for my $i (1 .. $n) {
        $t = $at{$i} ? bless([$t, "b$i", [bless [undef, "s$i"], 'Obj']], 'Obj') : [$t, "p$i", 1.5, "str$i"];
    }
    return $t;
}
my $c = chain(1200, 1, 2, 400, 401, 700, 701, 702, 1000, 1100, 1199, 1200);
undef $c;
print "\n";
my @pair = (chain(900, 3, 899), chain(800, 5, 500));
@pair = ();
print "\n";
my $held;
{
    my $t = chain(1100, 50, 1050);
    $held = $t->[0][0][0];
}
print "\nheld ", $held->[1], "\n";
undef $held;
print "\n";
my $x = [[1, "a", 2.5, [undef]], { k => [bless [undef, "h"], 'Obj'] }, \"s", \[bless [undef, "r"], 'Obj']];
undef $x;
print "\nend\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
Db1200 Ds1200 Db1199 Ds1199 Db1100 Ds1100 Db1000 Ds1000 Db702 Db701 Db700 Ds700 Db401 Ds401 Db400 Ds400 Db2 Ds2 Db1 Ds1 Ds701 Ds702 
Db500 Ds500 Db5 Ds5 Db899 Ds899 Db3 Ds3 

held p1097
Db1050 Ds1050 Db50 Ds50 
Dr Dh 
end
same under -Dr

=== new arrays take over lone temporary references, a reference named twice is copied
--- code
use B;
sub rc { B::svref_2object($_[0])->REFCNT }
sub fl { sprintf "%x", B::svref_2object(\$_[0])->FLAGS & 0xfffff }
sub mk { return [$_[0]] }
sub two { return (mk("a"), mk("b")) }
my $t = [ mk(1), mk(2) ];
print join(" ", map { $_->[0] } @$t), " ", rc($t->[0]), rc($t->[1]), " ", fl($t->[0]), "\n";
my $d = [ (mk(3))[0, 0] ];
print $d->[0] == $d->[1] ? "one target" : "two targets", " ", rc($d->[0]), " ", fl($d->[0]), fl($d->[1]), "\n";
my $m = [ mk(4), 5, two(), undef ];
print join(",", map { ref $_ ? $_->[0] : defined $_ ? $_ : "u" } @$m), " ", scalar(@$m), "\n";
my $held = mk(6);
my $h = [ $held, mk(7) ];
$held->[0] = 8;
print $h->[0][0], $h->[1][0], " ", rc($held), "\n";
my $obj = bless [9], 'Thing';
my $o = [ (sub { return bless [10], 'Thing' })->(), $obj ];
print ref($o->[0]), ref($o->[1]), " ", $o->[0][0], "\n";
for my $round (1 .. 3) { my $n = [ mk($round), [ mk(0), mk(1) ] ]; print $n->[0][0] + $n->[1][1][0] } print "\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
1 2 11 80003
one target 2 8000380003
4,5,a,b,u 5
87 2
ThingThing 10
234
same under -Dr

=== -Dt traces every op of an element passed to a sub
--- code
my $prog = 'sub f { $_[0] } my $r = [1]; my @a = (2); my $i = 0; f($r->[0]); f($a[$i]); f($r->[3]); my $n = @$r;';
my @ops = map { /^\(-e:1\)\t(\S+)/ ? $1 : () } `$^X -Dt -e '$prog' 2>&1`;
print "@ops\n";
--- stdout
pushmark const(IV(1)) anonlist srefgen padsv sassign nextstate pushmark const(IV(2)) pushmark padav aassign nextstate const(IV(0)) padsv sassign nextstate pushmark padsv rv2av const(IV(0)) aelem gv(main::f) entersub nextstate aelemfast leavesub nextstate pushmark padav padsv aelem gv(main::f) entersub nextstate aelemfast leavesub nextstate pushmark padsv rv2av const(IV(3)) aelem gv(main::f) entersub nextstate aelemfast leavesub nextstate padsv rv2av padsv sassign leave

=== the -Dm trace shows every node of checked trees made and freed
--- code
my $prog = 'sub up { my ($d) = @_; return [undef, undef] unless $d; $d--; return [up($d), up($d)] } sub check { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + check($t->[0]) + check($t->[1]) } my $s = 0; $s += check(up(2)) for 1 .. 10; print "$s\n"';
open(TRACE, "$^X -Dm -e '$prog' 2>&1 |") or die "no pipe: $!";
my (%live, %made, %freed, $bad, $out);
while (<TRACE>) {
    if (/^(0x[0-9a-f]+): \(\d+\) malloc (\d+) bytes$/) {
        $bad++ if $live{$1};
        $live{$1} = $2;
        $made{$2}++;
    } elsif (/^(0x[0-9a-f]+): \(\d+\) (free|rfree)$/) {
        $freed{ $live{$1} }++ if $live{$1};
        delete $live{$1};
    } elsif (/^(0x[0-9a-f]+): \(\d+\) realloc \d+ bytes$/) {
        $bad++ if $live{$1};
    } else {
        $out .= $_;
    }
}
close TRACE;
print $out, "bad ", $bad || 0, "\n";
# each round: seven array bodies (88 bytes) and seven two-slot blocks (16)
print join(" ", map { $made{$_} >= 70 && $freed{$_} >= 70 ? "ok" : "few $_: $made{$_}/$freed{$_}" } 88, 16), "\n";
--- stdout

EXECUTING...

70
bad 0
ok ok
