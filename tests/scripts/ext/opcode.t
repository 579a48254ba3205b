# Op sets, the name and tag table, mask editing of compartment objects, the
# global op mask and code run in a compartment under a local mask.

=== sets round-trip through their op names
--- e
use Opcode qw(opset opset_to_ops full_opset empty_opset invert_opset opcodes);
my @all = opset_to_ops(full_opset);
print scalar(@all), " ", scalar(opcodes()), " ", length(full_opset), "\n";
print "$all[0] $all[1] $all[-1]\n";
print opset(@all) eq full_opset ? "all names: full\n" : "all names: differ\n";
print join(",", opset_to_ops(opset("system", "print", "open"))), "\n";
print join(",", opset_to_ops(opset("print", "open"), 1)), "\n";
print join(",", opset_to_ops(opset(opset("print"), "exec"))), "\n";
print invert_opset(empty_opset) eq full_opset ? "inverted empty: full\n" : "differ\n";
printf "last byte %02x, first %02x\n", ord(substr(full_opset, -1)), ord(full_opset);
print opset("!:all") eq empty_opset ? "!:all: empty\n" : "differ\n";
my @but = opset_to_ops(opset(":all", "!print"));
print scalar(@but), " ", (grep { $_ eq "print" } @but) ? "has print" : "no print", "\n";
print join(",", opset_to_ops(invert_opset(opset(":all", "!print")))), "\n";
my @none = opset_to_ops(empty_opset);
print scalar(@none), "\n";
my $s = opset("print");
my $hex = join "", map { sprintf "%02x", ord } split //, $s;
print $hex =~ /^0{52}010{34}$/ ? "print is bit 0 of byte 26\n" : "$hex\n";
my $n = opcodes;
print "$n\n";
--- stdout
348 348 44
null stub threadsv
all names: full
open,print,system
open,print
print,exec
inverted empty: full
last byte 0f, first ff
!:all: empty
347 no print
print
0
print is bit 0 of byte 26
348

=== the tag table holds every op name, :none and :all
--- e
use Opcode qw(opset opset_to_ops full_opset empty_opset opdesc);
my ($bad, $count) = (0, 0);
for my $name (opset_to_ops(full_opset)) {
  my @back = opset_to_ops(opset($name));
  $bad++ unless @back == 1 && $back[0] eq $name;
  $count++;
}
print "$count names, $bad bad\n";
print opset(":none") eq empty_opset ? ":none empty\n" : "differ\n";
print opset(":all") eq full_opset ? ":all full\n" : "differ\n";
print join("|", opdesc("print", "const", "backtick")), "\n";
my @d = opdesc(":all");
print scalar(@d), " $d[0]|$d[-1]\n";
my @none = opdesc(":none");
print scalar(@none), "\n";
print join("|", opset_to_ops(opset("null", "backtick"), "desc")), "\n";
--- stdout
348 names, 0 bad
:none empty
:all full
print|constant item|backticks
348 null operation|per-thread variable
0
null operation|backticks

=== tags defined with define_optag expand to their ops
--- e
use Opcode qw(opset opset_to_ops define_optag opdesc);
print define_optag(":mytag", opset("system", "exec", "backtick")), "\n";
print join(",", opset_to_ops(opset(":mytag"))), "\n";
print join("|", opdesc(":mytag")), "\n";
print join(",", opset_to_ops(opset(":mytag", "!exec", "print"))), "\n";
define_optag(":outer", opset(":mytag", "open"));
print join(",", opset_to_ops(opset(":outer"))), "\n";
eval { define_optag(":mytag", opset("print")) };
print $@;
eval { define_optag("print", opset("exec")) };
print $@;
print join(",", opset_to_ops(opset(":mytag"))), "\n";
eval { define_optag(":broken", "abc") };
print $@;
--- stdout
1
backtick,system,exec
backticks|system|exec
backtick,print,system
backtick,open,system,exec
Opcode tag ":mytag" already defined at -e line 8.
Opcode tag "print" already defined at -e line 10.
backtick,system,exec
Invalid opset: wrong size at -e line 13.

