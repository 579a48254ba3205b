# Tied scalars: the constructor, FETCH on every read, STORE on every
# write, tied, untie and the object's release.

=== every read of a tied scalar calls FETCH
--- code
package Count;
sub TIESCALAR { my ($class, $start) = @_; my @self = ($start, 0); return bless \@self, $class }
sub FETCH { my ($self) = @_; $self->[1]++; return $self->[0] }
sub STORE { my ($self, $v) = @_; $self->[0] = $v }
package main;
tie $x, 'Count', 5;
my $a = $x;
my $b = $x;
print "$a $b ", (tied $x)->[1], "\n";
--- stdout
5 5 2

=== assignment calls STORE with the object and the value
--- code
package Log;
sub TIESCALAR { my ($class) = @_; my $v; return bless \$v, $class }
sub FETCH { my ($self) = @_; return $$self }
sub STORE { my ($self, $v) = @_; print "STORE ", ref($self), " $v\n"; $$self = $v * 2 }
package main;
tie $s, 'Log';
$s = 21;
print "$s\n";
--- stdout
STORE Log 21
42

=== the constructor gets the class and the extra arguments in order
--- code
package P;
sub TIESCALAR { print "TIESCALAR $_[0] $_[1] $_[2] ", scalar(@_), "\n"; my $v; return bless \$v, $_[0] }
package main;
tie $s, 'P', 'a', 'b';
--- stdout
TIESCALAR P a b 3

=== tie returns what the constructor returned
--- code
package P;
sub TIESCALAR { my $v = 7; return bless \$v, $_[0] }
package main;
my $obj = tie $s, 'P';
print ref($obj), " ", ${$obj}, "\n";
print tied($s) == $obj ? "same\n" : "different\n";
--- stdout
P 7
same

=== tied on an untied variable is undefined
--- e
my $s = 1;
print defined(tied $s) ? "tied\n" : "untied\n";
--- stdout
untied

=== untie releases the object, which runs DESTROY
--- code
package P;
sub TIESCALAR { my $v = 1; return bless \$v, $_[0] }
sub FETCH { return 'fetched' }
sub DESTROY { print "DESTROY\n" }
package main;
tie $s, 'P';
print "$s\n";
untie $s;
print "after\n";
print defined(tied $s) ? "tied\n" : "untied\n";
--- stdout
fetched
DESTROY
after
untied

=== untie while a copy of the object is held warns under -w
--- code
package P;
sub TIESCALAR { my $v = 1; return bless \$v, $_[0] }
package main;
my $keep = tie $s, 'P';
untie $s;
print "done\n";
--- switches
-w
--- stdout
done
--- stderr
untie attempted while 1 inner references still exist at prog.tn line 5.

=== untie without -w does not warn
--- code
package P;
sub TIESCALAR { my $v = 1; return bless \$v, $_[0] }
package main;
my $keep = tie $s, 'P';
untie $s;
print "done\n";
--- stdout
done

=== tie with a class that has no constructor dies naming both
--- e
eval { tie $s, 'Nowhere' };
print $@;
--- stdout
Can't locate object method "TIESCALAR" via package "Nowhere" at -e line 1.

=== tie with a class lacking the method dies naming both
--- code
package Half;
sub new { 1 }
package main;
eval { tie @a, 'Half' };
print $@;
--- stdout
Can't locate object method "TIEARRAY" via package "Half" at prog.tn line 4.

=== tie with an object calls the method on that object
--- code
package P;
sub TIESCALAR { my ($self, $extra) = @_; print "on ", ref($self) ? "object" : "class", " $extra\n"; my $v = 3; return bless \$v, 'P' }
sub FETCH { my ($self) = @_; return $$self }
package main;
my $v = 0;
my $proto = bless \$v, 'P';
tie $s, $proto, 'x';
print "$s\n";
--- stdout
on object x
3

=== the constructor is inherited
--- code
package Base;
sub TIESCALAR { my $v = 'base'; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; return ref($self) . " " . $$self }
package Kid;
@ISA = ('Base');
package main;
tie $s, 'Kid';
print "$s\n";
--- stdout
Kid base

=== a constructor returning no object leaves the variable untied
--- code
package P;
sub TIESCALAR { return 42 }
package main;
$s = 'plain';
my $r = tie $s, 'P';
print "$r $s ", defined(tied $s) ? "tied" : "untied", "\n";
--- stdout
42 plain untied

=== a FETCH that dies unwinds to the eval
--- code
package P;
sub TIESCALAR { my $v; return bless \$v, $_[0] }
sub FETCH { die "no fetch\n" }
package main;
tie $s, 'P';
my $r = eval { my $x = $s; 1 };
print defined($r) ? "lived\n" : "died: $@";
print "still running\n";
--- stdout
died: no fetch
still running

=== a missing FETCH dies in the method lookup
--- code
package P;
sub TIESCALAR { my $v; return bless \$v, $_[0] }
package main;
tie $s, 'P';
eval { my $x = $s };
print $@ =~ /^Can't locate object method "FETCH" via package "P"/ ? "ok\n" : "not ok: $@";
--- stdout
ok

=== retying replaces the old tie
--- code
package A;
sub TIESCALAR { my $v = $_[1]; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; return "A" . $$self }
sub DESTROY { print "DESTROY ", ${$_[0]}, "\n" }
package main;
tie $s, 'A', 1;
print "$s\n";
tie $s, 'A', 2;
print "$s\n";
untie $s;
print "end\n";
--- stdout
A1
DESTROY 1
A2
DESTROY 2
end

=== FETCH runs inside a method call that builds a list
--- code
package P;
sub TIESCALAR { my $v; return bless \$v, $_[0] }
sub FETCH { my @tmp = (1, 2, 3); return scalar(@tmp) }
package main;
tie $s, 'P';
sub show { print scalar(@_), ":", $_[0], $_[1], $_[2], $_[3], "\n" }
show('a', $s, 'b', $s);
--- stdout
4:a3b3

=== a constructor that dies unwinds through the tie and leaves the variable untied
--- code
package P;
sub TIESCALAR { die "refused\n" }
package main;
$s = 'plain';
eval { tie $s, 'P' };
print "caught: $@";
print "$s ", defined(tied $s) ? "tied" : "untied", "\n";
--- stdout
caught: refused
plain untied

=== an element of a plain hash can be tied as a scalar
--- code
package P;
sub TIESCALAR { my $v = 'from tie'; return bless \$v, $_[0] }
sub FETCH { my ($self) = @_; return $$self }
package main;
my %h;
tie $h{k}, 'P';
print "$h{k}\n";
--- stdout
from tie

=== FETCH that unties or reties its own scalar
--- code
package T;
sub TIESCALAR { bless [], $_[0] }
sub FETCH { untie $main::x; 5 }
package R;
sub TIESCALAR { bless [], $_[0] }
sub FETCH { tie $main::y, 'R' if $main::n++ < 1; 7 }
package main;
tie $x, 'T';
$v = $x;
print "$v ", (tied $x ? "tied" : "untied"), "\n";
tie $y, 'R';
$v = $y;
$w = $y;
print "$v $w ", ref(tied $y), "\n";
--- stdout
5 untied
7 7 R
