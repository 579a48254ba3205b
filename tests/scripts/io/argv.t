# The empty handle <> over @ARGV and standard input.

=== an empty @ARGV reads standard input and names it -
--- e
while (<>) { print "$ARGV:$_" }
--- stdin
x
y
--- stdout
-:x
-:y

=== two files in list context give the lines of both
--- file a
a1
a2
--- file b
b1
--- e
@l = <>; print scalar(@l), "\n", @l;
--- args
a
b
--- stdout
3
a1
a2
b1

=== $ARGV names the file being read
--- file a
1
--- file b
2
--- e
while (<>) { print "$ARGV=$_" }
--- args
a
b
--- stdout
a=1
b=2

=== after the end the next read starts over with standard input
--- file a
a1
a2
--- e
@a = <>; @b = <>; print scalar(@a), " ", scalar(@b), " ", $b[0];
--- args
a
--- stdin
s
--- stdout
2 1 s

=== a missing file is reported and skipped
--- file b
b1
--- e
while (<>) { print }
--- args
nosuch
b
--- stdout
b1
--- stderr
Can't open nosuch: No such file or directory

=== names from @ARGV are plain file names, never commands
--- e
while (<>) { print }
--- args
echo hi|
>made
--- stderr
Can't open echo hi|: No such file or directory
Can't open >made: No such file or directory

=== a name ending in a bar is read as a file
--- file x|
inside
--- e
print <>;
--- args
x|
--- stdout
inside

=== eof() at the end of one file moves on to the next
--- file a
a
--- file b
b
--- e
$x = <>; print eof() ? "E" : "N"; $y = <>; print $y; print eof() ? "E" : "N", "\n";
--- args
a
b
--- stdout
Nb
E

=== -n walks two files with $ARGV, $. going on and eof at each end
--- file a
a1
a2
--- file b
b1
--- switches
-n
--- e
print "$ARGV $. $_"; print "end of $ARGV\n" if eof
--- args
a
b
--- stdout
a 1 a1
a 2 a2
end of a
b 3 b1
end of b

=== -p prints every line after the edit, eof() only at the end of all
--- file a
x
--- file b
y
--- switches
-p
--- e
s/$/ $ARGV/; $_ .= "last\n" if eof()
--- args
a
b
--- stdout
x a
y b
last

=== closing ARGV at each eof starts $. again
--- file a
a1
a2
--- file b
b1
--- e
while (<>) { print "$. $_"; close ARGV if eof }
--- args
a
b
--- stdout
1 a1
2 a2
1 b1

=== a missing file between two others is reported and the walk goes on
--- file a
a
--- file c
c
--- switches
-n
--- e
print "$ARGV:$_"
--- args
a
nosuch
c
--- stdout
a:a
c:c
--- stderr
Can't open nosuch: No such file or directory
