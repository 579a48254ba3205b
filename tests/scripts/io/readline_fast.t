# Line input read straight from the stream's buffer: every $/ mode over
# files whose records cross the buffer's refills, with and without a final
# newline, and the things that share the handle with line reads.

=== every $/ mode over files of 4095, 4096, 4097 and 65537 bytes
--- code
# A file of size bytes made of lines len bytes long; the last one is cut.
sub fixture {
  my ($name, $size, $len, $edit) = @_;
  my ($s, $i) = ('', 0);
  while (length($s) < $size) { $s .= ('x' x ($len - 1 - length($i))) . $i . "\n"; $i++ }
  $s = substr($s, 0, $size);
  $s =~ s/0\n/0\n\n\n/g if $edit;
  open(O, ">$name") || die "open $name: $!";
  print O $s;
  close(O);
  $s;
}
# The records $/ = $sep gives, found with index.
sub records {
  my ($s, $sep) = @_;
  my ($p, @r) = (0);
  while ($p < length($s)) {
    my $at = index($s, $sep, $p);
    if ($at < 0) { push(@r, substr($s, $p)); last }
    push(@r, substr($s, $p, $at + length($sep) - $p));
    $p = $at + length($sep);
  }
  @r;
}
# The records of paragraph mode: runs of newlines fold into the record before.
sub paragraphs {
  my ($s) = @_;
  my ($p, @r) = (0);
  for (;;) {
    $p++ while $p < length($s) && substr($s, $p, 1) eq "\n";
    last if $p >= length($s);
    my $at = index($s, "\n\n", $p);
    if ($at < 0) { push(@r, substr($s, $p)); last }
    push(@r, substr($s, $p, $at + 2 - $p));
    $p = $at + 2;
  }
  @r;
}
sub fixed {
  my ($s, $n) = @_;
  my @r;
  for (my $p = 0; $p < length($s); $p += $n) { push(@r, substr($s, $p, $n)) }
  @r;
}
sub check {
  my ($label, $want, $name) = @_;
  open(F, $name) || die;
  my @list = <F>;
  close(F);
  open(F, $name) || die;
  my @scalar;
  while (defined($_ = <F>)) { push(@scalar, $_) }
  my $lines = $.;
  close(F);
  my $ok = join("\0", @list) eq join("\0", @$want) && join("\0", @scalar) eq join("\0", @$want) &&
           $lines == @$want;
  print "$label ", scalar(@$want), $ok ? " ok\n" : " differ\n";
}
for $size (4095, 4096, 4097, 65537) {
  my $s = fixture("f$size", $size, 100);
  my $p = fixture("p$size", $size, 100, 1);
  $/ = "\n";      check("$size newline", [records($s, "\n")], "f$size");
  $/ = "9\nx";    check("$size multi", [records($s, "9\nx")], "f$size");
  $/ = "";        check("$size paragraph", [paragraphs($p)], "p$size");
  $/ = undef;     check("$size whole", [$s], "f$size");
  $/ = \100;      check("$size fixed100", [fixed($s, 100)], "f$size");
  $/ = \4096;     check("$size fixed4096", [fixed($s, 4096)], "f$size");
}
--- stdout
4095 newline 41 ok
4095 multi 5 ok
4095 paragraph 5 ok
4095 whole 1 ok
4095 fixed100 41 ok
4095 fixed4096 1 ok
4096 newline 41 ok
4096 multi 5 ok
4096 paragraph 5 ok
4096 whole 1 ok
4096 fixed100 41 ok
4096 fixed4096 1 ok
4097 newline 41 ok
4097 multi 5 ok
4097 paragraph 5 ok
4097 whole 1 ok
4097 fixed100 41 ok
4097 fixed4096 2 ok
65537 newline 656 ok
65537 multi 66 ok
65537 paragraph 67 ok
65537 whole 1 ok
65537 fixed100 656 ok
65537 fixed4096 17 ok

=== a separator split across the buffer's refill, and its last byte alone
--- code
# "ab" ends at byte 4096 and at byte 8193: its halves lie on both sides of a refill.
$s = ('-' x 4094) . "ab" . ('-' x 4095) . "ab" . "b-a-" . "tail";
open(O, ">f") || die; print O $s; close(O);
$/ = "ab";
open(F, "f") || die;
while (<F>) { print length($_), " ", substr($_, -2), "\n" }
print "$.\n";
--- stdout
4096 ab
4097 ab
8 il
3

=== the last line without a newline, an empty file and a file of newlines
--- file nofinal noeol
one
two
--- file empty noeol
--- file newlines noeol esc
\n\n\n
--- e
for $f ("nofinal", "empty", "newlines") {
  open(F, $f) || die;
  @l = <F>;
  print "$f: ", scalar(@l), join("", map { "[" . length($_) . "]" } @l), "\n";
  close(F);
  $/ = "";
  open(F, $f) || die;
  @l = <F>;
  print "$f paragraphs: ", scalar(@l), "\n";
  close(F);
  $/ = "\n";
}
--- stdout
nofinal: 2[4][3]
nofinal paragraphs: 1
empty: 0
empty paragraphs: 0
newlines: 3[1][1][1]
newlines paragraphs: 0

