# The range operator in list context.

=== a numeric range gives the integers between its ends
--- e
my ($a, $b) = (1, 3);
my @r = ($a .. $b);
print "@r|", scalar(@r), "\n";
--- stdout
1 2 3|3

=== a range whose end is below its start is empty
--- e
my ($a, $b) = (3, 1);
my @r = ($a .. $b);
print scalar(@r), "\n";
--- stdout
0

=== negative ends
--- e
my $a = -2;
print join(",", $a .. 2), "\n";
--- stdout
-2,-1,0,1,2

=== fractional ends are truncated
--- e
my ($a, $b) = (1.7, 3.9);
print join(",", $a .. $b), "\n";
--- stdout
1,2,3

=== a string range steps with the magic increment
--- e
my ($a, $b) = ("a", "e");
print join(",", $a .. $b), "\n";
my ($c, $d) = ("aa", "ad");
print join(",", $c .. $d), "\n";
--- stdout
a,b,c,d,e
aa,ab,ac,ad

=== a string range stops when the value grows longer than the end
--- e
my ($a, $b) = ("x", "ab");
print join(",", $a .. $b), "\n";
my ($c, $d) = ("abc", "z");
print "[", join(",", $c .. $d), "]\n";
--- stdout
x,y,z,aa,ab
[]

=== a left end string beginning with 0 makes a string range
--- e
my ($a, $b) = ("01", "03");
print join(",", $a .. $b), "\n";
--- stdout
01,02,03

=== a numeric string range
--- e
my ($a, $b) = ("2", "5");
print join(",", $a .. $b), "\n";
--- stdout
2,3,4,5

=== constant ranges
--- e
my @r = (1 .. 4);
my @s = ('a' .. 'c');
print "@r @s\n";
--- stdout
1 2 3 4 a b c

=== the elements of a range are fresh values
--- e
my $e = 3;
my @r = (1 .. $e);
$_++ for @r;
print "@r\n";
--- stdout
2 3 4

=== a range end outside the integer range dies
--- e
my $b = 2147483647;
my @r = eval { (1 .. $b) };
print $@;
my $c = -3000000000;
@r = eval { ($c .. 1) };
print $@;
--- stdout
Range iterator outside integer range at -e line 2.
Range iterator outside integer range at -e line 5.
