# Pooled bodies and element blocks, small arrays with their elements in
# their body, and [ ... ] / { ... } taking over
# lone temporaries: values stay right when freed storage is reused, every
# element is a value of its own, and flags, counts, DESTROY order and the
# -Dm trace are what copying gives (the -D cases run the copying path).

=== deep structures built and freed in loops keep their values
--- code
my $total = 0;
for my $round (1 .. 30) {
    my @list;
    for my $i (1 .. 20) {
        push @list, { id => $i, kids => [ $i, [ $i * 2, { deep => $i + $round } ] ], name => "n$i" };
    }
    for my $e (@list) {
        $total += $e->{id} + $e->{kids}[0] + $e->{kids}[1][0] + $e->{kids}[1][1]{deep};
        die "name" unless $e->{name} eq "n$e->{id}";
    }
    # arrays freed here give their blocks to the hashes of the next round
    my %h = map { ($_ => [ ($_) x ($_ % 9) ]) } 1 .. 15;
    for my $k (keys %h) { die "len $k" unless @{ $h{$k} } == $k % 9 }
    my $x = 1.5; $x += $round; my @n = ($x, "$x", $x + 1);
    die "num" unless $n[1] eq $x;
}
print "$total\n";
my @keep;
push @keep, [ map { { v => $_ } } 1 .. 8 ] for 1 .. 5;
@keep = grep { $_->[7]{v} == 8 } @keep;
print scalar(@keep), " ", join(",", map { $_->{v} } @{ $keep[2] }), "\n";
--- stdout
40800
5 1,2,3,4,5,6,7,8

=== array and hash bodies of every small size are reused sound
--- code
my $sum = 0;
for my $n (0 .. 40) {
    my @a = (1) x $n;
    my $r = [ @a ];
    my %h; @h{ 1 .. $n } = (2) x $n;
    my $hr = { %h };
    $sum += @$r + keys(%$hr);
    shift @$r for 1 .. ($n / 2);
    push @$r, 3;
    $sum += @$r;
    undef @a; undef %h;
}
print "$sum\n";
--- stdout
2101

=== [ $x, $x ] holds two new values: later changes to $x do not show
--- code
my $x = "a";
my $r = [ $x, $x ];
$x = "b";
$r->[0] .= "1";
print "@$r $x\n";
my $n = 5;
my $h = { one => $n, two => $n };
$n++;
$h->{one} *= 10;
print "$h->{one} $h->{two} $n\n";
--- stdout
a1 a b
50 5 6

=== [ @a ] and { %h } copy the elements
--- code
my @a = (1, "two", [3]);
my $r = [ @a ];
$a[0] = 9; $a[1] .= "x"; push @{ $a[2] }, 4;
print "$r->[0] $r->[1] @{ $r->[2] } | @a[0,1]\n";
my %h = (k => "v", n => 1);
my $c = { %h };
$h{k} = "w"; $h{n}++;
print join(",", map { "$_=$c->{$_}" } sort keys %$c), " | $h{k} $h{n}\n";
--- stdout
1 two 3 4 | 9 twox
k=v,n=1 | w 2

=== [ f(), f() ] with f returning a lexical, a temporary, a tied element, $1
--- code
package T;
sub TIEHASH { bless {}, shift }
sub FETCH { print "FETCH $_[1]\n"; "t$_[1]" }
package main;
tie %t, 'T';
my $count = 0;
sub lex { my $v = "l" . ++$count; return $v }
sub tmp { return "m" . ++$count }
sub tied_elem { return $t{ ++$count } }
sub capture { "x" . ++$count =~ /(\d+)/; return $1 }
my $r = [ lex(), lex(), tmp(), tmp(), tied_elem(), tied_elem(), capture(), capture() ];
$_ .= "!" for $r->[0], $r->[2], $r->[4], $r->[6];
print "@$r\n";
my $h = { a => lex(), b => tmp(), c => tied_elem(), d => capture(), e => $t{z} };
print join(" ", map { "$_=$h->{$_}" } sort keys %$h), "\n";
"q77" =~ /(\d+)/;
my $m = [ $1, $1 ];
"q88" =~ /(\d+)/;
$m->[0]++;
print "@$m $1\n";
--- stdout
FETCH 5
FETCH 6
l1! l2 m3! m4 t5! t6 7! 8
FETCH 11
FETCH z
a=l9 b=m10 c=t11 d=12 e=tz
78 77 88