=== names that are not in the table, and invalid sets
--- e
use Opcode qw(opset opdesc verify_opset opset_to_ops invert_opset);
for my $code ('opdesc("!print")', 'opdesc("xyz_unknown")', 'opdesc("9x")',
              'opdesc(":nosuch")', 'opset("!:nosuch")', 'opset("print", "Bogus")',
              'opset("")', 'opset_to_ops("abc")', 'opset_to_ops(undef)',
              'opset_to_ops(42)', 'invert_opset("x" x 45)',
              'verify_opset(undef, 1)', 'verify_opset("x" x 43, 1)', 'verify_opset(7, 1)') {
  eval $code;
  (my $e = $@) =~ s/ at \(eval \d+\) line 1\.\n//;
  print "$code: $e\n";
}
print verify_opset("abc"), verify_opset(undef), verify_opset(opset()), verify_opset("x" x 44, 1), "\n";
--- stdout
opdesc("!print"): Can't negate operators here ("!print")
opdesc("xyz_unknown"): Unknown operator name "xyz_unknown"
opdesc("9x"): Unknown operator prefix "9x"
opdesc(":nosuch"): Unknown operator tag ":nosuch"
opset("!:nosuch"): Unknown operator tag ":nosuch"
opset("print", "Bogus"): Unknown operator name "Bogus"
opset(""): Unknown operator prefix ""
opset_to_ops("abc"): Invalid opset: wrong size
opset_to_ops(undef): Invalid opset: undefined
opset_to_ops(42): Invalid opset: wrong type
invert_opset("x" x 45): Invalid opset: wrong size
verify_opset(undef, 1): Invalid opset: undefined
verify_opset("x" x 43, 1): Invalid opset: wrong size
verify_opset(7, 1): Invalid opset: wrong type
0011

=== usage messages
--- e
use Opcode;
for my $code ('&Opcode::opset_to_ops()', '&Opcode::opset_to_ops(1, 2, 3)',
              '&Opcode::verify_opset()', '&Opcode::invert_opset()', '&Opcode::empty_opset(1)',
              '&Opcode::full_opset(1)', '&Opcode::define_optag(":x")', '&Opcode::opmask_add()',
              '&Opcode::opmask(1)', '&Opcode::opcodes(1)', '&Opcode::_safe_call_sv("A", "B")',
              '&Opcode::permit_only()', '&Opcode::permit()', '&Opcode::deny_only()',
              '&Opcode::deny()', 'my @l = Opcode::opcodes()', 'my ($a) = Opcode::opcodes()') {
  eval $code;
  (my $e = $@) =~ s/ at \(eval \d+\) line 1\.\n//;
  print "$e\n";
}
--- stdout
Usage: Opcode::opset_to_ops(opset, desc = 0)
Usage: Opcode::opset_to_ops(opset, desc = 0)
Usage: Opcode::verify_opset(opset, fatal = 0)
Usage: Opcode::invert_opset(opset)
Usage: Opcode::empty_opset()
Usage: Opcode::full_opset()
Usage: Opcode::define_optag(optagsv, mask)
Usage: Opcode::opmask_add(opset)
Usage: Opcode::opmask()
Usage: Opcode::opcodes()
Usage: Opcode::_safe_call_sv(Package, mask, codesv)
Usage: permit_only(safe, ...)
Usage: permit(safe, ...)
Usage: deny_only(safe, ...)
Usage: deny(safe, ...)
opcodes in list context not yet implemented
opcodes in list context not yet implemented

