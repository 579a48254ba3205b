# Package B: walking a program's ops and reading the fields of values,
# globs, arrays, hashes, code values and magic.

=== walkoptree visits every op of a sub in pre-order; next follows run order
--- code
use B;
sub small { my $x = 1; print "v=$x\n" if $x; }
sub B::OP::show { my $o = shift; print "  ", ref($o), " ", $o->ppaddr, " ", $o->desc, "\n" }
my $cv = B::svref_2object(\&small);
B::walkoptree($cv->ROOT, "show");
print "next order:";
for (my $o = $cv->START; $$o; $o = $o->next) { print " ", B::ppname($o->type) }
print "\n";
my $f = $cv->ROOT->first;
print ref($f), " ", $f->ppaddr, " first ", ref($f->first), " sibling ", $f->first->sibling->ppaddr, "\n";
print $f->first->line, " ", $f->first->filegv->NAME, " ", $f->first->stash->NAME, " ", $f->first->cop_seq > 0 ? "seq" : "noseq", "\n";
my $and = $f->first->sibling->sibling->sibling->first;
print $and->ppaddr, " other ", $and->other->ppaddr, " flags ", $and->flags & 4 ? "KIDS" : "-", "\n";
print "last of lineseq: ", $f->last->ppaddr, "; root sibling: ", ref($cv->ROOT->sibling), " ", ${$cv->ROOT->sibling}, "\n";
--- stdout
  B::UNOP pp_leavesub subroutine exit
  B::LISTOP pp_lineseq line sequence
  B::COP pp_nextstate next statement
  B::BINOP pp_sassign scalar assignment
  B::SVOP pp_const constant item
  B::OP pp_padsv private variable
  B::COP pp_nextstate next statement
  B::UNOP pp_null null operation
  B::LOGOP pp_and logical and
  B::OP pp_padsv private variable
  B::LISTOP pp_print print
  B::OP pp_pushmark pushmark
  B::UNOP pp_null null operation
  B::OP pp_null null operation
  B::BINOP pp_concat concatenation
  B::BINOP pp_concat concatenation
  B::SVOP pp_const constant item
  B::OP pp_padsv private variable
  B::SVOP pp_const constant item
next order: pp_nextstate pp_const pp_padsv pp_sassign pp_nextstate pp_padsv pp_and pp_leavesub
B::LISTOP pp_lineseq first B::COP sibling pp_sassign
2 _<prog.tn main seq
pp_and other pp_pushmark flags KIDS
last of lineseq: pp_null; root sibling: B::NULL 0

=== walkoptree with the debug flag calls walkoptree_debug before each method
--- code
use B;
sub tiny { 1 }
sub B::OP::m { print "m ", $_[0]->ppaddr, "\n" }
sub B::OP::walkoptree_debug { print "d ", $_[0]->ppaddr, "\n" }
B::walkoptree(B::svref_2object(\&tiny)->START, "m");
B::walkoptree_debug(1);
B::walkoptree(B::svref_2object(\&tiny)->START, "m");
--- stdout
m pp_nextstate
d pp_nextstate
m pp_nextstate

