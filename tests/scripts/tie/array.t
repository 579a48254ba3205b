# Tied arrays through element access, $#array, the size and list
# assignment (no array operators needed).

=== element store passes the index, element fetch gets it back
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub FETCH { my ($self, $i) = @_; print "FETCH $i\n"; return $self->[$i] }
sub STORE { my ($self, $i, $v) = @_; print "STORE $i $v\n"; $self->[$i] = $v }
sub FETCHSIZE { my ($self) = @_; return scalar(@$self) }
package main;
tie @a, 'A';
$a[0] = 'x';
$a[3] = 'y';
print "got $a[3]\n";
--- stdout
STORE 0 x
STORE 3 y
FETCH 3
got y

=== the last index and the size come from FETCHSIZE
--- code
package A;
sub TIEARRAY { my @a = (1, 2, 3); return bless \@a, $_[0] }
sub FETCHSIZE { print "FETCHSIZE\n"; return 3 }
package main;
tie @a, 'A';
print "last $#a\n";
print "size ", scalar(@a), "\n";
--- stdout
FETCHSIZE
last 2
FETCHSIZE
size 3

=== a FETCHSIZE returning nothing counts as one element
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub FETCHSIZE { return }
package main;
tie @a, 'A';
print "last $#a\n";
--- stdout
last 0

=== assigning to $#array calls STORESIZE with the new size
--- code
package A;
sub TIEARRAY { my @a = (1, 2, 3, 4); return bless \@a, $_[0] }
sub FETCHSIZE { my ($self) = @_; return scalar(@$self) }
sub STORESIZE { my ($self, $n) = @_; print "STORESIZE $n\n"; $#$self = $n - 1 }
package main;
tie @a, 'A';
$#a = 1;
print "last $#a\n";
--- stdout
STORESIZE 2
last 1

=== list assignment clears, extends and stores each element
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub FETCH { my ($self, $i) = @_; return $self->[$i] }
sub STORE { my ($self, $i, $v) = @_; print "STORE $i $v\n"; $self->[$i] = $v }
sub FETCHSIZE { my ($self) = @_; return scalar(@$self) }
sub CLEAR { my ($self) = @_; print "CLEAR\n"; @$self = () }
sub EXTEND { my ($self, $n) = @_; print "EXTEND $n\n" }
package main;
tie @a, 'A';
@a = ('p', 'q');
print "$a[0]$a[1] $#a\n";
--- stdout
CLEAR
EXTEND 2
STORE 0 p
STORE 1 q
pq 1

=== untie leaves the array as it was before the tie
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
sub FETCHSIZE { return 9 }
sub DESTROY { print "DESTROY\n" }
package main;
@a = (1, 2);
tie @a, 'A';
print "$#a\n";
untie @a;
print "$#a $a[1]\n";
--- stdout
8
DESTROY
1 2

=== tied on an array returns the object
--- code
package A;
sub TIEARRAY { my @a; return bless \@a, $_[0] }
package main;
tie @a, 'A';
print ref(tied @a), "\n";
untie @a;
print defined(tied @a) ? "tied\n" : "untied\n";
--- stdout
A
untied

=== loop control in a tied array's PUSH, UNSHIFT or SPLICE dies at the method
--- code
package A;
sub TIEARRAY { bless [] } sub FETCHSIZE { 0 }
sub PUSH { last } sub UNSHIFT { next } sub SPLICE { last }
package main;
tie my @a, 'A';
for my $code ('push @a, 1', 'unshift @a, 1', 'splice @a, 0, 1') {
  for (1..2) { eval $code; print "$code: $@" }
}
--- stdout
push @a, 1: Can't "last" outside a block at prog.tn line 3.
push @a, 1: Can't "last" outside a block at prog.tn line 3.
unshift @a, 1: Can't "next" outside a block at prog.tn line 3.
unshift @a, 1: Can't "next" outside a block at prog.tn line 3.
splice @a, 0, 1: Can't "last" outside a block at prog.tn line 3.
splice @a, 0, 1: Can't "last" outside a block at prog.tn line 3.
