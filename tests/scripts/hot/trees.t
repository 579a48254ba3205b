# Trees of anonymous arrays: `[ ... ]` built by one handler (the array and
# its reference), whole trees freed without the general release of each
# plain reference, array and number, and `defined $r->[i]` / `defined $a[i]`
# read in one handler (with the `and`/`or` that tests it). Blessed, tied and
# magical values, deep and circular structures take the general paths; the
# -D cases (which turn the fast paths off) must give the same output.

=== blessed nodes inside freed trees are destroyed in the same order
--- code
package Node;
my $seq = 0;
sub new { my ($class, $name, @kids) = @_; return bless [ $name, @kids ], $class }
sub DESTROY { print "DESTROY $_[0][0]\n" }
package Leaf;
sub DESTROY { print "leaf ${$_[0]}\n" }
package main;
sub leaf { my $n = $_[0]; return bless \$n, 'Leaf' }
sub build {
    my ($depth, $name) = @_;
    return [ leaf($name), undef ] unless $depth;
    $depth--;
    return [ build($depth, "${name}l"), build($depth, "${name}r") ];
}
sub count {
    my ($t) = @_;
    return 1 unless defined $t->[1];
    return 1 + count($t->[0]) + count($t->[1]);
}
print count(build(2, "a")), "\n";
print "after first\n";
{
    my $t = build(1, "b");
    print "built b\n";
}
print "after b\n";
my $mixed = [ Node->new("n1", [ leaf("x1"), Node->new("n2") ]), [ [ leaf("x2") ] ], Node->new("n3") ];
undef $mixed;
print "after mixed\n";
my @keep = map { build(1, "k$_") } 1 .. 2;
@keep = ();
print "end\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
7
leaf arr
leaf arl
leaf alr
leaf all
after first
built b
leaf br
leaf bl
after b
DESTROY n3
leaf x2
DESTROY n1
DESTROY n2
leaf x1
after mixed
leaf k2r
leaf k2l
leaf k1r
leaf k1l
end
same under -Dr

=== circular structures leak until destruction, then their objects go
--- code
package Obj;
sub DESTROY { print "DESTROY $_[0][0]\n" }
package main;
{
    my $a = bless [ "a" ], 'Obj';
    my $b = bless [ "b", [ $a ] ], 'Obj';
    push @$a, [ [ $b ] ];
    my $self = bless [ "s" ], 'Obj';
    push @$self, [ undef, $self ];
}
my $t = [ [ bless([ "inner" ], 'Obj'), undef ], undef ];
$t->[1] = $t;
undef $t;
print "main done\n";
--- stdout re
main done
DESTROY {{(a|b|s|inner)}}
DESTROY {{(a|b|s|inner)}}
DESTROY {{(a|b|s|inner)}}
DESTROY {{(a|b|s|inner)}}

=== circular structures at destruct level 2
--- env
TARN_DESTRUCT_LEVEL=2
--- code
package Obj;
sub DESTROY { print "DESTROY $_[0][0]\n" }
package main;
{
    my $a = bless [ "a" ], 'Obj';
    my $b = bless [ "b", [ $a ] ], 'Obj';
    push @$a, [ [ $b ] ];
    my $self = bless [ "s" ], 'Obj';
    push @$self, [ undef, $self ];
}
my $t = [ [ bless([ "inner" ], 'Obj'), undef ], undef ];
$t->[1] = $t;
undef $t;
print "main done\n";
--- stdout re
main done
DESTROY {{(a|b|s|inner)}}
DESTROY {{(a|b|s|inner)}}
DESTROY {{(a|b|s|inner)}}
DESTROY {{(a|b|s|inner)}}

