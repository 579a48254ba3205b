# Class names as invocants and bless targets: one-part names found in
# main, names with "::" or a quote, main itself, a package made by bless
# and methods defined after the first call.

=== class names found the same at each call
--- code
package Counter;
sub new { my ($class, $v) = @_; bless { v => $v }, $class }
sub show { my $self = shift; ref($self) . "=" . $self->{v} }
package A::B;
sub m { "ab" }
package main;
sub main::mm { "mm" }
for my $i (1 .. 3) { print Counter->new($i)->show, " " }
print "\n";
print A::B->m, " ", A'B->m, " ", main->mm, "\n";
my $x = bless [], "Late";
print ref($x), "\n";
eval 'sub Late::m { "late" }';
print $x->m, " ", Late->m, "\n";
my $name = "Counter";
print $name->new(7)->show, "\n";
my $o = bless {}, "Counter";
$o->{v} = 9;
print $o->show, "\n";
print eval { Nowhere->m; 1 } ? "found\n" : $@;
--- stdout
Counter=1 Counter=2 Counter=3 
ab ab mm
Late
late late
Counter=7
Counter=9
Can't locate object method "m" via package "Nowhere" at prog.tn line 20.
