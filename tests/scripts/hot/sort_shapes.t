# Sort blocks comparing two elements of one hash keyed by $a and $b, on a
# lexical or global hash or through a lexical or global reference, beside
# the same blocks over tied, magical, missing, string and unordered
# values, under -w, under die and with a -D flag (which runs the block).

=== numeric and string comparisons of hash elements in both directions
--- code
my %n = (x => 2, y => 1, z => 3, w => 2, v => 1.5, u => -4, t => 2);
my @k = sort keys %n;
print join(" ", sort { $n{$a} <=> $n{$b} } @k), "\n";
print join(" ", sort { $n{$b} <=> $n{$a} } @k), "\n";
print join(" ", sort { $n{$a} <=> $n{$b} } reverse @k), "\n";
my %s = (a => "pear", b => "apple", c => "fig", d => "apple", e => "Fig", f => "");
my @j = sort keys %s;
print join(" ", sort { $s{$a} cmp $s{$b} } @j), "\n";
print join(" ", sort { $s{$b} cmp $s{$a} } @j), "\n";
print join(" ", reverse sort { $n{$a} <=> $n{$b} } @k), "\n";
print join(" ", sort { $a <=> $b } keys %{{ 10 => 1, 9 => 1, 100 => 1 }}), "\n";
--- stdout
u y v w x t z
z t x w v y u
u y v w x t z
f e b d c a
a c b d e f
z t x w v y u
9 10 100

=== the same comparisons on a global hash and through references
--- code
%g = (x => 2, y => 1, z => 3, w => 2);
my $r = \%g;
$pr = \%g;
my @k = sort keys %g;
print join(" ", sort { $g{$a} <=> $g{$b} } @k), "\n";
print join(" ", sort { $r->{$b} <=> $r->{$a} } @k), "\n";
print join(" ", sort { $pr->{$a} <=> $pr->{$b} } @k), "\n";
print join(" ", sort { $$r{$a} cmp $$r{$b} } @k), "\n";
my %o = (x => "b", y => "a");
print join(" ", sort { $o{$b} cmp $o{$a} } keys %o), "\n";
sub by_count { my %c = @_; return sort { $c{$b} <=> $c{$a} } sort keys %c }
print join(" ", by_count(p => 1, q => 5, s => 3)), "\n";
package Other;
%h = (m => 2, n => 1);
print join(" ", sort { $h{$a} <=> $h{$b} } keys %h), "\n";
--- stdout
y w x z
z w x y
y w x z
y w x z
x y
q s p
n m

=== missing elements read as undefined: 0 and the empty string
--- code
my %h = (a => 3, b => -1, c => 0);
print join(" ", sort { $h{$a} <=> $h{$b} } qw(a missing b c gone)), "\n";
my %s = (a => "x", b => "");
print join(" ", sort { $s{$b} cmp $s{$a} } qw(none a b)), "\n";
print join(" ", sort { $h{$a} <=> $h{$b} } (undef, "a", "b")), "|\n";
print join(" ", sort { $h{$a} <=> $h{$b} } (3, 1, 2)), "\n";
print scalar(keys %h), "\n";
--- stdout
b missing c gone a
a none b
b  a|
3 1 2
3

=== missing elements under -w warn as the block does
--- switches
-w
--- code
my %h = (a => 3, b => 1);
my @s = sort { $h{$a} <=> $h{$b} } qw(a nope);
print "@s\n";
@s = sort { $h{$a} <=> $h{$b} } qw(a b);
print "@s\n";
--- stdout
nope a
b a
--- stderr
Use of uninitialized value at prog.tn line 2.

