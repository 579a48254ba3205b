# Tied hashes through element access and list assignment.

=== element store passes the key and the value, fetch passes the key
--- code
package H;
sub TIEHASH { my %h; return bless \%h, $_[0] }
sub FETCH { my ($self, $k) = @_; print "FETCH $k\n"; return $self->{$k} }
sub STORE { my ($self, $k, $v) = @_; print "STORE $k $v\n"; $self->{$k} = $v }
package main;
tie %h, 'H';
$h{apple} = 'red';
my $k = 'pear';
$h{$k} = 'green';
print "$h{apple} $h{pear}\n";
--- stdout
STORE apple red
STORE pear green
FETCH apple
FETCH pear
red green

=== a fetched element read twice calls FETCH once
--- code
package H;
sub TIEHASH { my %h = (a => 1); return bless \%h, $_[0] }
sub FETCH { my ($self, $k) = @_; print "FETCH $k\n"; return $self->{$k} }
package main;
tie %h, 'H';
sub twice { print "$_[0] $_[0]\n" }
twice($h{a});
--- stdout
FETCH a
1 1

=== assigning to an element fetched before stores it and fetches anew
--- code
package H;
sub TIEHASH { my %h = (a => 1); return bless \%h, $_[0] }
sub FETCH { my ($self, $k) = @_; print "FETCH $k\n"; return $self->{$k} }
sub STORE { my ($self, $k, $v) = @_; print "STORE $k $v\n"; $self->{$k} = $v * 10 }
package main;
tie %h, 'H';
sub bump { print "$_[0]\n"; $_[0] = 5; print "$_[0]\n" }
bump($h{a});
--- stdout
FETCH a
1
STORE a 5
FETCH a
50

=== list assignment clears the hash and stores each pair
--- code
package H;
sub TIEHASH { my %h; return bless \%h, $_[0] }
sub FETCH { my ($self, $k) = @_; return $self->{$k} }
sub STORE { my ($self, $k, $v) = @_; print "STORE $k $v\n"; $self->{$k} = $v }
sub CLEAR { my ($self) = @_; print "CLEAR\n"; %$self = () }
package main;
tie %h, 'H';
%h = (x => 1, y => 2);
print "$h{x}$h{y}\n";
--- stdout
CLEAR
STORE x 1
STORE y 2
12

=== tying a hash calls TIEHASH with the class and the arguments
--- code
package H;
sub TIEHASH { my ($class, $a, $b) = @_; print "TIEHASH $class $a $b\n"; my %h; return bless \%h, $class }
package main;
my $o = tie %h, 'H', 'one', 'two';
print ref($o), " ", ref(tied %h), "\n";
--- stdout
TIEHASH H one two
H H

=== untie gives the plain hash back
--- code
package H;
sub TIEHASH { my %h; return bless \%h, $_[0] }
sub FETCH { return 'tied' }
package main;
%h = (k => 'plain');
tie %h, 'H';
print "$h{k}\n";
untie %h;
print "$h{k}\n";
--- stdout
tied
plain
