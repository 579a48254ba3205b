# The bytecode loader: streams written from the format load and run;
# malformed streams die with a message and leave the script running.

=== streams rebuilt from compiled subs load and run: print, a loop and a sub call
--- file writer.tm
package Writer;
# Writes a bytecode stream that rebuilds a compiled sub under a new name.
use B;

sub u8 { chr($_[0] & 255) }
sub u16 { chr(($_[0] >> 8) & 255) . chr($_[0] & 255) }
sub u32 { my $n = shift; $n += 4294967296 if $n < 0; join '', map { chr(int($n / 2 ** $_) % 256) } 24, 16, 8, 0 }
sub str { $_[0] . "\0" }
sub pv { my $s = $_[0] . "\0"; u32(length $s) . $s }

%kind = ('B::OP' => 0, 'B::UNOP' => 1, 'B::BINOP' => 2, 'B::LOGOP' => 3, 'B::CONDOP' => 4,
         'B::LISTOP' => 5, 'B::PMOP' => 6, 'B::SVOP' => 7, 'B::GVOP' => 8, 'B::PVOP' => 9,
         'B::LOOP' => 10, 'B::COP' => 11);
sub B::OP::collect { my $o = shift; push @Writer::ops, $o }

sub isa_class { my ($c, $want) = @_; return 1 if $c eq $want; for my $p (@{"${c}::ISA"}) { return 1 if isa_class($p, $want) } 0 }

# Index of an op (0 .. ops-1) or a value (from 100000 up).
sub opix { my $o = shift; return undef unless $$o; $opindex{$$o} }

sub value_stream {
  my ($sv, $ix) = @_;
  my $class = ref $sv;
  my $out = '';
  if ($class eq 'B::SPECIAL') {
    return u8(5) . u8($$sv) . u8(3) . u32($ix);
  }
  if ($class eq 'B::GV') {
    return u8(67) . str($sv->STASH->NAME . "::" . $sv->NAME) . u8(3) . u32($ix);
  }
  my $flags = $sv->FLAGS;
  my $k = $flags & 255;
  $out .= u8(6) . u8($k) . u8(3) . u32($ix);
  if ($k == 1 || $k == 5 || $k == 6 || $k == 7) { $out .= u8(19) . u32($sv->IVX) }
  if ($k == 2 || $k == 6 || $k == 7) { $out .= u8(21) . str($sv->NVX) }
  if (($k == 4 || $k == 5 || $k == 6 || $k == 7) && ($flags & 0x4000000)) { $out .= u8(9) . pv($sv->PV) . u8(18) }
  $out .= u8(16) . u32($flags & ~0x800);
  return $out;
}