=== aliases of temporaries are not taken over
# A temporary twice in the list becomes the first element, the second is a
# copy of it.
--- code
sub two { return ("p" . 1, "q" . 2) }
my @r;
for (two()) { push @r, [ $_ ]; $_ .= "-loop" }
push @r, map { my $e = [ $_ ]; $_ .= "-map"; $e } two();
sub args { my $e = [ $_[0], $_[1] ]; $_[0] .= "-arg"; $e }
push @r, args(two());
my @s = sort { my $e = [ $a ]; $a .= ""; $e->[0] cmp $b } two();
push @r, [ (two())[0, 0] ];
$r[-1][0] .= "!";
print join(" ", map { join("/", @$_) } @r), " | @s\n";
--- stdout
p1 q2 p1 q2 p1/q2 p1!/p1 | p1 q2

=== flags and counts of elements are those of copies, as under -Dr
# Under a -D flag every item is copied.
--- code
my $out = "";
use B;
sub flags { my $sv = B::svref_2object($_[0]); sprintf "%x/%d", $sv->FLAGS, $sv->REFCNT }
sub lex { my $v = $_[0]; $v }
sub num { my $n = $_[0]; $n * 1.5 }
sub int_of { $_[0] + 0 }
sub str { "s" . $_[0] }
sub undef_of { my $u; $u }
sub ref_of { [ $_[0] ] }
sub nv_int { my $v = 3; my $w = $v + 0.5; $v }
sub pv_num { my $s = "12"; my $n = $s + 1; $s }
my $x = 7;
my $n = 2.5; my $use = "$n";
my $r = [ lex(1), num(2), int_of(3), str(4), undef_of(), ref_of(5), $x, $n, "lit", 3,
          $x . "c", scalar(reverse("ab")), 1 + $x, -$n, nv_int(), pv_num() ];
