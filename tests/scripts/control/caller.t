# caller in every form.

=== caller in the main program
--- e
my $s = caller;
my @l = caller;
print defined($s) ? "def" : "undef", " ", scalar(@l), "\n";
--- stdout
undef 0

=== caller without an argument gives package, file and line
--- e
sub f { my @c = caller; print join("|", @c), "\n"; my $p = caller; print "$p\n" }
f();
package Other;
main::f();
--- stdout
main|-e|2
main
Other|-e|4
Other

=== caller with an argument names the sub and its context
--- e
sub f { my @c = caller(0); print join("|", map { defined $_ ? $_ : "u" } @c[0..5]), "\n" }
f(1);
my $x = f(2);
my @y = f(3);
&f;
--- stdout
main|-e|2|main::f|1|u
main|-e|3|main::f|1|0
main|-e|4|main::f|1|1
main|-e|5|main::f|0|u

=== caller with 1 looks one frame further up
--- e
sub inner { my @c = caller(1); print "$c[3] $c[2]\n" }
sub outer { inner() }
outer();
--- stdout
main::outer 3

=== caller beyond the outermost frame is empty
--- e
sub f { my @c = caller(5); my $s = caller(5); print scalar(@c), defined($s) ? "d" : "u", "\n" }
f();
--- stdout
0u

=== caller inside an eval block sees the eval frame
--- e
sub f { my @c = caller(0); my @d = caller(1); print "$c[3] $d[3] $d[4]\n" }
eval { f() };
--- stdout
main::f (eval) 0

=== caller from code of a string eval gives the eval's text
--- e
sub f { my @c = caller(1); print "$c[3]|$c[6]|", ($c[7] ? "t" : "f"), "\n" }
eval 'f(); 1';
--- stdout
(eval)|f(); 1
;|f

=== caller from a required file gives the file name
--- code
require "./req.tl";
--- file req.tl
sub f { my @c = caller(1); print "$c[3]|$c[6]|", ($c[7] ? "t" : "f"), "\n" }
f();
1;
--- stdout
(eval)|./req.tl|t

=== caller in package DB fills @DB::args with the frame's arguments
--- e
sub look { package DB; my @c = caller(1); return join(",", @DB::args) }
sub f { shift; return look() }
print f("a", "b", "c"), "\n";
--- stdout
a,b,c

=== @DB::args keeps its values after the frame is gone
--- e
sub look { package DB; my @c = caller(1); 1 }
sub f { look() }
f("x" . 1, "y" . 2);
print join(",", @DB::args), "\n";
--- stdout
x1,y2

=== caller outside package DB leaves @DB::args alone
--- e
sub look { my @c = caller(1); scalar(@DB::args) }
sub f { look() }
print f(1, 2), "\n";
--- stdout
0