=== numbers in strings, undefined and reference values go through the block
--- code
my %h = (a => "10", b => "9", c => "100", d => "9.5");
print join(" ", sort { $h{$a} <=> $h{$b} } sort keys %h), "\n";
print join(" ", sort { $h{$a} cmp $h{$b} } sort keys %h), "\n";
my %n = (a => 10, b => 9, c => 100);
print join(" ", sort { $n{$a} cmp $n{$b} } sort keys %n), "\n";
my %u = (a => undef, b => 2, c => -1);
print join(" ", sort { $u{$a} <=> $u{$b} } sort keys %u), "\n";
my @refs = ([1], [2]);
my %r = (a => $refs[1], b => $refs[0]);
print join(" ", sort { $r{$a} <=> $r{$b} } qw(a b)) eq ($refs[1] < $refs[0] ? "a b" : "b a") ? "ok\n" : "wrong\n";
my %k;
$k{$refs[0]} = 2;
$k{$refs[1]} = 1;
print join(" ", map { $_->[0] } sort { $k{$a} <=> $k{$b} } @refs), "\n";
--- stdout
b d a c
a c b d
a c b
c a b
ok
2 1

=== a tied hash, a tied element and a match variable in the block
--- code
package H;
sub TIEHASH { return bless { x => 2, y => 1 }, $_[0] }
sub FETCH { print "FETCH($_[1]) "; return $_[0]{$_[1]} }
package S;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my $self = shift; print "SFETCH "; return $$self }
package main;
tie %t, 'H';
print join(" ", sort { $t{$a} <=> $t{$b} } qw(x y)), "\n";
my %h = (p => 5, q => 1);
tie $h{p}, 'S', 0;
print join(" ", sort { $h{$a} <=> $h{$b} } qw(p q)), "\n";
"zz 3" =~ /(\d)/;
my %m = (3 => "c", 4 => "a");
print join(" ", sort { $m{$a} cmp $m{$b} } ($1, 4)), "\n";
--- stdout
FETCH(y) FETCH(x) y x
SFETCH p q
4 3

=== values that are not ordered numbers end the sort with its error
--- code
my $inf = 9**9**9;
my %h = (a => $inf - $inf, b => 1);
my @s = eval { sort { $h{$a} <=> $h{$b} } qw(a b) };
print "died: $@";
%h = (a => $inf, b => -$inf, c => 0);
print join(" ", sort { $h{$b} <=> $h{$a} } qw(a b c)), "\n";
--- stdout
died: Sort subroutine didn't return a numeric value at prog.tn line 3.
a c b

=== sort blocks keep $a, $b and localized elements as they were
--- code
$a = "keep";
$b = "this";
my %h = (x => 1, y => 2);
{
  local $h{x} = 3;
  print join(" ", sort { $h{$a} <=> $h{$b} } qw(x y)), "\n";
}
print join(" ", sort { $h{$a} <=> $h{$b} } qw(x y)), "\n";
print "$a $b\n";
my @k = (1, 2);
my %i = (1 => "b", 2 => "a");
my @s = sort { $i{$a} cmp $i{$b} } @k;
print "@s @k\n";
--- stdout
y x
x y
keep this
2 1 1 2

=== blocks of other shapes run as written
--- code
my %h = (x => 2, y => 1);
%g = (x => 1, y => 2);
my @a = (3, 1, 2);
print join(" ", sort { $h{$a} <=> $g{$b} } qw(x y)), "\n";
print join(" ", sort { $h{$a} <=> $h{$a} } qw(x y)), "\n";
print join(" ", sort { $a[$a] <=> $a[$b] } 0 .. 2), "\n";
print join(" ", sort { $h{$a} - $h{$b} } qw(x y)), "\n";
print join(" ", sort { $h{$a} <=> $h{$b} or $a cmp $b } qw(y x)), "\n";
print join(" ", sort { $h{lc $a} <=> $h{lc $b} } qw(X Y)), "\n";
--- stdout
x y
x y
1 2 0
y x
y x
Y X