$out .= join(" ", map { flags(\$r->[$_]) } 0 .. $#$r) . "\n";
my $h = { a => lex(1), b => num(2), c => str(3), d => undef_of(), e => ref_of(4), f => $x };
$out .= join(" ", map { "$_=" . flags(\$h->{$_}) } sort keys %$h) . "\n";
my ($u1, $u2, $u3, $u4, $u5) ; $u1 = 1; $u2 = 1.5; $u3 = \$x; $u4 = "s"; $u5 = [];
my $iv = 4; my $sum = $iv + 0.5; my $big = 2147483647; $sum = $big * 1.0;
$out .= join(" ", map { flags($_) } \$u1, \$u2, \$u3, \$u4, \$iv, \$big, \@$u5, {}) . "\n";
print $out;
unless (@ARGV) {
    my $copied = `$^X -Dr $0 copied 2>/dev/null`;
    print $copied eq $out ? "same under -Dr\n" : "under -Dr:\n$copied";
}
--- stdout
1010001/2 2020002/2 2020002/2 4040004/2 0/2 80003/2 7070006/2 6060006/2 4040004/2 1010001/2 4040004/2 4040004/2 2020002/2 2020002/2 1010006/2 6060006/2
a=1010001/2 b=2020002/2 c=4040004/2 d=0/2 e=80003/2 f=7070006/2
1010501/2 2020502/2 80503/2 4040504/2 3030506/2 3030506/2 a/2 2000000b/2
same under -Dr

=== a temporary named twice is copied whole where items are copied, as under -Dr
--- code
sub two { return ("p" . 1, "q" . 2) }
my $r = [ (two())[0, 0, 1, 1, 0] ];
$r->[0] .= "!";
my $big = [ (map { "x$_" } 1 .. 40)[0, 0, 39, 39] ];
my $out = join("/", @$r) . " @$big\n";
print $out;
unless (@ARGV) {
    my $copied = `$^X -Dr $0 copied 2>/dev/null`;
    print $copied eq $out ? "same under -Dr\n" : "under -Dr:\n$copied";
}
--- stdout
p1!/p1/q2/q2/p1 x1 x1 x40 x40
same under -Dr

=== objects in new arrays and hashes are destroyed in the same order
--- code
package Obj;
sub new { my ($class, $name) = @_; return bless { name => $name }, $class }
sub DESTROY { print "DESTROY $_[0]{name}\n" }
package main;
sub make { Obj->new($_[0]) }
{
    my $r = [ make("a1"), make("a2"), Obj->new("a3") ];
    print "built\n";
}
{
    my $h = { x => make("h1") };
    my $t = [ { inner => make("h2") }, make("h3") ];
    undef $h;
    print "half\n";
}
my $keep = [ make("k1") ];
my $dropped = [ make("d1") ];
$dropped = 0;
print "end\n";
--- stdout
built
DESTROY a3
DESTROY a2
DESTROY a1
DESTROY h1
half
DESTROY h3
DESTROY h2
DESTROY d1
end
DESTROY k1

=== circular structures are freed at destruction
--- code
package Node;
sub new { my ($class, $name) = @_; bless { name => $name, peers => [] }, $class }
sub DESTROY { print "DESTROY $_[0]{name}\n" }
package main;
{
    my $a = Node->new("a");
    my $b = Node->new("b");
    push @{ $a->{peers} }, $b;
    push @{ $b->{peers} }, $a;
    my $self = [ Node->new("s") ];
    push @$self, $self;
}
my $broken = Node->new("c");
$broken->{me} = [ $broken ];
delete $broken->{me};
undef $broken;
print "main done\n";
--- stdout re
DESTROY c
main done
DESTROY {{[abs]}}
DESTROY {{[abs]}}
DESTROY {{[abs]}}

=== die while building a list leaves nothing behind
--- code
package T;
sub TIESCALAR { bless [], shift }
sub FETCH { die "no fetch\n" }
package main;
tie $t, 'T';
sub tmp { "v" . $_[0] }
for (1 .. 3) {
    eval { my $r = [ tmp(1), tmp(2), $t, tmp(3) ] };
    print $@;
    eval { my $h = { a => tmp(1), b => $t } };
    print $@;
}
my $ok = [ tmp(4), tmp(5) ];
print "@$ok\n";
--- stdout
no fetch
no fetch
no fetch
no fetch
no fetch
no fetch
v4 v5

=== the -Dm trace shows every body and block malloc'ed and freed
--- code
my $prog = 'for (1 .. 25) { my $r = [1, 2, 3]; my $h = { a => [4] } }';
open(TRACE, "$^X -Dm -e '$prog' 2>&1 |") or die "no pipe: $!";
my (%live, %made, $bad);
while (<TRACE>) {
    if (/^(0x[0-9a-f]+): \(\d+\) malloc (\d+) bytes$/) {
        $bad++ if $live{$1}++;
        $made{$2}++;
    } elsif (/^(0x[0-9a-f]+): \(\d+\) (free|rfree)$/) {
        delete $live{$1};   # blocks made before the trace began show only here
    } elsif (/^(0x[0-9a-f]+): \(\d+\) realloc \d+ bytes$/) {
        $bad++ if $live{$1}++;
    }
}
close TRACE;
print "bad ", $bad || 0, "\n";
# each round: a three-slot block (24 bytes), a one-slot block (8), array
# bodies (88), a hash body (80), a bucket array (96)
print join(" ", map { $made{$_} >= 25 ? "ok" : "few $_: $made{$_}" } 24, 8, 88, 80, 96), "\n";
--- stdout
bad 0
ok ok ok ok ok

=== arrays of one and two elements (elements kept in the body) grown, shifted, spliced, emptied, refilled, passed as @_ and through goto
--- code
my $r = [1, 2]; push @$r, 3, 4, 5; push @out, "@$r";
$r = [1, 2]; unshift @$r, 0; push @out, "@$r";
$r = [1, 2]; $#$r = 6; push @out, scalar(@$r);
$r = [1]; $r->[9] = 10; push @out, scalar(@$r) . " $r->[9]";
$r = [1, 2]; splice(@$r, 1, 0, 7, 8, 9); push @out, "@$r";
$r = [1, 2]; splice(@$r, 0, 1); push @$r, 3 .. 6; push @out, "@$r";
$r = [1, 2]; shift @$r; push @$r, 3, 4; push @out, "@$r";
$r = [1, 2]; shift @$r; shift @$r; push @$r, 5; push @out, "@$r";
$r = [1, 2]; pop @$r; $r->[0] = undef; push @$r, 6, 7, 8; push @out, join(",", map { defined $_ ? $_ : "u" } @$r);
$r = [1, 2]; @$r = (); push @$r, 6; push @out, "@$r";
$r = [1, 2]; undef @$r; push @$r, 7, 8, 9; push @out, "@$r";
$r = [1, 2]; @$r = (3, 4, 5, 6); push @out, "@$r";
$r = [2, 1]; @$r = sort { $a <=> $b } @$r; push @out, "@$r";
$r = [2, 1]; @$r = reverse @$r; push @out, "@$r";
sub count { scalar(@_) . ":" . join(",", @_) }
sub via { @_ = (@_, 3, 4, 5); goto &count }
sub pass { &count }
push @out, count(@$r), via(@$r), pass(@$r, 9);
@g = (1, 2); { local $g[1] = 9; push @out, "@g"; } push @out, "@g";
my $t = [[1, 2], [3]]; $t->[0] = [4]; push @out, "$t->[0][0] $t->[1][0]";
package D; sub DESTROY { push @main::out, "d$_[0][0]" } package main;
{ my $o = [bless([1], 'D'), bless([2], 'D')]; }
my @k = ([5, 6]) x 3; $k[0][1] = 0; push @out, "$k[1][1] $k[2][1]";
print join("\n", @out), "\n";
--- stdout
1 2 3 4 5
0 1 2
7
10 10
1 7 8 9 2
2 3 4 5 6
2 3 4
5
u,6,7,8
6
7 8 9
3 4 5 6
1 2
1 2
2:1,2
5:1,2,3,4,5
3:1,2,9
1 9
1 2
4 3
d2
d1
0 0

=== arrays of one and two elements grown, shifted, spliced, emptied, refilled, passed as @_ and through goto (own element blocks, -Dm)
--- switches
-Dm
--- code
my $r = [1, 2]; push @$r, 3, 4, 5; push @out, "@$r";
$r = [1, 2]; unshift @$r, 0; push @out, "@$r";
$r = [1, 2]; $#$r = 6; push @out, scalar(@$r);
$r = [1]; $r->[9] = 10; push @out, scalar(@$r) . " $r->[9]";
$r = [1, 2]; splice(@$r, 1, 0, 7, 8, 9); push @out, "@$r";
$r = [1, 2]; splice(@$r, 0, 1); push @$r, 3 .. 6; push @out, "@$r";
$r = [1, 2]; shift @$r; push @$r, 3, 4; push @out, "@$r";
$r = [1, 2]; shift @$r; shift @$r; push @$r, 5; push @out, "@$r";
$r = [1, 2]; pop @$r; $r->[0] = undef; push @$r, 6, 7, 8; push @out, join(",", map { defined $_ ? $_ : "u" } @$r);
$r = [1, 2]; @$r = (); push @$r, 6; push @out, "@$r";
$r = [1, 2]; undef @$r; push @$r, 7, 8, 9; push @out, "@$r";
$r = [1, 2]; @$r = (3, 4, 5, 6); push @out, "@$r";
$r = [2, 1]; @$r = sort { $a <=> $b } @$r; push @out, "@$r";
$r = [2, 1]; @$r = reverse @$r; push @out, "@$r";
sub count { scalar(@_) . ":" . join(",", @_) }
sub via { @_ = (@_, 3, 4, 5); goto &count }
sub pass { &count }
push @out, count(@$r), via(@$r), pass(@$r, 9);
@g = (1, 2); { local $g[1] = 9; push @out, "@g"; } push @out, "@g";
my $t = [[1, 2], [3]]; $t->[0] = [4]; push @out, "$t->[0][0] $t->[1][0]";
package D; sub DESTROY { push @main::out, "d$_[0][0]" } package main;
{ my $o = [bless([1], 'D'), bless([2], 'D')]; }
my @k = ([5, 6]) x 3; $k[0][1] = 0; push @out, "$k[1][1] $k[2][1]";
print join("\n", @out), "\n";
--- stderr any
--- stdout
1 2 3 4 5
0 1 2
7
10 10
1 7 8 9 2
2 3 4 5 6
2 3 4
5
u,6,7,8
6
7 8 9
3 4 5 6
1 2
1 2
2:1,2
5:1,2,3,4,5
3:1,2,9
1 9
1 2
4 3
d2
d1
0 0