=== NUL bytes and CRLF data stay in the records
--- file nul noeol esc
a\0b\n\0\n\r\nc\r\nd\0
--- e
open(F, "nul") || die;
while (<F>) { ($x = $_) =~ s/([\0\r\n])/sprintf("<%d>", ord($1))/ge; print "$x\n" }
close(F);
$/ = "\r\n";
open(F, "nul") || die;
@l = <F>;
print scalar(@l), " ", length($l[0]), "\n";
chomp(@l);
print join(",", map { length } @l), "\n";
--- stdout
a<0>b<10>
<0><10>
<13><10>
c<13><10>
d<0>
3 8
6,1,2

=== a line of a megabyte and paragraphs with many blank lines
--- code
open(O, ">big") || die;
print O "a" x 1000000, "\n", "b" x 5000, "\n\n\n\n\n", "c\n";
close(O);
open(F, "big") || die;
$x = <F>; print length($x), "\n";
$x = <F>; print length($x), "\n";
close(F);
$/ = "";
open(F, "big") || die;
@p = <F>;
print scalar(@p), " ", join(",", map { length } @p), "\n";
--- stdout
1000001
5001
2 1005003,2

=== getc, read, seek, tell and eof share the buffer with line reads
--- file d
abc
def
ghi
--- e
open(F, "d") || die;
$c = getc(F); $l = <F>; print "$c|$l";
print tell(F), "\n";
read(F, $b, 2); print "$b\n";
$l = <F>; print $l;
print tell(F), " ", (eof(F) ? "eof" : "more"), "\n";
seek(F, 0, 0); $l = <F>; print $l;
seek(F, 9, 0); $l = <F>; print $l;
print tell(F), " ", (eof(F) ? "eof" : "more"), "\n";
$l = <F>; print defined($l) ? "def\n" : "undef\n";
seek(F, -4, 2); $l = <F>; print $l;
--- stdout
a|bc
4
de
f
8 more
abc
hi
12 eof
undef
ghi

=== $. counts per handle, goes on over <> and starts again after close
--- file a
1
2
--- file b
3
--- e
open(F, "a") || die; <F>; <F>; print "$.\n"; close(F); print "[$.]\n";
open(F, "a") || die; <F>; print "$.\n";
@ARGV = ("a", "b");
while (<>) { print "$ARGV $.: $_"; print "eof\n" if eof; print "all\n" if eof() }
--- stdout
2
[0]
1
a 1: 1
a 2: 2
eof
b 3: 3
eof
all

=== rcatline appends across the buffer
--- code
open(O, ">f") || die; print O "x" x 5000, "\n", "y\n"; close(O);
open(F, "f") || die;
$s = "start:"; $s .= <F>; print length($s), "\n";
$s .= <F>; print substr($s, -3);
--- stdout
5007

y

=== standard input from a pipe, lines crossing the pipe's chunks
--- e
pipe(R, W) || die;
if (!fork) {
  close(R);
  for $i (1 .. 3000) { print W "line $i ", "z" x 100, "\n" }
  close(W);
  exit 0;
}
close(W);
open(STDIN, "<&R") || die;
$n = 0; $bytes = 0;
while (<STDIN>) { $n++; $bytes += length; $last = $_ }
print "$n $bytes ", substr($last, 0, 10), "\n";
wait;
--- stdout
3000 331893 line 3000 

=== a signal during a blocking line read runs its handler and the read goes on
--- e
pipe(R, W) || die;
if (!fork) { close(R); sleep 2; print W "late line\n"; close(W); exit 0 }
close(W);
$SIG{ALRM} = sub { print "alarm\n" };
alarm 1;
$l = <R>;
print $l;
wait;
--- stdout
alarm
late line
--- timeout 20

=== a directory read as a file gives no line
--- e
if (open(D, ".")) { $x = <D>; print defined($x) ? "line\n" : "no line\n" } else { print "no line\n" }
--- stdout
no line

=== a tied handle's READLINE serves scalar and list reads
--- e
package T;
sub TIEHANDLE { my $n = 0; bless \$n, shift }
sub READLINE { my $s = shift; return wantarray ? ("l1\n", "l2\n") : ($$s++ < 2 ? "s$$s\n" : undef) }
package main;
tie *FH, 'T';
while (defined($x = <FH>)) { print $x }
@l = <FH>; print @l;
--- stdout
s1
s2
l1
l2

=== lines read from a file are tainted under -T
--- switches
-T
--- file name
out.txt
--- e
open(N, "name") || die; $n = <N>; chomp($n);
eval { open(F, ">$n") }; print $@;
open(F, ">clean.txt") and print "clean\n";
--- stdout
Insecure dependency in open while running with -T switch at -e line 2, <N> line 1.
clean

=== -n, -p, -l, -a and -F: over two files
--- file a
x:1 one
y:2  two
--- file b
 z:3 three
--- switches
-lan
--- e
print "$.|$F[0]|$F[-1]|", scalar(@F)
--- args
a
b
--- stdout
1|x:1|one|2
2|y:2|two|2
3|z:3|three|2

=== -F: splits on colons
--- file a
x:1 one
y:2  two
--- switches
-F:
-an
--- e
print $F[1]
--- args
a
--- stdout
1 one
2  two

=== in-place editing over two files, then -p over the results
--- file a
one
two
--- file b
three
--- e
@ARGV = ("a", "b"); $^I = ".bak";
while (<>) { s/o/0/g; print }
undef $^I;
@ARGV = ("a", "b", "a.bak");
while (<>) { print "$.:$_" }
--- stdout
1:0ne
2:tw0
3:three
4:one
5:two

=== -p prints each line after the program ran
--- switches
-p
--- e
$_ = "$.:$_"
--- stdin
a
b
--- stdout
1:a
2:b
