# If blocks on their inline enter and leave: local and my inside them, last,
# next and redo out of them inside loops, die caught outside, caller, block
# values in each context, and the same programs under -Du (no trace of its
# own here), which takes the general path; -Dl traces of the scopes.

=== local in if blocks inside loops and subs comes back at the block's end, nested and beside the loop's own scopes
--- code
$g = "g0";
@a = (1, 2);
%h = (k => "v0");
my @out;
for my $i (1 .. 3) {
  if ($i != 2) {
    local $g = "g$i";
    local @a = ($i);
    local $h{k} = "v$i";
    if ($i == 3) { local $g = "inner"; push @out, $g; }
    push @out, "$g/@a/$h{k}";
  }
  push @out, "$g/@a/$h{k}";
}
sub show { "$g" }
if (1) { local $g = "called"; push @out, show(); }
push @out, show();
print "@out\n";
--- stdout
g1/1/v1 g0/1 2/v0 g0/1 2/v0 inner g3/3/v3 g0/1 2/v0 called g0

=== local in if blocks inside loops and subs comes back at the block's end, nested and beside the loop's own scopes (general path, -Du)
--- switches
-Du
--- code
$g = "g0";
@a = (1, 2);
%h = (k => "v0");
my @out;
for my $i (1 .. 3) {
  if ($i != 2) {
    local $g = "g$i";
    local @a = ($i);
    local $h{k} = "v$i";
    if ($i == 3) { local $g = "inner"; push @out, $g; }
    push @out, "$g/@a/$h{k}";
  }
  push @out, "$g/@a/$h{k}";
}
sub show { "$g" }
if (1) { local $g = "called"; push @out, show(); }
push @out, show();
print "@out\n";
--- stdout
g1/1/v1 g0/1 2/v0 g0/1 2/v0 inner g3/3/v3 g0/1 2/v0 called g0
--- stderr

EXECUTING...

--- status 0

=== my variables of an if block are fresh each entry for closures and cleared between entries
--- code
my @subs;
my @out;
for my $i (1 .. 3) {
  if ($i) {
    my $x = $i * 10;
    my @l = ($i) x $i;
    push @subs, sub { $x++ . ":" . scalar(@l) };
  }
}
push @out, map { $_->() } @subs;
push @out, $subs[0]->();
my $n = 0;
while ($n < 3) {
  $n++;
  if ($n % 2) { my $y; push @out, defined $y ? "def" : "undef"; $y = $n; }
}
print "@out\n";
--- stdout
10:1 20:2 30:3 11:1 undef undef

=== my variables of an if block are fresh each entry for closures and cleared between entries (general path, -Du)
--- switches
-Du
--- code
my @subs;
my @out;
for my $i (1 .. 3) {
  if ($i) {
    my $x = $i * 10;
    my @l = ($i) x $i;
    push @subs, sub { $x++ . ":" . scalar(@l) };
  }
}
push @out, map { $_->() } @subs;
push @out, $subs[0]->();
my $n = 0;
while ($n < 3) {
  $n++;
  if ($n % 2) { my $y; push @out, defined $y ? "def" : "undef"; $y = $n; }
}
print "@out\n";
--- stdout
10:1 20:2 30:3 11:1 undef undef
--- stderr

EXECUTING...

--- status 0

=== last, next and redo out of if blocks inside foreach and while loops, labelled and not, nested
--- code
my $table = [["a", 0.3], ["c", 0.5], ["g", 0.8], ["t", 1.0]];
my $buf = "";
for my $r (0.1, 0.4, 0.7, 0.95, 2) {
  for my $pair (@$table) { if ($r < $pair->[1]) { $buf .= $pair->[0]; last; } }
}
my @out = ($buf);
my $i = 0;
while ($i < 6) {
  $i++;
  if ($i == 2) { next }
  if ($i == 5) { if (1) { last } }
  push @out, $i;
}
my $k = 0;
OUTER: for my $a (1 .. 3) {
  for my $b (1 .. 3) {
    if ($b == 2) { if ($a == 2) { next OUTER } }
    if ($a == 3) { { last OUTER } }
    push @out, "$a$b";
  }
}
my $r = 0;
for my $v (1, 2) { if ($v == 2 && $r++ < 1) { push @out, "redo"; redo } push @out, "v$v" }
unless ($i == 0) { push @out, "unless" } else { push @out, "never" }
print "@out\n";
--- stdout
acgt 1 3 4 11 12 13 21 v1 redo v2 unless

