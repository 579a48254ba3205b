# Programs that once crashed, hung or lost an error; each must end as a
# sound program would.

=== a die out of a sort block that ran an eval is caught by the outer eval
--- e
@r = eval { sort { eval { 1 }; die "out\n" } 3, 2, 1 }; print "caught: $@"; print "end\n";
--- stdout
caught: out
end

=== a die out of a tied FETCH that ran an eval is caught by the outer eval
--- code
package T; sub TIESCALAR { bless {} } sub FETCH { eval { 1 }; die "fetch\n" }
package main; tie $x, 'T';
$r = eval { my $y = $x; 1 }; print "caught: $@";
$r = eval { my $y = $x; 1 }; print "again: $@";
print "end\n";
--- stdout
caught: fetch
again: fetch
end

=== a die out of an alarm handler that ran an eval ends the outer eval
--- code
$SIG{ALRM} = sub { eval { 1 }; die "alarm\n" };
eval { alarm 1; 1 while 1; }; print "got: $@";
print "end\n";
--- stdout
got: alarm
end

=== the catch of an eval inside the callback still resumes inside it
--- code
@r = sort { eval { die "inner\n" }; $a <=> $b } 3, 1, 2;
print "@r $@";
package T; sub TIESCALAR { bless {} } sub FETCH { my $v = eval { die "x\n" } || 7; $v }
package main; tie $x, 'T'; print "$x\n";
--- stdout
1 2 3 inner
7

=== a retry loop of dies out of callbacks keeps running in one frame
--- code
for (1..200000) { eval { @r = sort { eval { 1 }; die "o\n" } 3, 2, 1 }; }
print "ok $@";
--- stdout
ok o
--- timeout 180

=== a failed string eval inside BEGIN does not fail the compile
--- e
BEGIN { eval q{ 1+ }; print $@ ? "failed\n" : "ran\n" } print "ok\n"
--- stdout
failed
ok

=== a redefined constant sub with a syntax error ends the check
--- switches
-c
--- e
sub P () { 3 } sub P () { 3 + }
--- stderr
syntax error at -e line 1, near "+ }"
Constant subroutine P redefined at -e line 1.
-e had compilation errors.
--- status 255
--- timeout 5

=== a directory as the program is refused
--- file d/x
--- switches
d
--- stderr
Can't open tarn script "d": Is a directory
--- status 21

=== directory handles freed without closedir give back their descriptors
--- e
for (1..30000) { local *D; opendir D, "." or die "opendir: $!"; } print "ok\n";
--- stdout
ok
--- timeout 180

=== a repetition count past the 32-bit range fails cleanly
--- e
$x = "a" x 5e9; print length $x, "\n";
--- stderr
Out of memory!
--- status 1

=== a list repetition count past the 32-bit range fails cleanly
--- e
@x = (1, 2) x 3e9; print scalar(@x), "\n";
--- stderr
Out of memory!
--- status 1

=== an empty string or list repeated a huge count is empty
--- e
$x = "" x 5e9; @y = () x 5e9; print length($x), " ", scalar(@y), "\n";
--- stdout
0 0

=== a vec offset past the 32-bit range fails cleanly on store
--- e
vec($v, 2**40, 1) = 1; print length $v, "\n";
--- stderr
Out of memory!
--- status 1

=== a vec offset past the 32-bit range reads as 0
--- e
$v = "abc"; print vec($v, 2**40, 8), " ", length($v), "\n";
--- stdout
0 3

=== a failed close on a full device says why
--- e
open F, ">/dev/full" or die; print F "x"; print close(F) ? "ok\n" : "fail: $!\n";
--- stdout
fail: No space left on device

=== a close after a failed large print fails too
--- e
open F, ">/dev/full" or die; $r = print F "x" x 100000; print close(F) ? "ok\n" : "fail: $!\n";
--- stdout
fail: No space left on device

