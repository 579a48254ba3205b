# The substr, vec and keys lvalues.

=== assigning to substr replaces that part of the string
--- e
my $s = 'abcdef';
substr($s, 1, 2) = 'XYZ';
print "$s\n";
--- stdout
aXYZdef

=== an offset past the end reads as the empty string
--- e
my $s = 'abc';
my $r = substr($s, 1, 10);
print "[$r]\n";
--- stdout
[bc]

=== vec reads bytes and bit fields
--- e
my $s = 'ab';
print vec($s, 0, 8), " ", vec($s, 1, 8), " ", vec($s, 0, 16), "\n";
print vec($s, 3, 8), " ", vec($s, 0, 32), "\n";
print vec($s, 0, 1), vec($s, 1, 1), vec($s, 5, 1), "\n";
--- stdout
97 98 24930
0 1633812480
101

=== assigning to vec stores into the field and grows the string
--- e
my $s = '';
vec($s, 0, 8) = 65;
vec($s, 2, 8) = 66;
print length($s), " ", ord(substr($s, 1, 1)), " ", substr($s, 2, 1), "\n";
--- stdout
3 0 B

=== assigning to keys pre-sizes the hash
--- e
my %h = (a => 1);
keys(%h) = 100;
print scalar(%h), "\n";
--- stdout
1/128

=== keys of a hash in scalar context via its lvalue counts the keys
--- e
my %h = (a => 1, b => 2, c => 3);
my $n = keys %h;
print "$n\n";
--- stdout
3

=== a substr of a tied scalar stores through STORE
--- code
package S;
sub TIESCALAR { my $v = 'hello'; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE $v\n"; $$self = $v }
package main;
tie $t, 'S';
substr($t, 0, 1) = 'J';
print "$t\n";
--- stdout
STORE Jello
Jello