=== last, next and redo out of if blocks inside foreach and while loops, labelled and not, nested (general path, -Du)
--- switches
-Du
--- code
my $table = [["a", 0.3], ["c", 0.5], ["g", 0.8], ["t", 1.0]];
my $buf = "";
for my $r (0.1, 0.4, 0.7, 0.95, 2) {
  for my $pair (@$table) { if ($r < $pair->[1]) { $buf .= $pair->[0]; last; } }
}
my @out = ($buf);
my $i = 0;
while ($i < 6) {
  $i++;
  if ($i == 2) { next }
  if ($i == 5) { if (1) { last } }
  push @out, $i;
}
my $k = 0;
OUTER: for my $a (1 .. 3) {
  for my $b (1 .. 3) {
    if ($b == 2) { if ($a == 2) { next OUTER } }
    if ($a == 3) { { last OUTER } }
    push @out, "$a$b";
  }
}
my $r = 0;
for my $v (1, 2) { if ($v == 2 && $r++ < 1) { push @out, "redo"; redo } push @out, "v$v" }
unless ($i == 0) { push @out, "unless" } else { push @out, "never" }
print "@out\n";
--- stdout
acgt 1 3 4 11 12 13 21 v1 redo v2 unless
--- stderr

EXECUTING...

--- status 0

=== die out of an if block caught outside, caller inside one, block values in list, scalar and do context, blocks in map and grep
--- code
$g = "g0";
my @out;
my $ok = eval {
  for my $i (1 .. 3) {
    if ($i == 2) { local $g = "in"; my $t = "x" . $i; die "died at $i with $g\n"; }
  }
  1;
};
push @out, defined $ok ? "ok" : "caught", $@, $g;
sub where { my @c = caller(0); "$c[3]:$c[2]" }
sub f { if ($_[0]) { my $w = where(); return "f:$w" } "none" }
push @out, f(1), f(0);
sub g { if ($_[0]) { "a", "b" } else { "c" } }
my @l = g(1); my $s = g(1); my @m = g(0);
push @out, "@l", $s, "@m";
push @out, map { if ($_ > 1) { $_ . "x" } else { "y" } } 1 .. 3;
push @out, join ",", grep { if ($_ % 2) { 1 } else { 0 } } 1 .. 5;
my $c = do { if (1) { "do" . "ne" } };
push @out, $c;
"abc" =~ /(b)/;
if ("xyz" =~ /(y)/) { push @out, $1 }
push @out, $1;
print join("|", @out), "\n";
--- stdout
caught|died at 2 with in
|g0|f:main::where:11|none|a b|b|c|y|2x|3x|1,3,5|done|y|y

=== die out of an if block caught outside, caller inside one, block values in list, scalar and do context, blocks in map and grep (general path, -Du)
--- switches
-Du
--- code
$g = "g0";
my @out;
my $ok = eval {
  for my $i (1 .. 3) {
    if ($i == 2) { local $g = "in"; my $t = "x" . $i; die "died at $i with $g\n"; }
  }
  1;
};
push @out, defined $ok ? "ok" : "caught", $@, $g;
sub where { my @c = caller(0); "$c[3]:$c[2]" }
sub f { if ($_[0]) { my $w = where(); return "f:$w" } "none" }
push @out, f(1), f(0);
sub g { if ($_[0]) { "a", "b" } else { "c" } }
my @l = g(1); my $s = g(1); my @m = g(0);
push @out, "@l", $s, "@m";
push @out, map { if ($_ > 1) { $_ . "x" } else { "y" } } 1 .. 3;
push @out, join ",", grep { if ($_ % 2) { 1 } else { 0 } } 1 .. 5;
my $c = do { if (1) { "do" . "ne" } };
push @out, $c;
"abc" =~ /(b)/;
if ("xyz" =~ /(y)/) { push @out, $1 }
push @out, $1;
print join("|", @out), "\n";
--- stdout
caught|died at 2 with in
|g0|f:main::where:11|none|a b|b|c|y|2x|3x|1,3,5|done|y|y
--- stderr