=== mask editing of a compartment object
--- e
use Opcode qw(opset opset_to_ops invert_opset full_opset);
my $c = bless {}, "Compartment";
eval { Opcode::permit($c, "print") };
print $@;
print Opcode::permit_only($c), " ", $c->{Mask} eq full_opset ? "full" : "not full", "\n";
Opcode::permit_only($c, "print");
print join(",", opset_to_ops(invert_opset($c->{Mask}))), "\n";
Opcode::permit($c, "open", opset("exec", "system"));
print join(",", opset_to_ops(invert_opset($c->{Mask}))), "\n";
Opcode::deny($c, "exec", "!open");
print join(",", opset_to_ops(invert_opset($c->{Mask}))), "\n";
Opcode::deny_only($c, ":all", "!print");
my @denied = opset_to_ops($c->{Mask});
print scalar(@denied), " ", (grep { $_ eq "print" } @denied) ? "print denied" : "print allowed", "\n";
Opcode::deny_only($c, "system");
print join(",", opset_to_ops($c->{Mask})), "\n";
Opcode::permit($c, "!exec");
print join(",", opset_to_ops($c->{Mask})), "\n";
for my $bad ({}, [], \"x", 5, undef) {
  eval { Opcode::deny($bad, "print") };
  print $@;
}
eval { Opcode::deny($c, "nosuch") };
print $@;
$c->{Mask} = "short";
eval { Opcode::deny($c, "print") };
print $@;
--- stdout
Invalid opset: undefined at -e line 3.
1 full
print
open,print,system,exec
open,print,system
347 print allowed
system
system,exec
Not a Safe object at -e line 20.
Not a Safe object at -e line 20.
Not a Safe object at -e line 20.
Not a Safe object at -e line 20.
Not a Safe object at -e line 20.
Unknown operator name "nosuch" at -e line 23.
Invalid opset: wrong size at -e line 26.

=== a compartment whose mask denies system and open traps them
--- e
use Opcode qw(opset opmask empty_opset);
$x = "outer";
my $r = Opcode::_safe_call_sv("Jail", opset("system", "open"), sub {
  eval 'system("echo ran")';
  print "system: $@";
  eval 'open(F, "</dev/null")';
  print "open: $@";
  eval 'print "print still compiles\n"; $main::x = "inside"';
  print "mask inside: ", opmask() eq opset("system", "open") ? "system+open" : "other", "\n";
  "result";
});
print "returned $r\n";
print "x=$x jail=$Jail::x\n";
print "mask after: ", opmask() eq empty_opset ? "empty" : "other", "\n";
eval 'open(F, "</dev/null") or die "no: $!"; print "open after: ok\n"';
print $@;
system("echo system after: ok");
--- stdout
system: system trapped by operation mask at (eval 1) line 1.
open: open trapped by operation mask at (eval 2) line 1.
print still compiles
mask inside: system+open
returned result
x=outer jail=inside
mask after: empty
open after: ok
system after: ok

=== compartment calls: list results, dies caught, END blocks dropped, nesting
--- e
use Opcode qw(opset opmask);
END { print "outer END\n" }
my @r = Opcode::_safe_call_sv("Box", opset("print"), sub { (1, 2, 3) });
print "list: @r\n";
$@ = "";
my $s = Opcode::_safe_call_sv("Box", opset(), sub { die "boom\n" });
print "die: ", defined $s ? "defined" : "undef", " ", $@;
Opcode::_safe_call_sv("Box", opset(), sub { eval 'END { print "inner END\n" } 1' or print $@ });
Opcode::_safe_call_sv("Box", opset("exec"), sub {
  Opcode::_safe_call_sv("Box", opset("system"), sub {
    print join(",", Opcode::opset_to_ops(opmask())), "\n";
    eval 'exec("true")'; print $@;
  });
  print join(",", Opcode::opset_to_ops(opmask())), "\n";
});
eval '$main::y = "main"';
print "main ok: ", defined &{"main::ok"} ? 1 : 0, " $y", defined $Box::y ? " leaked" : "", "\n";
sub ok { 1 }
--- stdout
list: 1 2 3
die: undef 	(in cleanup) boom
system,exec
exec trapped by operation mask at (eval 2) line 1.
exec
main ok: 1 main
outer END