sub write_sub {
  my ($code, $name) = @_;
  my $cv = B::svref_2object($code);
  local @ops = ();
  local %opindex = ();
  B::walkoptree($cv->ROOT, "collect");
  my $s = "# rebuilt $name\n";
  for my $i (0 .. $#ops) { $opindex{${$ops[$i]}} = $i; $s .= u8(7) . u8($kind{ref $ops[$i]}) . u8(4) . u32($i) }
  my $vix = 100000;
  for my $i (0 .. $#ops) {
    my $o = $ops[$i];
    $s .= u8(2) . u32($i) . u8(86) . u16($o->type) . u8(88) . u8($o->flags) . u8(89) . u8($o->private)
        . u8(85) . u32($o->targ) . u8(87) . u16($o->seq);
    $s .= u8(82) . u32(opix($o->next)) if defined opix($o->next);
    $s .= u8(83) . u32(opix($o->sibling)) if defined opix($o->sibling);
    if (isa_class(ref $o, 'B::UNOP') && defined opix($o->first)) { $s .= u8(90) . u32(opix($o->first)) }
    if (isa_class(ref $o, 'B::BINOP') && defined opix($o->last)) { $s .= u8(91) . u32(opix($o->last)) }
    if (isa_class(ref $o, 'B::LOGOP') && defined opix($o->other)) { $s .= u8(92) . u32(opix($o->other)) }
    if (isa_class(ref $o, 'B::LISTOP')) { $s .= u8(95) . u32($o->children) }
    if (isa_class(ref $o, 'B::LOOP')) {
      $s .= u8(107) . u32(opix($o->redoop)) . u8(108) . u32(opix($o->nextop)) . u8(109) . u32(opix($o->lastop));
    }
    if (isa_class(ref $o, 'B::SVOP')) {
      my $v = $vix++;
      $s .= value_stream($o->sv, $v) . u8(2) . u32($i) . u8(103) . u32($v);
    }
    if (isa_class(ref $o, 'B::GVOP')) {
      my $v = $vix++;
      $s .= value_stream($o->gv, $v) . u8(15) . u32(1) . u8(2) . u32($i) . u8(104) . u32($v);
    }
    if (isa_class(ref $o, 'B::COP')) {
      my $st = $vix++; my $fg = $vix++;
      $s .= u8(68) . str($o->stash->NAME) . u8(3) . u32($st)
          . value_stream($o->filegv, $fg) . u8(15) . u32(1)
          . u8(2) . u32($i) . u8(111) . u32($st) . u8(112) . u32($fg)
          . u8(115) . u16($o->line) . u8(113) . u32($o->cop_seq);
    }
  }
  # The pad list: names and slots, value by value.
  my ($names, $pad) = $cv->PADLIST->ARRAY;
  my @lists;
  for my $list ($names, $pad) {
    my $lix = $vix++;
    my @el = $list->ARRAY;
    my @ix;
    for my $e (@el) { my $v = $vix++; push @ix, $v; $s .= value_stream($e, $v) }
    $s .= u8(6) . u8(10) . u8(3) . u32($lix);
    $s .= u8(54) . u32($_) for @ix;
    $s .= u8(57) . u8($list->AvFLAGS);
    push @lists, $lix;
  }
  my $plix = $vix++;
  $s .= u8(6) . u8(10) . u8(3) . u32($plix) . u8(54) . u32($lists[0]) . u8(54) . u32($lists[1]);
  my $gvix = $vix++; my $cvix = $vix++; my $stix = $vix++;
  $s .= u8(68) . str("main") . u8(3) . u32($stix);
  $s .= u8(67) . str("main::$name") . u8(3) . u32($gvix) . u8(15) . u32(1);
  $s .= u8(6) . u8(12) . u8(3) . u32($cvix)
      . u8(50) . u32($plix) . u8(45) . u32(opix($cv->START)) . u8(46) . u32(opix($cv->ROOT))
      . u8(44) . u32($stix) . u8(47) . u32($gvix) . u8(52) . u8(0);
  $s .= u8(1) . u32($gvix) . u8(74) . u32($cvix);
  return $s . "\n" . u8(0);
}
1;
--- code
BEGIN { require "./writer.tm" }
use B;
sub double { $_[0] * 2 }
sub hello { print "hello, world\n" }
sub count { my $i = 0; while ($i < 3) { print "i=$i\n"; $i++ } print "done\n" }
sub calls { my $n = double(21); print "double: $n\n"; }
open(OUT, ">prog.bc") || die; binmode OUT;
print OUT Writer::write_sub(\&hello, "hello2"), Writer::write_sub(\&count, "count2"), Writer::write_sub(\&calls, "calls2");
close OUT;
open(IN, "<prog.bc") || die;
print "loaded: ", B::byteload_fh(\*IN), "\n";
print "loaded: ", B::byteload_fh(\*IN), "\n";
print "loaded: ", B::byteload_fh(\*IN), "\n";
close IN;
hello2(); count2(); calls2();
print "end\n";
--- stdout
loaded: 1
loaded: 1
loaded: 1
hello, world
i=0
i=1
i=2
done
double: 42
end

=== empty streams, comments, newlines and a second load that uses the first one's table
--- code
use B;
sub u8 { chr($_[0]) }
sub u16 { chr(($_[0] >> 8) & 255) . chr($_[0] & 255) }
sub u32 { my $n = shift; join '', map { chr(int($n / 2 ** $_) % 256) } 24, 16, 8, 0 }
sub load {
  open(OUT, ">s.bc") || die; binmode OUT; print OUT $_[0]; close OUT;
  open(IN, "<s.bc") || die;
  my $r = eval { B::byteload_fh(\*IN) };
  close IN;
  print defined $r ? "ok $r\n" : $@;
}
load("");
load(u8(0));
load("# a comment line\n\n\n" . u8(0));
load(u8(6) . u8(4) . u8(9) . u32(4) . "abc\0" . u8(18) . u8(16) . u32(0x40004) . u8(3) . u32(10) . u8(0));
load(u8(1) . u32(10) . u8(67) . "main::copied\0" . u8(69) . u32(10));
print "copied: $copied\n";
load(u8(6) . u8(1) . u8(3) . u32(3) . u8(20) . u32(0xffffffff) . u32(0xfffffffb) . u8(16) . u32(0x10001)
   . u8(67) . "main::neg\0" . u8(69) . u32(3));
print "neg: $neg\n";
load(u8(5) . u8(1) . u8(3) . u32(2) . u8(1) . u32(2) . u8(14) . u32(1));
--- stdout
ok 1
ok 1
ok 1
ok 1
ok 1
copied: abc
ok 1
neg: -5
Malformed bytecode stream: an immortal value cannot be changed at prog.tn line 8.

=== malformed streams die with their message
--- code
use B;
sub u8 { chr($_[0]) }
sub u16 { chr(($_[0] >> 8) & 255) . chr($_[0] & 255) }
sub u32 { my $n = shift; join '', map { chr(int($n / 2 ** $_) % 256) } 24, 16, 8, 0 }
sub load {
  open(OUT, ">s.bc") || die; binmode OUT; print OUT $_[0]; close OUT;
  open(IN, "<s.bc") || die;
  my $r = eval { B::byteload_fh(\*IN) };
  close IN;
  print defined $r ? "ok $r\n" : $@;
}
load(u8(119));
load(u8(255));
load(u8(1) . u32(999));
load(u8(9) . u32(1000) . "abc");
load(u8(19) . "\0\1");
load(u8(6) . u8(4) . u8(3) . u32(1) . u8(2) . u32(1));
load(u8(6) . u8(16));
load(u8(67) . ("x" x 300) . "\0");
load(u8(67) . "main::unended");
load(u8(7) . u8(12));
load(u8(7) . u8(0) . u8(86) . u16(348));
load(u8(88) . u8(1));
load(u8(6) . u8(1) . u8(16) . u32(4));
load(u8(6) . u8(1) . u8(18));
load(u8(7) . u8(0) . u8(84) . "pp_null\0");
load(u8(6) . u8(4) . u8(16) . u32(0x40004));
load(u8(6) . u8(3) . u8(16) . u32(0x80003) . u8(0));
load(u8(9) . u32(3) . "ab\0" . u8(11) . u32(3));
load(u8(6) . u8(10) . u8(55) . u32(5));
load(u8(3) . u32(0x7fffffff));
print "still running\n";
--- stdout
Illegal bytecode instruction 119
Illegal bytecode instruction 255
Malformed bytecode stream: object table index out of range (999) at prog.tn line 8.
Malformed bytecode stream: string count larger than the data left at prog.tn line 8.
Malformed bytecode stream: truncated operand at prog.tn line 8.
Malformed bytecode stream: object table entry is not an op (1) at prog.tn line 8.
Malformed bytecode stream: value kind out of range (16) at prog.tn line 8.
Malformed bytecode stream: string operand longer than 255 bytes at prog.tn line 8.
Malformed bytecode stream: truncated string operand at prog.tn line 8.
Malformed bytecode stream: op record kind out of range (12) at prog.tn line 8.
Malformed bytecode stream: op type out of range (348) at prog.tn line 8.
Malformed bytecode stream: no current op (create or select one first) at prog.tn line 8.
Malformed bytecode stream: flags give a value a kind its body does not have (4) at prog.tn line 8.
Assertion failed: file "byterun", line 166 at prog.tn line 8.
op_ppaddr not yet implemented at prog.tn line 8.
Malformed bytecode stream: a value is flagged as a string without a string buffer at prog.tn line 8.
Malformed bytecode stream: a value is flagged as a reference without a live referent at prog.tn line 8.
Malformed bytecode stream: string length beyond its buffer (3) at prog.tn line 8.
Malformed bytecode stream: array fill beyond its storage (5) at prog.tn line 8.
Malformed bytecode stream: object table index too large (2147483647) at prog.tn line 8.
still running

=== streams from the fuzzer: links hold counts, counts only rise, fields get their kinds
--- code
use B;
sub u8 { chr($_[0]) }
sub u32 { my $n = shift; join '', map { chr(int($n / 2 ** $_) % 256) } 24, 16, 8, 0 }
sub load {
  open(OUT, ">s.bc") || die; binmode OUT; print OUT $_[0]; close OUT;
  open(IN, "<s.bc") || die;
  my $r = eval { B::byteload_fh(\*IN) };
  close IN;
  print defined $r ? "ok $r\n" : $@;
}
# a stash stored into itself; a value stored twice under one key in a hash
load(u8(68) . "Self\0" . u8(3) . u32(4) . u8(60) . u32(4) . u8(0));
load(u8(6) . u8(11) . u8(3) . u32(8) . u8(6) . u8(4) . u8(3) . u32(9) . u8(1) . u32(8)
   . u8(60) . u32(9) . u8(60) . u32(9) . u8(67) . "main::h\0" . u8(73) . u32(8) . u8(0));
print join(",", map { defined $_ ? "def" : "undef" } values %h), "\n";
# a count set below the value's uses keeps the value
load(u8(6) . u8(4) . u8(3) . u32(5) . u8(9) . u32(3) . "hi\0" . u8(18) . u8(16) . u32(0x40004)
   . u8(67) . "main::kept\0" . u8(69) . u32(5) . u8(1) . u32(5) . u8(14) . u32(0) . u8(0));
$kept = "new"; print "kept: $kept\n";
load(u8(1) . u32(5) . u8(15) . u32(0x7fffffff) . u8(15) . u32(0x7fffffff));
load(u8(6) . u8(7) . u8(16) . u32(0x2007) . u8(0));
load(u8(6) . u8(4) . u8(3) . u32(6) . u8(67) . "main::f\0" . u8(74) . u32(6));
load(u8(6) . u8(10) . u8(3) . u32(7) . u8(118) . u32(7) . u8(0));
# a field set on an op record that does not have it (a label freed as an op)
load(u8(7) . u8(1) . u8(4) . u32(20) . u8(7) . u8(0) . u8(4) . u32(21) . u8(2) . u32(20) . u8(90) . u32(21)
   . u8(9) . u32(2) . "l\0" . u8(110));
# a string set after a reference: the reference is not freed as a buffer
load(u8(6) . u8(4) . u8(3) . u32(31) . u8(6) . u8(4) . u8(3) . u32(30) . u8(9) . u32(3) . "ab\0"
   . u8(18) . u8(17) . u32(31) . u8(18) . u8(0));
# an offset start taken from the integer slot would free inside a buffer
load(u8(6) . u8(5) . u8(16) . u32(0x200005) . u8(19) . u32(2) . u8(9) . u32(3) . "xt\0" . u8(18));
print "still running\n";
--- stdout
Malformed bytecode stream: a package stash holds only globs at prog.tn line 7.
ok 1
undef
ok 1
kept: new
Malformed bytecode stream: reference count too large at prog.tn line 7.
Malformed bytecode stream: a value is flagged as magical without a magic record at prog.tn line 7.
Malformed bytecode stream: a glob's sub must be a code value at prog.tn line 7.
Malformed bytecode stream: the pad has fewer slots than the current one at prog.tn line 7.
Malformed bytecode stream: the current op's record has no such field (110) at prog.tn line 7.
ok 1
Malformed bytecode stream: a value is flagged as an offset string at prog.tn line 7.
still running
