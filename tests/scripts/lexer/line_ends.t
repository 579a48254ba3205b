# Line ends after words the tokenizer looks past: the look-ahead reads the
# next line into the buffer, and lexing must go on with that line instead of
# losing it.  The end of the program after such a word must still close the
# last statement.

=== a bareword closing a block keeps the lines after the block
--- code
if (1) {
  close F
}
print "after\n";
--- stdout
after

=== a bareword before a semicolon on the next line
--- code
$x = foo
; print "[$x]\n";
--- stdout
[foo]

=== a print handle at the end of an -e line
--- e
print STDOUT
"hi\n";
--- stdout
hi

=== print STDERR at a line end keeps the next line as its argument
--- e
print STDERR
"to stderr\n"; print "after\n";
--- stdout
after
--- stderr
to stderr

=== a hash key before a fat comma on the next line
--- e
%h = (k
=> 1); print keys %h, "\n";
--- stdout
k

=== words of a list across lines
--- code
@a = (a,
 b
); print "@a\n";
--- stdout
a b

=== eval before a block on the next lines
--- code
eval
{
  die "caught\n";
};
print "err: $@";
--- stdout
err: caught

=== eval at a line end as a value
--- code
$x = eval
  { 6 };
print "[$x]\n";
--- stdout
[6]

=== my before the list on the next line, with and without a comment
--- code
my
  ($a, $b) = (1, 2);
print "$a $b\n";
my # a comment
  ($c, $d) = (3, 4);
print "$c $d\n";
--- stdout
1 2
3 4

=== foreach my before the variable on the next line
--- code
foreach my
  $i (1..3) { print $i }
print "\n";
--- stdout
123

=== a NUL in an eval text ends the code there
--- e
print eval "1+1\0+5"; print "|$@|\n";
--- stdout
2||

=== a line break after every kind of word, and word forms at the end of the program
# Every kind of word the tokenizer looks past, with the break after it
# written as a newline, as a comment and a newline, and as blank lines, in a
# program file and in an -e program.  Each row prints its output once; a
# variant whose output differs is listed under it.
--- timeout 240
--- code
sub run {
    my ($text, $how) = @_;
    open(P, ">prog.tl") || die "prog.tl: $!";
    print P $text;
    close(P);
    my $cmd = "$^X prog.tl";
    if ($how eq "-e") {
        my $q = $text;
        $q =~ s/'/'\\''/g;
        $cmd = "$^X -e '$q'";
    }
    open(R, "$cmd 2>&1 |") || die "$cmd: $!";
    my $out = join("", <R>);
    close(R);
    $out .= "[status " . ($? >> 8) . "]\n" if $?;
    return $out;
}
open(I, ">inc.tl") || die "inc.tl: $!";
print I "print qq(included\\n); 1;\n";
close(I);
@rows = (
  ["bareword", q{print "[", foo<BR>, "]\n";}],
  ["bareword in a block", q{if (1) {<BR>close F<BR>}<BR>print "after\n";}],
  ["print handle", q{print STDOUT<BR>"handle\n";}],
  ["printf handle", q{printf STDOUT<BR>"%s\n", "printf";}],
  ["print block", q{print<BR>{STDOUT}<BR>"block\n";}],
  ["class name", q{package P; sub new { bless {}, $_[0] } sub hi { print "hi ", ref $_[0], "\n" }
package main; $o = new<BR>P<BR>; $o->hi; P<BR>->new->hi;}],
  ["sub name", q{sub f { print "f(@_)\n" } f<BR>(1, 2); f<BR>3;}],
  ["hash key", q{%h = (k<BR>=> 1); print keys %h, "\n";}],
  ["list words", q{@a = (a,<BR>b<BR>); print "@a\n";}],
  ["my", q{my<BR>($a, $b) = (1, 2); print "$a $b\n";}],
  ["local", q{$v = "global"; sub show { print "$v\n" } sub t { local<BR>$v = "local"; show() } t(); show();}],
  ["foreach my", q{foreach my<BR>$i (1..3) { print $i } for<BR>my $j (4, 5) { print $j } print "\n";}],
  ["eval block", q{eval<BR>{<BR>die "caught\n";<BR>};<BR>print "err: $@";}],
  ["eval value", q{$x = eval<BR>{ 6 }; $y = eval<BR>"7"; print "[$x$y]\n";}],
  ["do", q{$x = do<BR>{ 5 }; print "$x\n"; do<BR>"inc.tl";}],
  ["sub", q{sub<BR>g<BR>{ "named\n" } print g(); $c = sub<BR>{ "anon\n" }; print &$c;}],
  ["prototype", q{sub h<BR>($) { "proto $_[0]\n" } print h<BR>4;}],
  ["package", q{package<BR>Q; sub w { "in " . __PACKAGE__ . "\n" } package main; print Q::w();}],
  ["sort", q{print sort<BR>{ $b <=> $a } 3, 1, 2; sub byn { $a <=> $b } print sort byn<BR>3, 1, 2; print "\n";}],
  ["system and exec blocks", q{$| = 1; system<BR>{ "/bin/echo" } "echo", "system"; exec<BR>{ "/bin/echo" } "echo", "exec";}],
  ["require and use", q{use<BR>strict; require<BR>integer; use integer<BR>; print 7 / 2, "\n";}],
  ["here-document", q{print STDOUT<BR><<EOT;
here
EOT
print "after\n";}],
  ["format", q{format STDOUT<BR>=
@<<<<
$v
.
print "after the format\n";}],
  ["interpolated code", q{print "<@{[ lc<BR>FOO ]}>\n";}],
);
@breaks = ("\n", " # note\n", "\n\n  \n");
for $row (@rows) {
    ($name, $prog) = @$row;
    $first = undef;
    for $how ("file", "-e") {
        for $i (0 .. $#breaks) {
            $text = $prog;
            $text =~ s/<BR>/$breaks[$i]/g;
            $out = run($text, $how);
            if (!defined $first) {
                $first = $out;
                print "$name: $out";
            } elsif ($out ne $first) {
                print "  differs ($how, break $i): $out";
            }
        }
    }
}
# The last statement is a word form, followed by the end of the program:
# directly, after a newline, a comment, blank lines, or before __END__.
@forms = ('close F', 'close STDIN', 'print lc FOO', 'print STDOUT', 'print "x" if FOO',
          '$x = -FOO', 'sub f { print "f" } f', 'sub k ($) { print "k", @_ } k 1', 'my $y', 'print STDERR',
          'require strict', '@s = sort FOO');