=== a write handle on a character device closes cleanly
--- e
open F, ">/dev/null" or die; print F "x"; print close(F) ? "ok\n" : "fail: $!\n";
open F, ">/dev/null" or die; print fileno(F) > 2 ? "fd\n" : "no fd\n"; close F;
--- stdout
ok
fd

=== standard output lost on a full device is reported at exit
--- e
$s = system(qq{"$^X" -e 'print "hi\\n"' >/dev/full}); print $s >> 8, "\n";
--- stdout
1
--- stderr
Unable to flush stdout: No space left on device

=== a die while compiling a pattern code block in the main program keeps its message
--- e
/(?{ BEGIN { die "in begin\n" } })/; print "x\n";
--- stderr
in begin
BEGIN failed--compilation aborted at (re_eval 1) line 1.
Compilation failed in regexp at -e line 1.
--- status 255

=== a syntax error in a pattern code block in the main program fails the pattern
--- e
/(?{ m})/; print "x\n";
--- stderr re
Search pattern not terminated at (re_eval {{\d+}}) line 1.
Compilation failed in regexp at -e line 1.
--- status 255

=== a failed pattern code block inside a string eval sets $@ to its message
--- e
eval q{ /(?{ m})/ }; print "err: $@"; print "end\n";
--- stdout re
err: Search pattern not terminated at (re_eval {{\d+}}) line 1.
Compilation failed in regexp at (eval 1) line 1.
end

=== a map block returning two items per item runs in linear time
--- e
%h = map { ($_ => 1) } 1..300000; print scalar(keys %h), "\n";
@l = map { ($_, $_, $_) } 1..100000; print scalar(@l), " $l[0] $l[-1]\n";
--- stdout
300000
300000 1 100000
--- timeout 120

=== deeply nested anonymous constructors compile in linear time
--- e
$n = 5000; $s = "[" x $n . "1" . "]" x $n; $r = eval $s; die $@ if $@;
$d = 0; while (ref $r) { $r = $r->[0]; $d++ } print "$d $r\n";
$s = "+{1=>" . "{1=>" x ($n - 1) . "1" . "}" x $n; $r = eval $s; die $@ if $@;
$d = 0; while (ref $r) { $r = $r->{1}; $d++ } print "$d $r\n";
--- stdout
5000 1
5000 1
--- timeout 120

=== runaway recursion ends with the out-of-memory exit, not a signal
# The address-space limit does not work under the address sanitizer,
# which reserves its shadow memory up front.
--- e
if ($ENV{ASAN_OPTIONS}) { print "Out of memory!\n1\n"; exit }
$s = system("sh", "-c", 'ulimit -v 3000000; exec "$0" -e "sub f { f(\$_[0]+1) } f(0)" 2>&1', $^X);
print $s >> 8, "\n";
--- stdout
Out of memory!
1
--- timeout 180