=== defined on elements of tied arrays, tied elements, magic and plain values
--- code
package TA;
sub TIEARRAY { my ($c, @v) = @_; bless [ @v ], $c }
sub FETCH { print "FETCH $_[1]\n"; $_[0][$_[1]] }
sub FETCHSIZE { print "SIZE\n"; scalar @{ $_[0] } }
sub STORE { $_[0][$_[1]] = $_[2] }
sub DESTROY { print "DESTROY TA\n" }
package TS;
sub TIESCALAR { my ($c, $v) = @_; bless \$v, $c }
sub FETCH { print "SFETCH\n"; ${ $_[0] } }
sub DESTROY { print "DESTROY TS\n" }
package main;
sub show { print join("", map { $_ ? "d" : "u" } @_), "\n" }
my @t;
tie @t, 'TA', 1, undef, 0;
my $tr = \@t;
show(defined $t[0], defined $t[1], defined $tr->[2], defined $tr->[-1], defined $t[7]);
print "size ", scalar(@t), "\n";
my $r = [ 5, undef, "", 0, [ 1 ], \"c" ];
tie $r->[1], 'TS', "v";
show(map { defined $r->[$_] } 0 .. 5);
show(defined $r->[-1], defined $r->[-6], defined $r->[-7], defined $r->[6], defined $r->[100]);
print "len ", scalar(@$r), "\n";
my $i = 1;
show(defined $r->[$i]);
"x3" =~ /(\d)/;
show(defined $r->[$1], defined $r->[$1 + 0]);
my @a = (1, undef);
$#a = 4;
show(map { defined $a[$_] } -6 .. 5);
print "len ", scalar(@a), "\n";
{
    local $r->[2] = undef;
    show(defined $r->[2]);
}
show(defined $r->[2]);
my $s = "str";
my $rs = [ $s ];
show(defined $rs->[0]);
print defined $r->[0] ? "yes\n" : "no\n";
print "and\n" if defined $r->[0] and defined $r->[4];
print "or\n" unless defined $r->[5] or defined $r->[9];
my $v = defined $a[1] || "fallback";
print "$v\n";
sub args { my $ar = \@_; show(defined $ar->[0], defined $ar->[1], defined $ar->[2]) }
args(1, undef);
my $u;
show(defined $u->[0]);
print defined($u) ? "viv\n" : "no viv\n";
my $str = "notref";
eval { show(defined $str->[0]) }; print $@ ? "err $@" : "no err\n";
untie $r->[1];
undef $r;

print "end\n";
--- stdout
FETCH 0
FETCH 1
FETCH 2
SIZE
FETCH 2
FETCH 7
duddu
SIZE
size 3
SFETCH
dddddd
dduuu
len 6
SFETCH
d
dd
uduuuuduuuuu
len 5
u
d
d
yes
and
fallback
duu
u
viv
u
no err
DESTROY TS
end
DESTROY TA

=== defined reads no element into being, for every index and test form
--- code
my @a = (1, undef, "", 0);
$#a = 5;
my $r = \@a;
my $out = "";
for my $i (-8 .. 7) {
    $out .= defined $a[$i] ? "d" : "u";
    $out .= defined $r->[$i] ? "D" : "U";
    $out .= "a" if defined $a[$i] and $i > 0;
    $out .= "o" unless defined $r->[$i] or $i < 0;
}
$out .= defined $a[-1] ? "1" : "0";
$out .= defined $r->[2] ? "1" : "0";
$out .= defined $a[0] && defined $r->[3] ? "1" : "0";
print "$out ", scalar(@a), "\n";
unless (@ARGV) {
    my $general = `$^X -Dr $0 general 2>/dev/null`;
    print $general eq "$out " . scalar(@a) . "\n" ? "same under -Dr\n" : "under -Dr: $general";
}
--- stdout
uUuUdDuUdDdDuUuUdDuUodDadDauUouUouUouUo011 6
same under -Dr

