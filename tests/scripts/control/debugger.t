# -d with the project's own debugger: the program runs as it would.

=== a program runs under -d
--- switches
-d
--- e
sub f { return $_[0] * 2 }
my @a = map { f($_) } 1 .. 3;
print "@a\n";
--- stdout
2 4 6

=== calls keep their context and arguments through DB::sub
--- switches
-d
--- e
sub ctx { wantarray ? "list" : "scalar" }
sub args { join ",", @_ }
my @l = ctx(); my $s = ctx();
print "$l[0] $s ", args(1, 2), "\n";
--- stdout
list scalar 1,2

=== the trace writes each statement's place
--- switches
-d
--- env
TARN5DB_TRACE=1
--- e
my $x = 1;
print "x=$x\n";
--- stdout
x=1
--- stderr
-e:1
-e:2

=== caller in a sub called under -d reports the real call site
--- switches
-d
--- e
sub f { my @c = caller; "$c[0]:$c[2]" }
print f(), "\n";
--- stdout
main:2

=== a debugger of one's own sees every statement and call
--- switches
-d
--- env
TARN5DB=BEGIN { require "./mydb.tl" }
--- file mydb.tl
package DB;
sub DB { my @c = caller; push @lines, $c[2]; $single = 1; }
sub sub { $calls++; &$sub }
END { print "lines @lines calls $calls\n" }
1;
--- e
sub f { 2 }
my $x = f();
$x++;
print "x=$x\n";
--- stdout
x=3
lines 2 1 3 4 calls 1

=== single-stepping without a DB::DB dies
--- switches
-d
--- e
eval { undef &DB::DB; $DB::single = 1; 5 };
package DB; $single = 0; print $@;
--- stdout
No DB::DB routine defined at -e line 1.

=== the debugger hears of each goto to a sub
--- switches
-d
--- env
TARN5DB=BEGIN { require "./gdb.tl" }
--- file gdb.tl
package DB;
sub DB { $single = 0 }
sub sub { &$sub }
sub goto { print "goto $sub\n" }
1;
--- e
BEGIN { $^P |= 0x80 } sub t { "t(@_)" } sub f { goto &t } print f(1), "\n";
--- stdout
goto main::t
t(1)
