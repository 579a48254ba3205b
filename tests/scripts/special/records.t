# The input record separator $/ and the line counter $. with <FH>.

=== $/ undefined reads the whole input at once
--- e
$/ = undef; $x = <STDIN>; print length($x), "\n"; print defined(<STDIN>) ? "more\n" : "end\n";
--- stdin
a
b

c
--- stdout
7
end

=== $/ empty reads paragraphs
--- e
$/ = ""; while (<STDIN>) { print "[$_]" } print "\n";
--- stdin
a
b



c
--- stdout
[a
b

][c
]

=== $/ a reference to a number reads records of that many bytes
--- e
$/ = \3; while (<STDIN>) { print "<$_>" } print "\n";
--- stdin noeol
abcdefgh
--- stdout
<abc><def><gh>

=== $/ a multi-byte separator
--- e
$/ = "--"; @r = <STDIN>; print scalar(@r), ":", join("|", @r), "\n";
--- stdin noeol
a--b--c
--- stdout
3:a--|b--|c

=== $/ localized in a block comes back afterwards
--- e
{ local $/; $x = <STDIN>; print length($x), "\n" } print defined($/) ? "restored\n" : "lost\n";
--- stdin
ab
cd
--- stdout
6
restored

=== $. counts the lines read from the last handle
--- e
while (<STDIN>) { print "$.:$_" } print "end $.\n";
--- stdin
x
y
z
--- stdout
1:x
2:y
3:z
end 3

=== $. assigned changes the handle's count
--- e
$l = <STDIN>; $. = 10; $l = <STDIN>; print "$.\n";
--- stdin
x
y
--- stdout
11