=== the order with a -D flag, which runs the block, is the same
--- switches
-DL
--- code
my %n = (x => 2, y => 1, z => 3, w => 2, v => 1.5, u => -4, t => 2);
print join(" ", sort { $n{$a} <=> $n{$b} } sort keys %n), "\n";
print join(" ", sort { $n{$b} <=> $n{$a} } sort keys %n), "\n";
my $r = { a => "pear", b => "apple", c => "fig", d => "apple" };
print join(" ", sort { $r->{$a} cmp $r->{$b} } sort keys %$r), "\n";
print join(" ", sort { $n{$a} <=> $n{$b} } qw(x missing y)), "\n";
--- stderr

EXECUTING...

--- stdout
u y v w x t z
z t x w v y u
b d c a
missing y x

=== the same orders without the flag
--- code
my %n = (x => 2, y => 1, z => 3, w => 2, v => 1.5, u => -4, t => 2);
print join(" ", sort { $n{$a} <=> $n{$b} } sort keys %n), "\n";
print join(" ", sort { $n{$b} <=> $n{$a} } sort keys %n), "\n";
my $r = { a => "pear", b => "apple", c => "fig", d => "apple" };
print join(" ", sort { $r->{$a} cmp $r->{$b} } sort keys %$r), "\n";
print join(" ", sort { $n{$a} <=> $n{$b} } qw(x missing y)), "\n";
--- stdout
u y v w x t z
z t x w v y u
b d c a
missing y x

=== a large sort by hash values orders equal values as the block does
--- code
my (%h, @k);
my $s = 7;
for my $i (1 .. 300) { $s = ($s * 69069 + 1) % 65536; $h{"k$i"} = $s % 13; push @k, "k$i" }
my $fast = join(",", sort { $h{$a} <=> $h{$b} } @k);
my $slow = join(",", sort { my $x = $h{$a}; $x <=> $h{$b} } @k);
print $fast eq $slow ? "same\n" : "differ\n";
$fast = join(",", sort { $h{$b} cmp $h{$a} } @k);
$slow = join(",", sort { my $x = $h{$b}; $x cmp $h{$a} } @k);
print $fast eq $slow ? "same\n" : "differ\n";
--- stdout
same
same

=== a tie-break on the items after the element comparison
--- code
my %c = (gg => 3, aa => 5, tt => 3, cc => 5, ag => 1, ga => 3, "" => 3);
my $r = \%c;
print join(" ", sort { $r->{$b} <=> $r->{$a} || $a cmp $b } keys %c), "\n";
print join(" ", sort { $c{$b} <=> $c{$a} || $a cmp $b } keys %c), "\n";
print join(" ", sort { $c{$a} <=> $c{$b} || $b cmp $a } keys %c), "\n";
print join(" ", sort { $r->{$a} <=> $r->{$b} or $a cmp $b } keys %c), "\n";
%g = (x => "b", y => "a", z => "b", w => "a");
print join(" ", sort { $g{$a} cmp $g{$b} || $a cmp $b } keys %g), "\n";
print join(" ", sort { $g{$b} cmp $g{$a} || $b cmp $a } keys %g), "\n";
my %n = (10 => 1, 9 => 1, 100 => 2, 1 => 1);
print join(" ", sort { $n{$a} <=> $n{$b} || $a <=> $b } 10, 9, 100, 1), "\n";
print join(" ", sort { $n{$b} <=> $n{$a} || $b <=> $a } 10, 9, 100, 1), "\n";
print join(" ", sort { $n{$a} <=> $n{$b} || $a <=> $b } keys %n), "\n";
my %m = (a => "10", b => "9", c => "1e1", d => " 3", e => "10.0");
print join(" ", sort { $m{$a} <=> $m{$b} || $a cmp $b } keys %m), "\n";
print join(" ", sort { $m{$a} cmp $m{$b} || $a cmp $b } keys %m), "\n";
print join(" ", sort { $c{$b} <=> $c{$a} || $a cmp $b } qw(aa zz gg yy)), "\n";
--- stdout
aa cc  ga gg tt ag
aa cc  ga gg tt ag
ag tt gg ga  cc aa
ag  ga gg tt aa cc
w y x z
z x y w
1 9 10 100
100 10 9 1
1 9 10 100
d b a c e
d a e c b
aa gg yy zz