=== values: flags, counts, integers, numbers and strings
--- code
use B;
sub hex_of { join "", map { sprintf "%02x", ord } split //, $_[0] }
my $i = 42; my $n = 2.5; my $s = "ab\0c"; my $u;
my $oi = B::svref_2object(\$i);
printf "%s %d %x %d %d %d %s\n", ref($oi), $oi->REFCNT, $oi->FLAGS & 0xff, $oi->IV, $oi->IVX, $oi->needs64bits, hex_of($oi->packiv);
my $on = B::svref_2object(\$n);
print ref($on), " ", $on->NV, " ", $on->NVX, "\n";
my $os = B::svref_2object(\$s);
print ref($os), " ", length($os->PV), " ", B::cstring($os->PV), " ", ($os->FLAGS & 0x40000 ? "POK" : "-"), "\n";
my $x = "7"; $x + 0;
my $ox = B::svref_2object(\$x);
print ref($ox), " ", $ox->IV, " ", B::cstring($ox->PV), "\n";
my @keep = ($i, $i);
my $ref = \$i;
print "count ", B::svref_2object(\$i)->REFCNT, "\n";
my $rr = \$ref;
print ref(B::svref_2object($rr)), " ", ${B::svref_2object($rr)->RV} == ${B::svref_2object(\$i)} ? "same" : "differs", "\n";
my $one = 1;
print hex_of(B::svref_2object(\$one)->packiv), "\n";
--- stdout
B::IV 1 1 42 42 0 0000002a
B::NV 2.5 2.5
B::PV 4 "ab\000c" POK
B::PVNV 7 "7"
count 3
B::RV same
00000001

=== globs, code values, arrays and hashes
--- code
use B;
@arr = (1, "two"); $#arr = 3; $arr[3] = 4;
%h = (k => 1);
sub named { 1 }
my $gv = B::svref_2object(\*arr);
print ref($gv), " ", $gv->NAME, " ", $gv->STASH->NAME, " ", ref($gv->AV), " ", ref($gv->HV), " ", ref($gv->IO), " ", ${$gv->IO}, " ", ref($gv->SV), " ", $gv->GvREFCNT, "\n";
my $av = $gv->AV;
my @el = $av->ARRAY;
print $av->FILL, " ", $av->MAX >= 3 ? "max ok" : "max small", " ", join(",", map { ref($_) . "=" . (ref($_) eq "B::SPECIAL" ? $$_ : "x") } @el), "\n";
print scalar(my @e = B::svref_2object([])->ARRAY), "\n";
my $hv = B::svref_2object(\%h);
my @pairs = $hv->ARRAY;
print $hv->KEYS, " ", scalar(@pairs), " ", $pairs[0], " ", ref($pairs[1]), " ", $pairs[1]->IV, " ", defined($hv->NAME) ? "named" : "no name", "\n";
print scalar(my @none = B::svref_2object({})->ARRAY), " ", B::svref_2object(\%main::)->NAME, "\n";
my $cv = B::svref_2object(\&named);
print ref($cv), " ", $cv->GV->NAME, " ", $cv->STASH->NAME, " ", $cv->DEPTH, " ", $cv->XSUB, " ", ref($cv->PADLIST), " ", $cv->FILEGV->NAME, "\n";
my $xs = B::svref_2object(\&B::main_cv);
print $xs->XSUB ? "native" : "script", " ", ref($xs->ROOT), "\n";
print ref(B::svref_2object(\*STDOUT)->IO), " ", ord(B::svref_2object(\*STDOUT)->IO->IoTYPE), " ", B::svref_2object(\*STDOUT)->IO->LINES, "\n";
--- stdout
B::GV arr main B::AV B::SPECIAL B::SPECIAL 0 B::NULL 1
3 max ok B::IV=x,B::PV=x,B::SPECIAL=1,B::IV=x
0
1 2 k B::IV 1 no name
0 main
B::CV named main 0 0 B::AV _<prog.tn
native B::NULL
B::IO 0 0

=== magic records and blessed values
--- code
use B;
my $z = 1; my $blessed = bless \$z, "K";
my $o = B::svref_2object(\$0);
my @mg = $o->MAGIC;
print scalar(@mg), " ", ref($mg[0]), " ", ord($mg[0]->TYPE), " ", ref($mg[0]->MOREMAGIC), " ", ${$mg[0]->MOREMAGIC}, "\n";
print scalar(my @none = B::svref_2object($blessed)->MAGIC), " ", ref(B::svref_2object($blessed)), "\n";
my $obj = bless {}, "Some::Class";
print B::svref_2object($obj)->SvSTASH->NAME, "\n";
--- stdout
1 B::MAGIC 0 B::MAGIC 0
0 B::PVMG
Some::Class

=== accessors check their argument
--- code
use B;
for my $code ('B::OP::next()', 'B::OP::next(1, 2)', 'B::OP::next("x")', 'B::GV::SV(1)',
              'B::SV::REFCNT("x")', 'B::MAGIC::TYPE(3)', 'B::IO::LINES(4)', 'B::AV::FILL(5)',
              'B::CV::ROOT(6)', 'B::HV::KEYS(7)', 'B::IV::IV()') {
  eval $code;
  print $@;
}
--- stdout
Usage: B::OP::next(o) at (eval 1) line 1.
Usage: B::OP::next(o) at (eval 2) line 1.
o is not a reference at (eval 3) line 1.
gv is not a reference at (eval 4) line 1.
sv is not a reference at (eval 5) line 1.
mg is not a reference at (eval 6) line 1.
io is not a reference at (eval 7) line 1.
av is not a reference at (eval 8) line 1.
cv is not a reference at (eval 9) line 1.
hv is not a reference at (eval 10) line 1.
Usage: B::IV::IV(sv) at (eval 11) line 1.

=== forged and stale objects die cleanly
--- code
use B;
my $n = 1234;
for my $class ("B::OP", "B::IV", "B::MAGIC", "B::GV") {
  my $forged = bless \$n, $class;
  eval { $class eq "B::OP" ? $forged->next : $class eq "B::MAGIC" ? $forged->TYPE : $class eq "B::GV" ? $forged->NAME : $forged->REFCNT };
  print $@;
}
my $iv = B::svref_2object(\1);
eval { bless(\(my $c = $$iv), "B::AV")->FILL }; print $@;
eval { B::GV::NAME(B::svref_2object(\"str")) }; print $@;
eval { B::PVMG::MAGIC(B::svref_2object(\1)) }; print $@;
eval { B::BM::TABLE(B::svref_2object(\"str")) }; print $@;
eval { B::UNOP::first(B::main_start()) }; print $@;
--- stdout
o does not refer to a live op at prog.tn line 5.
sv does not refer to a live value at prog.tn line 5.
mg does not refer to a live magic record at prog.tn line 5.
gv does not refer to a live value at prog.tn line 5.
B: a value of kind B::IV is not an array at prog.tn line 9.
B: a value of kind B::PV is not a glob at prog.tn line 10.
B: a value of kind B::IV has no MAGIC field at prog.tn line 11.
B: a value of kind B::PV has no USEFUL field at prog.tn line 12.
B: op of type enter has no first field at prog.tn line 13.

=== an op object that outlives its op dies cleanly
--- code
use B;
my $op = eval q{ my $s = sub { 1 }; B::svref_2object($s)->START };
print ref($op), "\n";
eval { $op->next }; print $@;
--- stdout
B::COP
o does not refer to a live op at prog.tn line 4.