EXECUTING...

--- status 0

=== captures set inside an if block go back at its end, local \$_ in a block inside map
--- code
my @out;
"abc" =~ /(b)/;
for my $s ("q1", "q2") { if ($s) { $s =~ /(\d)/; push @out, $1; } push @out, $1; }
if (1) { "zz" =~ /(z)/ } push @out, $1;
my $tmp = join ",", map { my $v = $_; if ($v) { local $_ = "L$v"; $_ } } 1, 2;
push @out, $tmp;
print "@out\n";
--- stdout
1 b 2 b b L1,L2

=== captures set inside an if block go back at its end, local \$_ in a block inside map (general path, -Du)
--- switches
-Du
--- code
my @out;
"abc" =~ /(b)/;
for my $s ("q1", "q2") { if ($s) { $s =~ /(\d)/; push @out, $1; } push @out, $1; }
if (1) { "zz" =~ /(z)/ } push @out, $1;
my $tmp = join ",", map { my $v = $_; if ($v) { local $_ = "L$v"; $_ } } 1, 2;
push @out, $tmp;
print "@out\n";
--- stdout
1 b 2 b b L1,L2
--- stderr

EXECUTING...

--- status 0

=== if blocks left by next, last and die trace the same scopes and blocks under -Dl
--- switches
-Dl
--- code
$g = 1;
for my $i (1, 2) { if ($i == 1) { local $g = 2; my $m = $i; next } if ($i == 2) { last } }
eval { if (1) { local $g = 3; die "x\n" } };
print "$g $@";
--- stdout
1 x
--- stderr re
(prog.tn:3)	ENTER scope 2 at toke:{{\d+}}
(prog.tn:3)	LEAVE scope 2 at toke:{{\d+}}
(prog.tn:4)	ENTER scope 2 at toke:{{\d+}}
(prog.tn:4)	LEAVE scope 2 at toke:{{\d+}}
(prog.tn:4)	ENTER scope 2 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 3 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 4 at peep:{{\d+}}
(prog.tn:2)	ENTER scope 5 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 5 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 4 at peep:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at peep:{{\d+}}
(prog.tn:4)	LEAVE scope 2 at peep:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
(prog.tn:0)	ENTER scope 1 at tarn:{{\d+}}

EXECUTING...

(prog.tn:0)	ENTER scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	Entering block 0, type BLOCK
(prog.tn:2)	ENTER scope 3 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	ENTER scope 4 at pp_loop.cpp:{{\d+}}
(prog.tn:2)	Entering block 1, type LOOP
(prog.tn:2)	ENTER scope 5 at pp_block.cpp:{{\d+}}
(prog.tn:2)	Entering block 2, type BLOCK
(prog.tn:2)	(Found loop #1)
(prog.tn:2)	Unwinding block 2, type BLOCK
(prog.tn:2)	ENTER scope 5 at pp_block.cpp:{{\d+}}
(prog.tn:2)	Entering block 2, type BLOCK
(prog.tn:2)	(Found loop #1)
(prog.tn:2)	Unwinding block 2, type BLOCK
(prog.tn:2)	Leaving block 1, type LOOP
(prog.tn:2)	LEAVE scope 4 at pp_loop_control.cpp:{{\d+}}
(prog.tn:2)	LEAVE scope 3 at pp_loop_control.cpp:{{\d+}}
(prog.tn:3)	ENTER scope 3 at pp_eval.cpp:{{\d+}}
(prog.tn:3)	Entering block 1, type EVAL
(prog.tn:3)	ENTER scope 4 at pp_block.cpp:{{\d+}}
(prog.tn:3)	Entering block 2, type BLOCK
(prog.tn:3)	(Found eval #1)
(prog.tn:3)	Unwinding block 2, type BLOCK
(prog.tn:3)	Leaving block 1, type EVAL
(prog.tn:3)	LEAVE scope 3 at die.cpp:{{\d+}}
(prog.tn:0)	Leaving block 0, type BLOCK
(prog.tn:0)	LEAVE scope 2 at pp_block.cpp:{{\d+}}
(prog.tn:0)	LEAVE scope 1 at tarn:{{\d+}}
