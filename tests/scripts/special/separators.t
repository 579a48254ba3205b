# The output separators $, and $\ with print, and the number format $#.

=== $, goes between the items and $\ after them
--- e
$, = "-"; $\ = "!\n"; print "a", "b", "c"; print "d";
--- stdout
a-b-c!
d!

=== the separators read back as assigned
--- e
$, = ":"; $\ = ";"; print "[$,][$\\]\n";
--- stdout noeol
[:][;]
;

=== $\ set to undef prints nothing after each print
--- e
$\ = "X"; print "a"; $\ = undef; print "b"; print "c\n"; print defined($\) ? "def\n" : "undef\n";
--- stdout
aXbc
undef

=== $\ and $, keep embedded NUL bytes
--- e
$\ = "<\0>"; $, = "\0"; print "a", "b"; $\ = ""; print "\n"; print length($,), "\n";
--- stdout esc noeol
a\0b<\0>\n1\0\n

=== $, set to undef joins with nothing
--- e
$, = undef; print "a", "b", "\n";
--- stdout
ab

=== $# formats printed numbers
--- e
$# = "%.2f"; print 3.14159; print "\n"; print "$#\n";
--- stdout
3.14
%.2f