=== a tie-break with undefined elements under -w
--- switches
-w
--- code
my %h = (a => 2, b => undef, c => 2);
my @s = sort { $h{$b} <=> $h{$a} || $a cmp $b } qw(c b a);
print "@s\n";
@s = sort { $h{$a} <=> $h{$b} || $a cmp $b } qw(c a nope);
print "@s\n";
--- stdout
a c b
nope a c
--- stderr
Use of uninitialized value at prog.tn line 2.
Use of uninitialized value at prog.tn line 2.
Use of uninitialized value at prog.tn line 4.
Use of uninitialized value at prog.tn line 4.

=== a tie-break over a tied hash, a tied element, a match variable and a dying FETCH
--- code
package H;
sub TIEHASH { return bless { x => 2, y => 1, z => 2 }, $_[0] }
sub FETCH { print "FETCH($_[1]) "; die "no $_[1]\n" if $_[1] eq "bad"; return $_[0]{$_[1]} }
package main;
tie %t, 'H';
print join(" ", sort { $t{$b} <=> $t{$a} || $a cmp $b } qw(x y z)), "\n";
my @s = eval { sort { $t{$a} <=> $t{$b} || $a cmp $b } qw(x bad y) };
print "died: $@";
my %h = (p => 5, q => 5, r => 1);
tie $h{p}, 'S', 1;
print join(" ", sort { $h{$a} <=> $h{$b} || $b cmp $a } qw(p q r)), "\n";
"zz 5" =~ /(\d)/;
my %m = (5 => 1, 4 => 1);
print join(" ", sort { $m{$a} <=> $m{$b} || $a cmp $b } ($1, 4)), "\n";
package S;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my $self = shift; print "SFETCH "; return $$self }
--- stdout
FETCH(x) FETCH(y) FETCH(y) FETCH(z) FETCH(x) FETCH(z) x z y
FETCH(bad) died: no bad
SFETCH SFETCH r p q
4 5

=== a tie-break with a -D flag, which runs the block
--- switches
-DL
--- code
my %c = (gg => 3, aa => 5, tt => 3, cc => 5, ag => 1, ga => 3, "" => 3);
my $r = \%c;
print join(" ", sort { $r->{$b} <=> $r->{$a} || $a cmp $b } keys %c), "\n";
print join(" ", sort { $c{$b} <=> $c{$a} || $a cmp $b } keys %c), "\n";
print join(" ", sort { $c{$a} <=> $c{$b} || $b cmp $a } keys %c), "\n";
print join(" ", sort { $r->{$a} <=> $r->{$b} or $a cmp $b } keys %c), "\n";
%g = (x => "b", y => "a", z => "b", w => "a");
print join(" ", sort { $g{$a} cmp $g{$b} || $a cmp $b } keys %g), "\n";
print join(" ", sort { $g{$b} cmp $g{$a} || $b cmp $a } keys %g), "\n";
my %n = (10 => 1, 9 => 1, 100 => 2, 1 => 1);
print join(" ", sort { $n{$a} <=> $n{$b} || $a <=> $b } 10, 9, 100, 1), "\n";
print join(" ", sort { $n{$b} <=> $n{$a} || $b <=> $a } 10, 9, 100, 1), "\n";
print join(" ", sort { $n{$a} <=> $n{$b} || $a <=> $b } keys %n), "\n";
my %m = (a => "10", b => "9", c => "1e1", d => " 3", e => "10.0");
print join(" ", sort { $m{$a} <=> $m{$b} || $a cmp $b } keys %m), "\n";
print join(" ", sort { $m{$a} cmp $m{$b} || $a cmp $b } keys %m), "\n";
print join(" ", sort { $c{$b} <=> $c{$a} || $a cmp $b } qw(aa zz gg yy)), "\n";
--- stderr

