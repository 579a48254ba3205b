# Tied handles.

=== print and readline call the tie object's methods
--- code
package H;
sub TIEHANDLE { bless {}, shift }
sub PRINT { my $self = shift; print STDOUT "P:", @_, "\n"; 7 }
sub READLINE { "line\n" }
package main;
tie *FH, 'H';
$r = print FH "a", "b";
print "r=$r\n";
$l = <FH>;
print $l;
--- stdout
P:ab
r=7
line

=== print without a handle reaches a tied default output
--- code
package H;
sub TIEHANDLE { bless {}, shift }
sub PRINT { my $self = shift; print STDOUT "P:", @_, "\n"; 7 }
package main;
tie *FH, 'H';
select(FH);
$r = print "x", "y";
select(STDOUT);
print "r=$r\n";
--- stdout
P:xy
r=7