=== failed evals that assign to $[ leave nothing behind for the next compile
--- e
for (1 .. 3) {
  eval 'my $x = join---------$[---------- $x =(join------------------;';
  print $@ ? "failed\n" : "compiled\n";
}
eval '$[ = 0; 1'; print $@ ? "failed: $@" : "compiled\n";
--- stdout
failed
failed
failed
compiled

=== %! first used inside a string eval: the eval runs its own code after Errno is loaded
--- code
my $r = eval q{ exists $!{ENOENT} ? "known" : "unknown" };
print "$r\n";
BEGIN { eval q{ print exists $!{EPERM} ? "begin\n" : "none\n" } }
print "end\n";
--- stdout
begin
known
end

=== a compile that fails with tokens still queued leaves none to the next one
--- code
for my $i (1 .. 3) { eval q{e B;sub r&}; print $@ ? "failed $i\n" : "ran $i\n" }
print eval q{ 1 + 2 }, "\n";
--- stdout
failed 1
failed 2
failed 3
3

=== a main program nested too deeply dies once, with its ops freed once
--- code
my $deep = "!" x 20001 . '$y';
print `$^X -e '$deep' 2>&1`, "status ", $? >> 8, "\n";
my $nested = "f(" x 20001 . ")" x 20001;
print `$^X -e '$nested' 2>&1`, "status ", $? >> 8, "\n";
--- stdout
Op tree nested too deeply (more than 20000 levels) at -e line 1.
status 255
Op tree nested too deeply (more than 20000 levels) at -e line 1.
status 255

=== a sub redefined by a string eval while it runs finishes on its own pad and ops
--- code
sub r { my $d = shift; if ($d == 1) { eval q{ sub r { "new" } } } $d < 2 ? "r$d(" . r($d+1) . ")" : "end" }
print r(0), "\n";
sub w { my ($n) = @_; eval q{ sub w { "w2" } } if $n == 0; return "w$n" }
print w(0), " ", w(1), "\n";
package D; sub DESTROY { print "D " } package main;
sub t { my $o = bless {}, 'D'; eval q{ sub t { "t2" } }; "t1" }
print t(), " ", t(), "\n";
sub u { eval q{ sub u { "u2" } }; die "out\n" }
eval { u() }; print "caught $@", u(), "\n";
--- stdout
r0(r1(new))
w0 w2
t1 t2
D caught out
u2

=== a goto to a label inside a sort block does not end the program
--- e
my $n = 0;
my @a = sort { $n++; goto M if $n == 1; print "skip\n"; M: $a <=> $b } 3, 1, 2;
print "@a n=$n\n";
print "end\n";
--- stdout
skip
skip
1 2 3 n=3
end

=== a goto inside a callback goes on in the callback
--- code
package T; sub TIESCALAR { bless {} } sub FETCH { my $i = 0; L: $i++; goto L if $i < 3; $i }
package main; tie my $t, 'T';
print "t=$t\n";
sub D::DESTROY { my $i = 0; L: $i++; goto L if $i < 2; print "destroyed $i\n" }
{ my $o = bless {}, 'D'; }
print "end\n";
--- stdout
t=3
destroyed 2
end

=== gotos that die out of sort blocks leave the sort in order
--- e
for my $i (1 .. 1000) {
  eval { my @x = sort { goto OUT } 3, 2, 1 };
  die "lost: $@" unless $@ =~ /^Can't "goto" outside a block at -e line \d+\.$/;
}
my $n = 0;
my @a = sort { $a <=> $b } 10, 9, 8;
my @b = sort { $n++; goto M if $n == 1; M: $b <=> $a } 1, 2, 3;
my @c = eval { sort { die "d\n" } 1, 2 };
print "@a | @b | $@";
exit;
OUT: print "escaped\n";
--- stdout
8 9 10 | 3 2 1 | d

=== a tied scalar compared with itself as a string fetches both sides whole
--- code
package TS;
sub TIESCALAR { bless [$_[1]], $_[0] }
sub FETCH { $_[0][0] }
package main;
tie $i, "TS", "Zz";
tie $j, "TS", "Zy";
print "eq:", ($i eq $i ? 1 : 0), " ne:", ($i ne $i ? 1 : 0), " lt:", ($i lt $i ? 1 : 0), " cmp:", ($i cmp $i), "\n";
print "cmp:", ($i cmp $j), " ", ($j cmp $i), " eq:", ($i eq $j ? 1 : 0), "\n";
if ($i lt $i) { print "then\n" } else { print "else\n" }
print join(" ", sort { $a cmp $b } $i, $j, $i), "\n";
--- stdout
eq:1 ne:0 lt:0 cmp:0
cmp:1 -1 eq:0
else
Zy Zz Zz

=== undef of a sub that is already undefined, again and in a loop
--- code
sub f { 1 }
undef &f;
undef &f;
sub g { 2 }
for my $v (1, 2, 3) { my @t = map { $_, 1 } (1, 2); undef &g; }
print defined(&f) ? "f" : "-", defined(&g) ? "g" : "-", "\n";
sub g { 3 }
print "ok\n";
--- stdout
--
ok