=== die inside nested constructors leaves the built parts to be freed
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; bless \$v, $c }
sub FETCH { die "fetch died\n" if ${ $_[0] } eq "die"; ${ $_[0] } }
package Obj;
sub DESTROY { print "DESTROY $_[0][0]\n" }
package main;
tie $bad, 'TS', "die";
tie $good, 'TS', "g";
sub make { bless [ $_[0] ], 'Obj' }
sub boom { die "boom\n" }
for my $round (1 .. 2) {
    eval { my $r = [ [ make("p$round"), [ undef, make("q$round") ] ], [ make("r$round"), boom() ] ] };
    print "caught $@";
    eval { my $r = [ make("s$round"), [ $good, $bad ], make("t$round") ] };
    print "caught $@";
}
my $ok = [ [ $good, undef ], [ make("u") ] ];
print "$ok->[0][0] ", defined $ok->[0][1] ? "d" : "u", "\n";
undef $ok;
{
    $[ = 1;
    my @b = (10, undef, 30);
    my $rb = \@b;
    print join("", map { defined $b[$_] ? "d" : "u" } 0 .. 4), " ";
    print join("", map { defined $rb->[$_] ? "d" : "u" } 0 .. 4), "\n";
}
print "end\n";
--- stdout
DESTROY r1
DESTROY q1
DESTROY p1
caught boom
DESTROY s1
caught fetch died
DESTROY r2
DESTROY q2
DESTROY p2
caught boom
DESTROY s2
caught fetch died
g u
DESTROY u
ddudu ddudu
end

=== -Dt traces every op of the fused sequences
--- code
my $prog = 'my $r = [undef, 1]; my @a = (2); print "u" unless defined $r->[0]; print "a" if defined $a[0]; my $x = defined $r->[1];';
my @ops = map { /^\(-e:1\)\t(\S+)/ ? $1 : () } `$^X -Dt -e '$prog' 2>&1`;
print "@ops\n";
--- stdout
pushmark undef const(IV(1)) anonlist srefgen padsv sassign nextstate pushmark const(IV(2)) pushmark padav aassign nextstate padsv rv2av const(IV(0)) aelem defined or pushmark const(PV("u")) print nextstate padav const(IV(0)) aelem defined and pushmark const(PV("a")) print nextstate padsv rv2av const(IV(1)) aelem defined padsv sassign leave

=== the -Dm trace shows every array body and element block of a tree
--- code
my $prog = 'for my $i (1 .. 20) { my $t = [[undef, undef], [undef, $i]]; undef $t } print "done\n"';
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
# each round: three array bodies (88 bytes) and three two-slot blocks (16)
print join(" ", map { $made{$_} >= 60 && $freed{$_} >= 60 ? "ok" : "few $_: $made{$_}/$freed{$_}" } 88, 16), "\n";
--- stdout

EXECUTING...

done
bad 0
ok ok

=== elements made from undefined values and repeated temporaries are new values
# (A repeated string temporary is left out: copying alone, as under -D
# flags, takes its buffer away first; hot/pools.t shows that case.)
--- code
use B;
sub flags { my $sv = B::svref_2object($_[0]); sprintf "%x/%d", $sv->FLAGS, $sv->REFCNT }
sub two { return ("p" . 1, 7 + 1) }
sub undef_of { my $u; $u }
my $u;
my $v = 5; undef $v;
my $out = "";
for my $round (1 .. 2) {
    my $r = [ undef, $u, $v, undef_of(), (two())[0], (two())[1, 1], [], [ undef ], (undef_of(), 1)[0, 1, 0] ];
    $r->[4] .= "!";
    $r->[5]++;
    $out .= join(" ", map { flags(\$r->[$_]) } 0 .. $#$r) . " | @$r[4 .. 6] " . scalar(@{ $r->[8] }) . "\n";
}
my $empty = [];
$out .= scalar(@$empty) . " " . flags($empty) . " " . (defined $empty->[0] ? "d" : "u") . "\n";
print $out;
unless (@ARGV) {
    my $general = `$^X -Dr $0 general 2>/dev/null`;
    print $general eq $out ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
0/2 0/2 0/2 0/2 4040004/2 1010001/2 1010001/2 80003/2 80003/2 0/2 1010001/2 0/2 | p1! 9 8 1
0/2 0/2 0/2 0/2 4040004/2 1010001/2 1010001/2 80003/2 80003/2 0/2 1010001/2 0/2 | p1! 9 8 1
0 a/1 u
same under -Dr

=== deep chains and numbers with strings are freed like any other value
--- code
package Obj;
sub DESTROY { print "DESTROY $_[0][0]\n" }
package main;
for my $depth (10, 3000) {
    my $chain = [ bless([ "bottom$depth" ], 'Obj') ];
    $chain = [ $chain, $_ ] for 1 .. $depth;
    my $mid = $chain;
    $mid = $mid->[0] for 1 .. $depth / 2;
    $mid->[2] = bless [ "middle$depth" ], 'Obj';
    my $n = 0;
    for (my $t = $chain; defined $t->[1]; $t = $t->[0]) { $n++ }
    print "length $n\n";
    undef $mid;
    undef $chain;
    print "freed $depth\n";
}
my $tree = [ 1.5, "s" x 3, 2 ** 40, 7 ];
$tree->[3] += 0.5;
my $s = $tree->[1]; $s =~ s/^s//;
undef $tree;
print "end\n";
--- stdout
length 10
DESTROY middle10
freed 10
DESTROY bottom10
length 3000
DESTROY middle3000
freed 3000
DESTROY bottom3000
end

=== lists of literals make new elements each time
--- code
use B;
sub flags { my $sv = B::svref_2object($_[0]); sprintf "%x/%d", $sv->FLAGS, $sv->REFCNT }
my $out = "";
my @made;
for my $round (1 .. 3) {
    my $r = [ 1, "a", 2.5, undef, -3, "" ];
    $out .= join(" ", map { flags(\$r->[$_]) } 0 .. $#$r) . "\n" if $round == 1;
    $r->[0] += $round; $r->[1] .= $round; $r->[3] = $round;
    push @made, $r, [], [ undef ], [ undef, undef ];
}
$out .= join(" | ", map { join(",", map { defined $_ ? $_ : "u" } @$_) } @made) . "\n";
sub deep { my ($n) = @_; return [ undef, undef ] unless $n; return [ deep($n - 1), [ 7, "x" ] ] }
my $d = deep(3);
$out .= "$d->[0][0][1][0] $d->[1][1] " . scalar(@{ $d->[0][0][0] }) . "\n";
print $out;
unless (@ARGV) {
    my $general = `$^X -Dr $0 general 2>/dev/null`;
    print $general eq $out ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
1010001/2 4040004/2 2020002/2 0/2 1010001/2 4040004/2
2,a1,2.5,1,-3, |  | u | u,u | 3,a2,2.5,2,-3, |  | u | u,u | 4,a3,2.5,3,-3, |  | u | u,u
7 x 2
same under -Dr
