# Building `[ ... ]`: lone temporaries (a sub's results) move into the new
# array without a copy, their entries on the temporaries stack taken over,
# and an array made by `[ ... ]` just before goes with the reference that
# holds it when freeing it runs no code; lexicals, aliased arguments,
# constants and magical values are copied. Trees so made are freed in one
# pass. Objects in the arrays keep their destruction points, tied and
# magical items are fetched once, `local` and `die` inside a list leave
# everything consistent; each program also runs under -Dr (which turns the
# fast paths off) and must print the same. `defined $r->[i]` / `defined
# $a[i]` are read in place under and, or or no test.

=== anon lists of temporaries, lexicals, aliased arguments and constants
--- code
use B;
sub rc { B::svref_2object($_[0])->REFCNT }
sub mk { return [$_[0], undef] }
sub pair { my ($d) = @_; return [undef, undef] unless $d; $d--; return [pair($d), pair($d)] }
sub count { my ($t) = @_; return 1 unless defined $t->[0]; return 1 + count($t->[0]) + count($t->[1]) }
my $t = [ mk(1), mk(2), [ mk(3) ] ];
print join(" ", $t->[0][0], $t->[1][0], $t->[2][0][0]), " rc ", rc($t->[0]), rc($t->[1]), rc($t->[2]), rc($t->[2][0]), "\n";
my $lex = mk(4);
my $l = [ $lex, $lex ];
$lex->[0] = 5;
print $l->[0][0], $l->[1][0], " rc ", rc($lex), "\n";
my $n = 6;
my $s = [ $n, "$n", $n + 1, 2.5, "k" ];
$n = 0;
print join(",", @$s), "\n";
sub alias { return [ $_[0], $_[1] ] }
my ($p, $q) = (1, 2);
my $al = alias($p, $q);
$p = 9;
$al->[1] = 8;
print "@$al $p $q\n";
my $c = [ undef, 1, "two", 3.5 ];
$c->[0] = "z";
print join(",", @$c), "\n";
print count(pair(4)), " ", count(pair(0)), "\n";
my $sum = 0;
$sum += count(pair($_)) for 1 .. 5;
print "$sum\n";
my $nest = [ [ [ mk(7) ] ], [ mk(8), [ mk(9) ] ] ];
print $nest->[0][0][0][0], $nest->[1][0][0], $nest->[1][1][0][0], " rc ", rc($nest->[0][0][0]), rc($nest->[1][1]), "\n";
my $same = mk(10);
my $tw = [ (sub { return ($same, $same) })->() ];
print $tw->[0] == $tw->[1] ? "same" : "diff", " rc ", rc($same), "\n";
my @keep;
for my $i (1 .. 3) { push @keep, [ mk($i), mk($i * 10) ] }
print join(" ", map { $_->[0][0] + $_->[1][0] } @keep), "\n";
my $un = [ mk(11), mk(12) ]->[1][0];
print "$un\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
1 2 3 rc 1111
55 rc 3
6,6,7,2.5,k
1 8 9 2
z,1,two,3.5
31 1
119
789 rc 11
same rc 3
11 22 33
12
same under -Dr

=== objects in built trees are destroyed where the general path destroys them
--- code
package Obj;
my $made = 0;
sub new { my ($c, $n) = @_; $made++; return bless [$n], $c }
sub DESTROY { print "D$_[0][0] " }
package main;
sub leaf { return [ Obj->new($_[0]) ] }
sub node { my ($d, $tag) = @_; return [ Obj->new("$tag$d") ] unless $d; $d--; return [ node($d, $tag . "l"), node($d, $tag . "r") ] }
sub bnode { my ($d) = @_; return bless(["b$d"], "Obj") unless $d; $d--; return bless [ "n$d", bnode($d), bnode($d) ], "Obj" }
sub drop0 { $_[0][0] = 0; print "dropped " }
sub look { print "look " }
# objects in leaves are destroyed where the general path destroys them
look(node(2, "t")); print "| after\n";
drop0([ [ Obj->new("x") ], [ Obj->new("y") ] ]); print "| after\n";
drop0([ leaf("p"), leaf("q") ]); print "| after\n";
{ my $t = node(1, "m"); print "built "; } print "| left\n";
# blessed nodes
my $b = bnode(2);
undef $b; print "| undef\n";
look(bnode(1)); print "| after\n";
drop0([ bnode(0), [ undef, leaf("z") ] ]); print "| after\n";
my @hold = ( [ leaf("h1") ], [ [ leaf("h2") ] ] );
print "held ";
@hold = (); print "| cleared\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
look Dtrr0 Dtrl0 Dtlr0 Dtll0 | after
dropped Dy Dx | after
dropped Dq Dp | after
built Dmr0 Dml0 | left
Dn1 Dn0 Db0 Db0 Dn0 Db0 Db0 | undef
look Dn0 Db0 Db0 | after
dropped Dz Db0 | after
held Dh2 Dh1 | cleared
same under -Dr