=== the global op mask
--- e
use Opcode qw(opset opmask opmask_add opset_to_ops);
print join(",", opset_to_ops(opmask())), ".\n";
opmask_add(opset("system", "exec"));
print join(",", opset_to_ops(opmask())), "\n";
eval 'system("true")';
print $@;
opmask_add(opset("backtick"));
print join(",", opset_to_ops(opmask())), "\n";
eval '`true`';
print $@;
eval { opmask_add("bad") };
print $@;
print "still runs\n";
--- stdout
.
system,exec
system trapped by operation mask at (eval 1) line 1.
backtick,system,exec
backticks trapped by operation mask at (eval 2) line 1.
Invalid opset: wrong size at -e line 11.
still runs

=== the extension loads through use and exports on request
--- e
use Opcode ();
print defined &Opcode::opset ? "loaded" : "missing", " ", defined &main::opset ? "exported" : "not exported", "\n";
print "$Opcode::VERSION ", prototype("Opcode::opset_to_ops"), " ", prototype("Opcode::permit"), " [", prototype("Opcode::opcodes"), "]\n";
--- stdout
loaded not exported
1.03 $;$ $;@ []

=== the mask covers patterns, loops, conditionals, slices and statements
--- e
use Opcode qw(opset);
for my $case (["match", '$_ =~ /x/'], ["subst", 's/a/b/'], ["trans", 'tr/a/b/'],
              ["enteriter", 'for (1) {}'], ["enterloop", 'while ($a) {}'],
              ["cond_expr", '$a ? 1 : 2'], ["and", '$a && $b'], ["aslice", '@a[1,2]'],
              ["anoncode", 'sub { 1 }'], ["nextstate", '1'], ["entereval", 'eval "1"']) {
  my ($op, $code) = @$case;
  Opcode::_safe_call_sv("Jail", opset($op), sub {
    eval $code;
    (my $e = $@) =~ s/ at \(eval \d+\) line \d+\.\n//;
    print "$op: $e\n";
  });
}
print "after: ", eval 'for (1) { $_ =~ /1/ and return "runs" }' || $@, "\n";
--- stdout
match: pattern match trapped by operation mask
subst: substitution trapped by operation mask
trans: character translation trapped by operation mask
enteriter: foreach loop entry trapped by operation mask
enterloop: loop entry trapped by operation mask
cond_expr: conditional expression trapped by operation mask
and: logical and trapped by operation mask
aslice: array slice trapped by operation mask
anoncode: anonymous subroutine trapped by operation mask
nextstate: next statement trapped by operation mask
entereval: eval string trapped by operation mask
after: runs

=== a format trapped by the mask leaves the next compile intact
--- e
use Opcode qw(opset);
Opcode::_safe_call_sv("A", opset("formline"), sub { eval "format FF =\n\@<<\n1\n.\n1"; print $@ });
my $x = "a";
eval '$x =~ s/a/1+1/e; 1' or print $@;
print "$x\n";
--- stdout
formline trapped by operation mask at (eval 1) line 4.
2

=== loop control and goto in the code die inside the call, not past it
--- code
use Opcode;
for (1..3) { $n++; Opcode::_safe_call_sv("A", Opcode::opset(), sub { last }); print "last: $@" }
$@ = "";
OUT: for (1) { Opcode::_safe_call_sv("A", Opcode::opset(), sub { goto OUT }); print "goto: $@" }
for (1..2) { Opcode::_safe_call_sv("A", Opcode::opset(), sub { next }) }
print "n=$n end\n";
--- stdout
last: 	(in cleanup) Can't "last" outside a block at prog.tn line 2.
last: 	(in cleanup) Can't "last" outside a block at prog.tn line 2.
last: 	(in cleanup) Can't "last" outside a block at prog.tn line 2.
goto: 	(in cleanup) Can't find label OUT at prog.tn line 4.
n=3 end
