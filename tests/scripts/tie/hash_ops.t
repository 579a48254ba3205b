# Tied hashes through exists, delete, keys, each and undef.

=== exists calls EXISTS with the key
--- code
package H;
sub TIEHASH { my %h = (a => 1); return bless \%h, $_[0] }
sub EXISTS { my ($self, $k) = @_; print "EXISTS $k\n"; return exists $self->{$k} }
package main;
tie %h, 'H';
print exists $h{a} ? "yes\n" : "no\n";
print exists $h{b} ? "yes\n" : "no\n";
--- stdout
EXISTS a
yes
EXISTS b
no

=== delete calls DELETE and returns what it returned
--- code
package H;
sub TIEHASH { my %h = (a => 'gone'); return bless \%h, $_[0] }
sub DELETE { my ($self, $k) = @_; print "DELETE $k\n"; return delete $self->{$k} }
package main;
tie %h, 'H';
my $v = delete $h{a};
print "$v\n";
--- stdout
DELETE a
gone

=== keys calls FIRSTKEY once and NEXTKEY until undefined
--- code
package H;
sub TIEHASH { my @k = ('a', 'b', 'c'); return bless \@k, $_[0] }
sub FIRSTKEY { my ($self) = @_; print "FIRSTKEY\n"; return $self->[0] }
sub NEXTKEY {
  my ($self, $last) = @_;
  print "NEXTKEY $last\n";
  for my $i (0 .. $#$self) { return $self->[$i + 1] if $self->[$i] eq $last }
  return undef;
}
package main;
tie %h, 'H';
my @k = keys %h;
print scalar(@k), " $k[0]$k[1]$k[2]\n";
--- stdout
FIRSTKEY
NEXTKEY a
NEXTKEY b
NEXTKEY c
3 abc

=== each walks the tied keys with FETCH for the values
--- code
package H;
sub TIEHASH { my @k = ('x', 'y'); return bless \@k, $_[0] }
sub FIRSTKEY { return $_[0]->[0] }
sub NEXTKEY { return $_[1] eq 'x' ? 'y' : undef }
sub FETCH { return uc $_[1] }
package main;
tie %h, 'H';
while (my ($k, $v) = each %h) { print "$k=$v\n" }
--- stdout
x=X
y=Y

=== keys of a tied hash in scalar context counts by iterating
--- code
package H;
sub TIEHASH { my @k = ('a', 'b'); return bless \@k, $_[0] }
sub FIRSTKEY { return 'a' }
sub NEXTKEY { return $_[1] eq 'a' ? 'b' : undef }
package main;
tie %h, 'H';
print scalar(keys %h), "\n";
--- stdout
2

=== clearing with undef calls CLEAR
--- code
package H;
sub TIEHASH { my %h; return bless \%h, $_[0] }
sub CLEAR { print "CLEAR\n" }
package main;
tie %h, 'H';
undef %h;
--- stdout
CLEAR

=== a tied hash in list context walks the keys and fetches each value
--- code
package HH;
sub TIEHASH { my %x = (a => 1, b => 2); return bless \%x, $_[0] }
sub FETCH { return $_[0]->{$_[1]} }
sub FIRSTKEY { my @k = sort keys %{$_[0]}; return $k[0] }
sub NEXTKEY { my @k = sort keys %{$_[0]}; for my $i (0 .. $#k) { return $k[$i + 1] if $k[$i] eq $_[1] } return undef }
package main;
tie %h, 'HH';
my %copy = %h;
print join(',', map { "$_=$copy{$_}" } sort keys %copy), "\n";
print join(',', sort values %h), "\n";
--- stdout
a=1,b=2
1,2

=== a FETCH that reads another tied variable
--- code
package Inner;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($s) = @_; return $$s }
package Outer;
sub TIEHASH { my %h; return bless \%h, $_[0] }
sub FETCH { return "$_[1]($main::in)" }
package main;
tie $in, 'Inner', 'deep';
tie %out, 'Outer';
my @l = (1, $out{x}, 2, $out{y});
print scalar(@l), " $l[1] $l[3]\n";
--- stdout
4 x(deep) y(deep)