=== tied and magical items, local, die inside a list and a deep chain
--- code
package TS;
sub TIESCALAR { my ($c, $v) = @_; bless { v => $v }, $c }
sub FETCH { print "FETCH "; [ $_[0]{v} ] }
sub STORE { $_[0]{v} = $_[1] }
package TA;
sub TIEARRAY { bless [], $_[0] }
sub FETCHSIZE { scalar @{$_[0]} }
sub FETCH { $_[0][$_[1]] }
sub STORE { print "STORE $_[1] "; $_[0][$_[1]] = $_[2] }
sub CLEAR { @{$_[0]} = () }
sub EXTEND {}
package main;
sub mk { return [ $_[0] ] }
tie my $ts, 'TS', 3;
my $t = [ $ts, mk(4) ];
print $t->[0][0], $t->[1][0], "\n";
tie my @ta, 'TA';
@ta = ( [ mk(1), mk(2) ] );
print "\n", $ta[0][1][0], "\n";
"ab" =~ /(a)/;
my $m = [ $1, mk($1) ];
print $m->[0], $m->[1][0], "\n";
$g = [ mk(5) ];
sub show { print $g->[0][0], "\n"; }
{ local $g; $g = [ mk(6), mk(7) ]; show(); }
show();
sub boom { die "boom\n" }
my $r = eval { [ mk(8), boom(), mk(9) ] };
print defined $r ? "made" : "died: $@";
my $after = [ mk(10), mk(11) ];
print $after->[1][0], "\n";
sub deep { my ($n) = @_; return [ undef ] unless $n; return [ deep($n - 1) ] }
my $chain = deep(3000);
my $len = 0;
for (my $x = $chain; defined $x->[0]; $x = $x->[0]) { $len++ }
print "$len\n";
undef $chain;
print "freed\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
FETCH 34
STORE 0 
2
aa
6
5
died: boom
11
3000
freed
same under -Dr

=== defined of an element tested by and, or or nothing, at constant and lexical subscripts
--- code
my $r = [1, undef, 0, ""];
my @a = (undef, 2);
my ($i, $j, $k) = (0, 1, 7);
my @out;
for my $x (0 .. 1) {
    push @out, (defined $r->[0] ? "y" : "n"), (defined $r->[$j] ? "y" : "n"), (defined $a[1] ? "y" : "n"), (defined $a[$i] ? "y" : "n");
    push @out, "a1" if defined $r->[2] and $x;
    push @out, "a2" if defined $r->[$k] and $x;
    push @out, "o1" unless defined $a[0] or $x;
    push @out, "o2" unless defined $a[$j] or $x;
    push @out, "o3" unless defined $r->[-1] or $x;
    push @out, "o4" unless defined $r->[$i] or $x;
}
print "@out\n";
sub leafs { my ($t) = @_; return 1 unless defined $t->[0]; return leafs($t->[0]) + leafs($t->[1]) }
print leafs([[[undef], [undef]], [undef]]), "\n";
unless (@ARGV) {
    my $fast = `$^X $0 again 2>&1`;
    my $general = `$^X -Dr $0 again 2>/dev/null`;
    print $fast eq $general ? "same under -Dr\n" : "under -Dr:\n$general";
}
--- stdout
y n y n o1 y n y n a1
3
same under -Dr

=== the -Dm trace shows every array of a built tree made and freed
--- code
my $prog = 'sub mk { return [$_[0], undef] } sub up { my ($d) = @_; return [undef, undef] unless $d; $d--; return [up($d), up($d)] } for (1 .. 10) { my $t = [ mk(1), [ mk(2) ], up(2) ]; } print "done\n"';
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
# each round: eleven array bodies (88 bytes), ten two-slot blocks (16)
print join(" ", map { $made{$_->[0]} >= $_->[1] && $freed{$_->[0]} >= $_->[1] ? "ok" : "few $_->[0]: $made{$_->[0]}/$freed{$_->[0]}" } [88, 110], [16, 100]), "\n";
--- stdout

EXECUTING...

done
bad 0
ok ok

=== empty arrays made inside a list are moved in too
--- code
use B;
sub rc { B::svref_2object($_[0])->REFCNT }
sub none { [] }
my @e;
my @t = ([[]], [[], 1], [undef, []], [none()], [[@e]], [[], [[]], [[], []]]);
print join(" ", map { scalar @$_ } @t), "\n";
print join(" ", map { ref($_->[0]) || "-" } @t), "\n";
print join(" ", map { rc($_->[-1]) } grep { ref $_->[-1] } @t), "\n";
my $deep = [[[[]]]];
print scalar @{$deep->[0][0][0]}, "\n";
--- stdout
1 2 2 1 1 3
ARRAY ARRAY - ARRAY ARRAY ARRAY
1 1 1 1 1
0
