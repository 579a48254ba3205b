# The array and hash operators on tied containers.

=== push and unshift on a tied array call PUSH and UNSHIFT once with the whole list
--- code
package Rec;
sub TIEARRAY { my $c = shift; return bless { a => [] }, $c }
sub FETCHSIZE { my $s = shift; return scalar(@{$s->{a}}) }
sub FETCH { my ($s, $i) = @_; return $s->{a}[$i] }
sub PUSH { my $s = shift; print "PUSH @_\n"; push @{$s->{a}}, @_ }
sub UNSHIFT { my $s = shift; print "UNSHIFT @_\n"; unshift @{$s->{a}}, @_ }
package main;
tie @t, 'Rec';
print push(@t, 1, 2, 3), "\n";
print unshift(@t, 'a', 'b'), "\n";
print "$t[0] $t[4]\n";
--- stdout
PUSH 1 2 3
3
UNSHIFT a b
5
a 3

=== splice on a tied array calls SPLICE in the caller's context
--- code
package Rec;
sub TIEARRAY { my $c = shift; return bless { a => [1, 2, 3, 4] }, $c }
sub FETCHSIZE { my $s = shift; return scalar(@{$s->{a}}) }
sub SPLICE { my $s = shift; my $off = shift; my $len = shift; print "SPLICE $off $len @_\n"; return splice(@{$s->{a}}, $off, $len, @_) }
package main;
tie @t, 'Rec';
@r = splice(@t, 1, 2, 'x'); print "@r\n";
$r = splice(@t, 0, 1); print "$r\n";
--- stdout
SPLICE 1 2 x
2 3
SPLICE 0 1 
1

=== pop and shift on a tied array
--- code
package Rec;
sub TIEARRAY { my $c = shift; return bless { a => [1, 2, 3] }, $c }
sub FETCHSIZE { my $s = shift; return scalar(@{$s->{a}}) }
sub POP { my $s = shift; return pop @{$s->{a}} }
sub SHIFT { my $s = shift; return shift @{$s->{a}} }
package main;
tie @t, 'Rec';
$p = pop @t; $s = shift @t; print "$p $s\n";
--- stdout
3 1

=== keys of a tied hash counts by iterating
--- code
package H;
sub TIEHASH { my $c = shift; return bless { k => ['a', 'b', 'c'], i => 0 }, $c }
sub FIRSTKEY { my $s = shift; $s->{i} = 0; return $s->{k}[0] }
sub NEXTKEY { my $s = shift; $s->{i}++; return $s->{k}[$s->{i}] }
sub FETCH { my ($s, $k) = @_; return uc $k }
package main;
tie %h, 'H';
print scalar(keys %h), "\n";
print join(",", keys %h), "\n";
print join(",", values %h), "\n";
while (($k, $v) = each %h) { print "$k=$v;" } print "\n";
--- stdout
3
a,b,c
A,B,C
a=A;b=B;c=C;

=== chomp of a tied scalar stores back even when nothing was removed
--- code
package S;
sub TIESCALAR { my $c = shift; my $v = shift; return bless \$v, $c }
sub FETCH { my $s = shift; print "FETCH\n"; return $$s }
sub STORE { my ($s, $v) = @_; print "STORE $v\n"; $$s = $v }
package main;
tie $s, 'S', "abc\n";
$n = chomp($s); print "$n\n";
$n = chomp($s); print "$n\n";
$/ = undef; $n = chomp($s); print "$n\n";
--- stdout
FETCH
STORE abc
1
FETCH
STORE abc
0
0

=== delete and exists on a tied hash
--- code
package H;
sub TIEHASH { my $c = shift; return bless { a => 1 }, $c }
sub EXISTS { my ($s, $k) = @_; print "EXISTS $k\n"; return exists $s->{$k} }
sub DELETE { my ($s, $k) = @_; print "DELETE $k\n"; return delete $s->{$k} }
package main;
tie %h, 'H';
print exists $h{a} ? "yes\n" : "no\n";
$v = delete $h{a}; print "$v\n";
print exists $h{a} ? "yes\n" : "no\n";
--- stdout
EXISTS a
yes
DELETE a
1
EXISTS a
no
