# printf to the default and named handles, its tied and closed forms; getc
# from a file, from standard input and through a tied handle.

=== printf formats to the default output and to a named handle
--- e
printf("%s-%03d|%.2f|%x\n", "x", 7, 2.5, 255); printf STDERR "%d%%\n", 42;
$_ = "topic\n"; printf;
--- stdout
x-007|2.50|ff
topic
--- stderr
42%

=== printf returns true, and undef on a closed handle with the warning under -w
--- switches
-w
--- e
my $ok = printf STDOUT ""; close STDOUT; my $r = printf("x"); print STDERR $ok, defined $r ? " def\n" : " undef\n";
--- stderr
printf on closed filehandle STDOUT at -e line 1.
1 undef

=== a tied handle gets PRINTF with the format and the values
--- e
package T; sub TIEHANDLE { bless {} } sub PRINTF { shift; print "PRINTF(", join(",", @_), ")\n"; 7 }
package main; tie *FH, "T"; my $r = printf FH "%d-%s", 3, "a"; print "r=$r\n";
--- stdout
PRINTF(%d-%s,3,a)
r=7

=== getc reads one byte at a time and gives undef at the end
--- e
open(F, "two") or die; my @c = (getc(F), getc F, getc(F)); print join("|", map { defined($_) ? $_ : "undef" } @c), "\n";
--- file two noeol
ab
--- stdout
a|b|undef

=== getc without a handle reads standard input
--- e
my $c = getc; print "[$c]\n";
--- stdin
xy
--- stdout
[x]

=== a tied handle gets GETC
--- e
package T; sub TIEHANDLE { bless {} } sub GETC { "g" }
package main; tie *FH, "T"; print getc(FH), "\n";
--- stdout
g
