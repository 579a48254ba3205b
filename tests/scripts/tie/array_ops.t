# Tied arrays through push, pop, shift, unshift, splice and split.

=== push calls PUSH with the object and the values
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub PUSH { my ($self, @v) = @_; print "PUSH ", scalar(@v), " $v[0]$v[1]\n"; push @$self, @v }
sub FETCHSIZE { my ($self) = @_; return scalar(@$self) }
package main;
tie @a, 'A';
my $n = push @a, 'x', 'y';
print "$n\n";
--- stdout
PUSH 2 xy
2

=== pop and shift return what POP and SHIFT returned
--- code
package A;
sub TIEARRAY { my @a = ('first', 'mid', 'last'); return bless \@a, $_[0] }
sub FETCHSIZE { my ($self) = @_; return scalar(@$self) }
sub POP { my ($self) = @_; print "POP\n"; return pop @$self }
sub SHIFT { my ($self) = @_; print "SHIFT\n"; return shift @$self }
package main;
tie @a, 'A';
my $p = pop @a;
my $s = shift @a;
print "$p $s\n";
--- stdout
POP
SHIFT
last first

=== pop of an empty tied array asks only for the size

--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub FETCHSIZE { print "FETCHSIZE\n"; return 0 }
sub POP { print "POP\n"; return 'never' }
package main;
tie @a, 'A';
my $p = pop @a;
print defined($p) ? "defined\n" : "undef\n";
--- stdout
FETCHSIZE
undef

=== pop of a tied array whose POP returns nothing is undefined
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub FETCHSIZE { return 1 }
sub POP { return }
package main;
tie @a, 'A';
my $p = pop @a;
print defined($p) ? "defined\n" : "undef\n";
--- stdout
undef

=== unshift calls UNSHIFT with the object and the values
--- code
package A;
sub TIEARRAY { my @a = ('z'); return bless \@a, $_[0] }
sub UNSHIFT { my ($self, @v) = @_; print "UNSHIFT ", scalar(@v), " $v[0]$v[1]\n"; unshift @$self, @v }
sub FETCHSIZE { my ($self) = @_; return scalar(@$self) }
package main;
tie @a, 'A';
my $n = unshift @a, 'p', 'q';
print "$n\n";
--- stdout
UNSHIFT 2 pq
3

=== splice calls SPLICE with the offset, the length and the list
--- code
package A;
sub TIEARRAY { my @a = (1, 2, 3, 4); return bless \@a, $_[0] }
sub SPLICE { my ($self, $off, $len, @list) = @_; print "SPLICE $off $len ", scalar(@list), "\n"; return splice(@$self, $off, $len, @list) }
package main;
tie @a, 'A';
my @gone = splice(@a, 1, 2, 'x');
print scalar(@gone), " $gone[0]$gone[1]\n";
--- stdout
SPLICE 1 2 1
2 23

=== a split into a tied array makes one PUSH call
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub CLEAR { print "CLEAR\n" }
sub EXTEND { print "EXTEND $_[1]\n" }
sub PUSH { my ($self, @v) = @_; print "PUSH ", scalar(@v), " $v[0]$v[1]$v[2]\n" }
sub FETCHSIZE { return 0 }
package main;
tie @a, 'A';
@a = split(/,/, 'a,b,c');
--- stdout
EXTEND 1
CLEAR
PUSH 3 abc