EXECUTING...

--- stdout
aa cc  ga gg tt ag
aa cc  ga gg tt ag
ag tt gg ga  cc aa
ag  ga gg tt aa cc
w y x z
z x y w
1 9 10 100
100 10 9 1
1 9 10 100
d b a c e
d a e c b
aa gg yy zz

=== string orders are bytewise: zero bytes, high bytes, shared eight-byte prefixes
--- code
my %v = (empty => "", nul => "\0", nul2 => "\0\0", ten => "10", nine => "9", Z => "Z",
         a => "a", anul => "a\0", anulb => "a\0b", ab => "ab", g8 => "abcdefgg",
         h8 => "abcdefgh", h8b => "abcdefgh", h8nul => "abcdefgh\0", h9a => "abcdefgha",
         h9i => "abcdefghi", h15 => "abcdefghijklmno", h16p => "abcdefghijklmnop",
         h16q => "abcdefghijklmnoq", z => "z", del => "\x7f", x80 => "\x80", xff => "\xff");
my @names = sort keys %v;
print join(" ", sort { $v{$a} cmp $v{$b} } @names), "\n";
print join(" ", sort { $v{$b} cmp $v{$a} } @names), "\n";
my @s = map { $v{$_} } @names;
my %name_of = map { $v{$_} => $_ } @names;
print join(" ", map { $name_of{$_} } sort { $a cmp $b } @s), "\n";
print join(" ", map { $name_of{$_} } sort { $b cmp $a } @s), "\n";
my $n = 10;
my @mixed = ("$n", "9", "10", "1e1");
print join(" ", sort { $a cmp $b } @mixed), "\n";
--- stdout
empty nul nul2 ten nine Z a anul anulb ab g8 h8 h8b h8nul h9a h9i h15 h16p h16q z del x80 xff
xff x80 del z h16q h16p h15 h9i h9a h8nul h8b h8 g8 ab anulb anul a Z nine ten nul2 nul empty
empty nul nul2 ten nine Z a anul anulb ab g8 h8b h8b h8nul h9a h9i h15 h16p h16q z del x80 xff
xff x80 del z h16q h16p h15 h9i h9a h8nul h8b h8b g8 ab anulb anul a Z nine ten nul2 nul empty
10 10 1e1 9

=== string sorts of many values with shared prefixes order as the running block does
--- code
my $s = 11;
my (@w, %h);
my @alphabet = ("a", "b", "\0", "\xff", "a");
for my $i (1 .. 400) {
    my $len = $i % 13;
    my $w = "";
    for (1 .. $len) { $s = ($s * 69069 + 1) % 65536; $w .= $alphabet[$s % 5] }
    $w = "abcdefgh" . $w if $i % 3 == 0;
    push @w, $w;
    $h{"k$i"} = $w;
}
my @k = sort keys %h;
my @pairs = (
    [join(",", sort { $a cmp $b } @w),       join(",", sort { my $x = $a; $x cmp $b } @w)],
    [join(",", sort { $b cmp $a } @w),       join(",", sort { my $x = $b; $x cmp $a } @w)],
    [join(",", sort { $h{$a} cmp $h{$b} } @k), join(",", sort { my $x = $h{$a}; $x cmp $h{$b} } @k)],
    [join(",", sort { $h{$b} cmp $h{$a} } @k), join(",", sort { my $x = $h{$b}; $x cmp $h{$a} } @k)],
    [join(",", sort { $h{$a} cmp $h{$b} || $a cmp $b } @k),
     join(",", sort { my $x = $h{$a}; $x cmp $h{$b} || $a cmp $b } @k)],
);
print join(" ", map { $_->[0] eq $_->[1] ? "same" : "differ" } @pairs), "\n";
--- stdout
same same same same same
