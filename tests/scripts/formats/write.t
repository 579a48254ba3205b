# write: formats run for a handle, the top of page, paging and the
# handle variables $~ $^ $= $- $%.

=== write fills the handle's format and prints it
--- code
format STDOUT =
@<<<<< @>>>>
$name, $n
.
$name = "apple"; $n = 3; write;
$name = "kiwi"; $n = 12; $r = write;
print "$r $-\n";
--- stdout
apple      3
kiwi      12
1 99999998

=== a top format starts every page, with a form feed between pages
--- code
format STDOUT_TOP =
Page @<
$%
----
.
format STDOUT =
@<<
$_
.
$= = 5;
for (qw(a b c d e f g)) { write }
print "[$% $-]\n";
--- stdout esc
Page 1\n----\na\nb\nc\n\fPage 2\n----\nd\ne\nf\n\fPage 3\n----\ng\n[3 2]

=== a record longer than the page fills it and goes on after the next top
--- code
format STDOUT_TOP =
== @<
$%
.
format STDOUT =
@*
$text
.
$= = 4; $text = "1\n2\n3\n4\n5"; write;
print "[$% $-]\n";
--- stdout esc
== 1\n1\n2\n3\n\f== 2\n4\n5\n[2 1]

=== a glob named top serves as the top format
--- code
format top =
TOP
.
format STDOUT =
@<
$_
.
for (1, 2) { write }
print $^, "\n";
--- stdout
TOP
1
2
top

=== a record that does not fit on a fresh page warns with -w
--- switches
-w
--- code
format STDOUT_TOP =
T
.
format STDOUT =
@*
$text
.
$= = 1; $text = "a\nb"; write;
--- stdout
T
a
b
--- stderr
page overflow at prog.tn line 8.

=== $~ and $^ pick the formats of a named handle
--- code
open(OUT, ">out.txt") || die;
format REPORT =
item: @<<<
$v
.
format REPORT_HEAD =
HEAD
.
$old = select(OUT); $~ = "REPORT"; $^ = "REPORT_HEAD"; select($old);
$v = "x"; write(OUT); $v = "y"; write OUT;
close(OUT); open(IN, "out.txt") || die; print <IN>;
print "$~ ", $^, "\n";
--- stdout
HEAD
item: x
item: y
STDOUT STDOUT_TOP

=== select and $~ choose the format for the default handle
--- code
format OTHER =
other @<
$v
.
$~ = "OTHER"; $v = 1; write;
--- stdout
other 1

=== multi-line chopping fields continue on repeated lines
--- code
format STDOUT =
Name: @<<<<<<< Note: ^<<<<<<<<<
$name, $note
~~                   ^<<<<<<<<<
$note
.
$name = "joe"; $note = "one two three four five six"; write;
--- stdout
Name: joe      Note: one two
                     three four
                     five six

=== a format sees the lexicals around it
--- code
my $v = "lex";
format STDOUT =
@<<< @##.#
$v, 2.25 * 2
.
write;
--- stdout
lex    4.5

=== a format that prints nothing makes write false
--- code
format STDOUT =
~ @<<
$v
.
$v = ""; $r = write; print defined($r) ? "[$r]\n" : "undef\n";
--- stdout
[]

=== write on a handle opened for input warns and is false
--- switches
-w
--- file in.txt
x
--- code
open(IN, "<in.txt") || die;
format IN =
text
.
$r = write(IN); print "[$r]\n";
--- stdout
[]
--- stderr
Filehandle only opened for input at prog.tn line 5.

=== write on a closed handle warns and is false
--- switches
-w
--- code
format OUT =
text
.
open(OUT, ">o") || die; close(OUT);
$r = write(OUT); print "[$r]\n";
--- stdout
[]
--- stderr
Write on closed filehandle at prog.tn line 5.

=== a missing format is an error
--- e
eval { write }; print $@;
--- stdout
Undefined format "main::STDOUT" called at -e line 1.

=== a missing top format is an error
--- code
format STDOUT =
x
.
$^ = "NOPE"; eval { write }; print $@;
formline("after\n"); print $^A =~ /after\n$/ ? "body\n" : "top\n";
--- stdout
Undefined top format "main::NOPE" called at prog.tn line 3.
body

=== a die inside a format selects the old handle again
--- code
format OUT =
@<<
die("boom\n")
.
open(OUT, ">o") || die;
eval { write(OUT) }; print "error: $@";
print select() eq "main::STDOUT" ? "selected: ok\n" : "selected: bad\n";
--- stdout
error: boom
selected: ok

