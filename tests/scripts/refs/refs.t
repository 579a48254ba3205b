# References: making them, ref, bless, dereferencing scalars and code,
# symbolic names and glob elements.

=== ref names the kind of the referent
--- e
my $x = 1; my @a; my %h; sub f {}
print ref(\$x), " ", ref(\\$x), " ", ref(\@a), " ", ref(\%h), " ", ref(\&f), " ", ref(\*x), "\n";
--- stdout
SCALAR REF ARRAY HASH CODE GLOB

=== ref of a constant and of a plain value
--- e
print ref(\1), "|", ref(1), "|", (ref(1) ? "T" : "F"), "\n";
--- stdout
SCALAR||F

=== ref of a blessed referent is the class
--- e
my %h; my $r = bless \%h, "K";
print ref($r), " ", ref(bless(\my $s, "Pkg::Deep")), "\n";
--- stdout
K Pkg::Deep

=== bless with one argument uses the current package
--- e
package Here; my $x; my $r = bless \$x; print ref($r), "\n";
--- stdout
Here

=== bless to the empty name warns and uses main
--- switches
-w
--- e
my $x; my $r = bless \$x, ""; print ref($r), "\n";
--- stdout
main
--- stderr
Explicit blessing to '' (assuming package main) at -e line 1.

=== a reference reaches and changes its referent
--- e
my $x = 5; my $r = \$x; $$r = 7; print $x, " ", ${$r}, "\n";
--- stdout
7 7

=== a reference to a temporary value is a copy
--- e
my $r = \(1 + 2); print $$r, "\n";
--- stdout
3

=== the list form makes a reference to each item
--- e
my ($x, $y) = (1, 2);
my @r = \($x, $y);
${$r[0]} = 10; ${$r[1]} = 20;
print scalar(@r), " ", $x, " ", $y, "\n";
--- stdout
2 10 20

=== a reference to a reference
--- e
my $x = "deep"; my $rr = \\$x; print $$$rr, "\n";
--- stdout
deep

=== symbolic names reach package variables
--- e
$main::v = "value"; my $n = "v"; print ${$n}, " ", ${"main::v"}, "\n";
${"w"} = 3; print $w, "\n";
--- stdout
value value
3

=== a glob reference reaches the scalar slot
--- e
$g = "gee"; my $r = \*g; print ${*$r}, " ", ${*g}, "\n";
--- stdout
gee gee

=== a code reference from a named sub
--- e
sub hello { return "hi " . $_[0] } my $c = \&hello; print &$c("you"), " ", &{$c}("me"), "\n";
--- stdout
hi you hi me

=== anonymous subs are code references
--- e
my $c = sub { return $_[0] * 2 }; print ref($c), " ", &$c(21), "\n";
--- stdout
CODE 42

=== closures capture their own copies
--- e
sub make { my $n = $_[0]; return sub { return $n } }
my $a1 = make(1); my $a2 = make(2);
print &$a1(), &$a2(), "\n";
--- stdout
12

=== glob elements
--- e
$x = 1; @x = (1); %x = (a => 1); sub x {}
print ref(*x{SCALAR}), " ", ref(*x{ARRAY}), " ", ref(*x{HASH}), " ", ref(*x{CODE}), " ", ref(*x{GLOB}), "\n";
print *x{NAME}, " ", *x{PACKAGE}, " ", (defined(*x{FOO}) ? "def" : "undef"), "\n";
--- stdout
SCALAR ARRAY HASH CODE GLOB
x main undef

=== glob element of a missing slot is undefined
--- e
$only = 1;
print defined(*only{ARRAY}) ? "def" : "undef", " ", defined(*only{CODE}) ? "def" : "undef", "\n";
--- stdout
undef undef

=== the handle of a glob
--- e
print defined(*STDOUT{IO}) ? "def" : "undef", " ", defined(*STDOUT{FILEHANDLE}) ? "def" : "undef", "\n";
--- stdout
def def

=== prototypes of subs and built-ins
--- e
sub p1 ($$) {} sub p2 {}
print prototype("p1"), "|", (defined(prototype("p2")) ? "def" : "undef"), "\n";
print prototype("CORE::length"), "|", prototype("CORE::rand"), "|", prototype("CORE::atan2"), "\n";
print defined(prototype("CORE::system")) ? "def" : "undef", " ";
print defined(prototype("CORE::push")) ? "def" : "undef", " ";
print defined(prototype("CORE::if")) ? "def" : "undef", "\n";
--- stdout
$$|undef
;$|;$|$$
undef undef undef

=== prototype of an unknown core name dies
--- e
prototype("CORE::nosuch");
--- stderr
Cannot find an opnumber for "nosuch" at -e line 1.
--- status 255

=== a reference to an array is no scalar reference
--- e
my @a; my $r = \@a; print $$r;
--- stderr
Not a SCALAR reference at -e line 1.
--- status 255

=== a scalar reference is no glob reference
--- e
my $x; my $r = \$x; print *$r;
--- stderr
Not a GLOB reference at -e line 1.
--- status 255

=== undefined dereference warns under -w
--- switches
-w
--- e
my $n; my $v = ${$n}; print defined($v) ? "def" : "undef", "\n";
--- stdout
undef
--- stderr
Use of uninitialized value at -e line 1.

=== local on a glob scalar restores it
--- e
$v = "outer"; sub show { print $v, "\n" }
sub inner { local $v = "inner"; show() }
inner(); show();
--- stdout
inner
outer