@ends = ("", "\n", " # note", " # note\n", "\n\n\n", "\n__END__\nrest\n");
for $form (@forms) {
    $first = undef;
    for $how ("file", "-e") {
        for $i (0 .. $#ends) {
            $out = run("print '<';\n$form$ends[$i]", $how);
            if (!defined $first) {
                $first = $out;
                print "$form: $out\n";
            } elsif ($out ne $first) {
                print "  differs ($how, end $i): $out\n";
            }
        }
    }
}
--- stdout
bareword: [foo]
bareword in a block: after
print handle: handle
printf handle: printf
print block: block
class name: hi P
hi P
sub name: f(1 2)
f(3)
hash key: k
list words: a b
my: 1 2
local: local
global
foreach my: 12345
eval block: err: caught
eval value: [67]
do: 5
included
sub: named
anon
prototype: proto 4
package: in Q
sort: 321123
system and exec blocks: system
exec
require and use: 3
here-document: here
after
format: after the format
interpolated code: <foo>
close F: <
close STDIN: <
print lc FOO: <foo
print STDOUT: <
print "x" if FOO: <x
$x = -FOO: <
sub f { print "f" } f: <f
sub k ($) { print "k", @_ } k 1: <k1
my $y: <
print STDERR: <
require strict: <
@s = sort FOO: <

=== a parse error in a multi-line string's code leaves the outer line's end intact
# The code inside the string closes a block opened before the string; the
# string's own end must not outlive it, or the next string is copied from
# past the end of the line.
--- code
open(P, ">bad.tl") || die "bad.tl: $!";
print P '{ $x = "', "a" x 3000, "\n", '$y[ 1 + } ]', "\n", '"; $z = "', "\n", 'q"; }', "\n";
close(P);
$out = `$^X bad.tl 2>&1`;
print $out, "status ", $? >> 8, "\n";
--- stdout
syntax error at bad.tl line 1, near "+ }"
syntax error at bad.tl line 4, near "; }"
  (Might be a runaway multi-line "" string starting on line 3)
Execution of bad.tl aborted due to compilation errors.
status 255
