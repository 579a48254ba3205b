# The smaller magic kinds: $#array, match positions, globs, @ISA and
# deferred elements.

=== assigning to $#array truncates and empties
--- e
my @a = (1, 2, 3, 4, 5);
$#a = 2;
print scalar(@a), " $a[0]$a[1]$a[2]\n";
$#a = -1;
print scalar(@a), "\n";
--- stdout
3 123
0

=== assigning to $#array extends with undefined elements
--- e
my @a = ('x');
$#a = 3;
print scalar(@a), defined($a[3]) ? " defined" : " undef", "\n";
--- stdout
4 undef

=== $#array counts from the array base
--- e
$[ = 1;
my @a = (7, 8, 9);
print $#a, "\n";
$#a = 1;
print scalar(@a), "\n";
--- stdout
3
1

=== $# of an array reference reads and sets the last index
--- e
my @x = (1, 2, 3);
my $r = \@x;
print $#$r, "\n";
$#{$r} = 0;
print scalar(@$r), "\n";
--- stdout
2
1

=== pos follows a g match and clamps assigned positions
--- e
my $s = 'abcd';
$s =~ /b/g;
print pos($s), "\n";
pos($s) = -1;
print pos($s), "\n";
pos($s) = 10;
print pos($s), "\n";
pos($s) = 1;
$s =~ /\G./g;
print pos($s), "\n";
--- stdout
2
3
4
2

=== assigning undef to pos forgets the position
--- e
my $s = 'abcd';
$s =~ /c/g;
pos($s) = undef;
print defined(pos($s)) ? "set\n" : "unset\n";
--- stdout
unset

=== any assignment to the scalar forgets its match position
--- e
my $s = 'aaa';
$s =~ /a/g;
print pos($s), "\n";
$s = 'aaa';
print defined(pos($s)) ? "set\n" : "unset\n";
$s =~ /a/g;
print pos($s), "\n";
--- stdout
1
unset
1

=== pos of a scalar never matched is undefined and setting it starts a search there
--- e
my $s = 'xyxy';
print defined(pos($s)) ? "set\n" : "unset\n";
pos($s) = 2;
$s =~ /x/g;
print pos($s), "\n";
--- stdout
unset
3

=== a glob reads as a star and its qualified name
--- e
print *foo, "\n";
package Other;
print *bar, "\n";
--- stdout
*main::foo
*Other::bar

=== assigning a glob's name to a glob aliases every slot
--- code
$b = 'scalar b';
@b = (1, 2);
sub b { return 'sub b' }
*a = 'b';
print "$a $b[0] $b[1] ", a(), "\n";
$a = 'changed';
print "$b\n";
--- stdout
scalar b 1 2 sub b
changed

=== a name with a leading star aliases too
--- code
$target = 'reached';
*alias = '*main::target';
print "$alias\n";
--- stdout
reached

=== assigning undef to a glob leaves it unchanged
--- code
$keep = 'kept';
*keep = undef;
print "$keep\n";
--- stdout
kept

=== changing @ISA changes where methods are found
--- code
package One;
sub who { 'one' }
package Two;
sub who { 'two' }
package Kid;
@ISA = ('One');
package main;
print Kid->who, "\n";
@Kid::ISA = ('Two');
print Kid->who, "\n";
$Kid::ISA[0] = 'One';
print Kid->who, "\n";
--- stdout
one
two
one

=== adding a base class after a failed lookup finds the method
--- code
package Base;
sub hello { 'hello' }
package Kid;
package main;
print eval { Kid->hello } ? "found\n" : "missing\n";
@Kid::ISA = ('Base');
print Kid->hello, "\n";
--- stdout
missing
hello

=== a missing array element passed to a sub is made only when assigned
--- e
my @a = (1);
sub look { my $v = $_[0]; return defined $v ? 'def' : 'undef' }
sub set { $_[0] = 'made' }
print look($a[5]), " ", scalar(@a), "\n";
set($a[3]);
print scalar(@a), " $a[3]\n";
--- stdout
undef 1
4 made

=== a deferred element sees a value stored after the call began
--- e
my %h;
sub peek { $h{k} = 'late'; return $_[0] }
print peek($h{k}), "\n";
--- stdout
late

=== foreach over a sparse array aliases creatable elements
--- e
my @a;
$a[2] = 'c';
for my $x (@a) { $x = 'z' unless defined $x }
print "$a[0]$a[1]$a[2]\n";
--- stdout
zzc
