# Process state seen through $0, $!, $?, $@ and the interpreter's own
# variables.

=== $0 names the program run with -e
--- e
print "$0\n";
--- stdout
-e

=== $0 keeps an assigned name and the process shows it
--- e
$0 = "renamed"; print "$0\n"; open(F, "/proc/$$/cmdline") || die; $c = <F>; $c =~ s/\0.*//s; print "$c\n";
--- stdout
renamed
renamed

=== $0 assigned a long name keeps it whole while the argument area holds only its size
--- e
$0 = "x" x 5000; print length($0), "\n"; open(F, "/proc/$$/cmdline") || die; $/ = undef; $c = <F>; print length($c) < 5000 ? "cut\n" : "whole\n"; print substr($c, 0, 3), "\n";
--- stdout
5000
cut
xxx

=== $! after a failed open is the error number and its message
--- e
open(F, "<no/such/file") || print $! + 0, " [$!]\n";
--- stdout
2 [No such file or directory]

=== $! assigned a number reads back its message
--- e
$! = 13; print "$!\n"; $! = 0; print "[$!]", $! + 0, "\n";
--- stdout
Permission denied
[]0

=== $? keeps the low 16 bits except for -1
--- e
$? = 70000; print "$?\n"; $? = -1; print "$?\n"; $? = 256; print $? >> 8, "\n";
--- stdout
4464
-1
1

=== $@ holds the message of a die inside eval and is cleared by a good one
--- e
eval { die "oops\n" }; print "[" . $@ . "]"; eval { 1 }; print "[" . $@ . "]\n";
--- stdout
[oops
][]

=== $^W follows -w and assignment
--- switches
-w
--- e
print "$^W\n"; $^W = 0; print "$^W\n"; $^W = 256; print "$^W\n";
--- stdout
1
0
0

=== $; is the subscript separator and can be changed
--- e
print length($;), ord($;), "\n"; $; = "x"; print "$;\n";
--- stdout
128
x

=== $* reads back what was assigned
--- e
$* = 5; print "$*\n";
--- stdout
5

=== $^H reads and sets the hint bits
--- e
BEGIN { $^H = 3 } print $^H & 3, "\n";
--- stdout
3

=== $^S tells whether an eval is running
--- e
print "$^S\n"; eval { print "$^S\n" };
--- stdout
0
1

=== $^T is the start time
--- e
print $^T > 1000000000 ? "ok\n" : "no $^T\n";
--- stdout
ok

=== $| switches autoflush of the selected handle
--- e
print "$|\n"; $| = 5; print "$|\n"; $| = 0; print "$|\n";
--- stdout
0
1
0

=== $- never goes below 0 and $= $% $~ $^ read the handle
--- e
$- = -5; print "$-\n"; print "$= $% $~ ", $^, "\n"; $~ = "OTHER"; $^ = "TOPS"; print "$~ ", $^, "\n";
--- stdout
0
60 0 STDOUT STDOUT_TOP
OTHER TOPS

=== the identity variables read the process ids
--- e
print $< == $> ? "same\n" : "differ\n"; $< = $<; @g = split(" ", $(); print scalar(@g) >= 1 ? "groups\n" : "none\n"; print $( + 0 == $g[0] ? "first\n" : "other\n";
--- stdout
same
groups
first

=== changing one id away from the other dies after reading the id back
--- e
eval { $< = $> + 1 }; print $@; print $< == $> ? "kept\n" : "changed\n"; eval { $) = $( + 1 }; print $@; eval { $( = $) + 1 }; print $@; eval { $> = $< + 1 }; print $@;
--- stdout
setruid() not implemented at -e line 1.
kept
setegid() not implemented at -e line 1.
setrgid() not implemented at -e line 1.
seteuid() not implemented at -e line 1.

=== $^O and $^A read back what was assigned
--- e
$^O = "other"; print "$^O\n"; $^A = "acc"; print "$^A\n";
--- stdout
other
acc