=== $= sets the page length of the selected handle; close starts a full page
--- code
format F_TOP =
top @<
$%
.
format F =
@<
$_
.
open(F, ">f") || die;
select(F); $= = 2; select(STDOUT);
for (1 .. 3) { write(F) }
close(F);
open(F, ">>f") || die; $_ = 4; write(F); close(F);
select(F); $p = $%; select(STDOUT);
open(IN, "f") || die; print <IN>, "[$p]\n";
--- stdout esc
top 1\n1\n\ftop 2\n2\n\ftop 3\n3\n4\n[0]

=== a format without its end line is reported once
--- code
format STDOUT =
abc
--- stderr
Format not terminated at prog.tn line 2, at end of line
Execution of prog.tn aborted due to compilation errors.
--- status 255

=== a format in an eval text without its end line is reported once
--- e
eval "format X =\nabc\n"; print $@ =~ /^Format not terminated/ ? "once\n" : "none\n"; @n = $@ =~ /not terminated/g; print scalar(@n), "\n";
--- stdout
once
1

=== a repeat line in the middle of a format starts a new picture call
--- code
format STDOUT =
head @<<
$h
^<<<~~
$t
tail @<<
$h
.
$h = "h"; $t = "aaaa bbbb"; write;
--- stdout
head h
aaaa
bbbb
tail h

=== comment lines and bracketed argument lines in a format
--- code
format STDOUT =
# not printed
@<<< @<<<
{
  $a,
  $b
}
.
($a, $b) = ("x", "y"); write;
--- stdout
x    y

=== a write inside a format's arguments goes to its own handle
--- code
open(O, ">o.txt") || die;
format O =
inner @<<
$z
.
format STDOUT =
@<< @<<
$y, do { $z = "in"; write(O); "ok" }
.
$y = 7; write; close(O);
open(I, "o.txt") || die; print <I>;
--- stdout
7   ok
inner in

=== $^L is written between pages and $- = 0 starts a new page
--- code
format STDOUT_TOP =
top
.
format STDOUT =
@<
$_
.
$^L = "<FF>\n";
$_ = 1; write; $- = 0; $_ = 2; write;
--- stdout
top
1
<FF>
top
2

=== the format trace letter shows each picture code and the page count
--- switches
-Df
--- code
format STDOUT =
@<
$_
.
$_ = 1; write;
--- stdout
1
--- stderr esc

EXECUTING...

LINEMARK\x20\x20\x20\x20\x20\x20\x20\x20
FETCH           2
CHECKNL\x20\x20\x20\x20\x20\x20\x20\x20\x20
ITEM\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20
NEWLINE\x20\x20\x20\x20\x20\x20\x20\x20\x20
END\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20
left=0, todo=1

=== a record counted longer than its line ends is written, not paged forever
--- switches
-w
--- code
format STDOUT_TOP =
T
.
format STDOUT =
@<
do { formline("x"); formline("y"); formline("z"); "a" }
.
$= = 3; write; print "done\n";
--- stdout
T
xyza
done
--- stderr
page overflow at prog.tn line 8.

=== a format whose lines start while tokens are still queued after a syntax error
--- e
eval "return;\n\$? =format = wa\x90\x8b\xc4\xdf\x8f\xd1\x8b\x92t \"\$r \$?\\nsetgrent\";";
print $@;
print "survived\n";
--- stdout
Unrecognized character \220 at (eval 1) line 2.
survived

=== a compile that dies inside a format leaves no format state to later compiles
--- e
eval "format F1 =\n\@<<\nlocal \$\$x\n.\n1"; print $@;
my $x = "a";
eval '$x =~ s/a/1+1/e; 1' or print $@;
eval "format F2 =\n\@<<\n\"abc\n.\n1"; print $@;
my $r = eval '{ a => 1 }' or print $@;
print "$x ", ref $r, "\n";
--- stdout
Can't localize through a reference at (eval 1) line 4.
Can't find string terminator '"' anywhere before EOF at (eval 3) line 3.
2 HASH

=== a compile run from a format's argument line keeps the format's state
--- code
format STDOUT =
@<<< @<<<
{ BEGIN { $h = eval '{ a => 1 }' } ref $h }, "x"
.
write;
--- stdout
HASH x
