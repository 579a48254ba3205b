# Tied handles: TIEHANDLE, then print, line input and close through the
# object's methods.

=== print to a tied handle calls PRINT with the list
--- code
package Out;
sub TIEHANDLE { my ($class, $tag) = @_; print "TIEHANDLE $class $tag\n"; my @lines; return bless \@lines, $class }
sub PRINT { my ($self, $a, $b) = @_; print STDOUT "PRINT ", scalar(@_) - 1, " $a$b\n"; return 'printed' }
package main;
tie *FH, 'Out', 'tag';
my $r = print FH 'x', 'y';
print "$r\n";
--- stdout
TIEHANDLE Out tag
PRINT 2 xy
printed

=== line input from a tied handle calls READLINE
--- code
package In;
sub TIEHANDLE { my @lines = ("one\n", "two\n"); return bless \@lines, $_[0] }
sub READLINE { my ($self) = @_; my $n = scalar(@$self); return undef unless $n; my $l = $self->[0]; @$self = ($n > 1 ? $self->[1] : ()); return $l }
package main;
tie *FH, 'In';
while (my $line = <FH>) { print "got $line" }
print "end\n";
--- stdout
got one
got two
end

=== close of a tied handle calls CLOSE
--- code
package H;
sub TIEHANDLE { my $v; return bless \$v, $_[0] }
sub CLOSE { print "CLOSE\n"; return 1 }
package main;
tie *FH, 'H';
close(FH);
print "done\n";
--- stdout
CLOSE
done

=== untie of a handle restores plain output
--- code
package H;
sub TIEHANDLE { my $v; return bless \$v, $_[0] }
sub PRINT { print STDOUT "tied\n" }
package main;
open(FH, '>out.txt') or die;
tie *FH, 'H';
print FH "a\n";
untie *FH;
print FH "plain\n";
close(FH);
open(IN, '<out.txt') or die;
print <IN>;
--- stdout
tied
plain

=== tied on a handle returns the object
--- code
package H;
sub TIEHANDLE { my $v; return bless \$v, $_[0] }
package main;
tie *FH, 'H';
print ref(tied *FH), "\n";
--- stdout
H

=== loop control in a tied handle's method dies at the method
--- code
package H;
sub TIEHANDLE { bless [] } sub PRINT { last } sub READLINE { next } sub CLOSE { last } sub GETC { last }
package main;
tie *FH, 'H';
for my $code ('print FH "x"', 'my @x = <FH>', 'close FH', 'getc FH') {
  for (1..2) { eval $code; print "$code: $@" }
}
for (1) { print FH "x" } print "not reached\n";
--- stdout
print FH "x": Can't "last" outside a block at prog.tn line 2.
print FH "x": Can't "last" outside a block at prog.tn line 2.
my @x = <FH>: Can't "next" outside a block at prog.tn line 2.
my @x = <FH>: Can't "next" outside a block at prog.tn line 2.
close FH: Can't "last" outside a block at prog.tn line 2.
close FH: Can't "last" outside a block at prog.tn line 2.
getc FH: Can't "last" outside a block at prog.tn line 2.
getc FH: Can't "last" outside a block at prog.tn line 2.
--- stderr
Can't "last" outside a block at prog.tn line 2.
--- status 255
