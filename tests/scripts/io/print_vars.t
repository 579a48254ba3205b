# print with the output field and record separators and the number format.

=== field and record separators
--- e
$, = ","; $\ = "\n"; print "a", "b", "c";
--- stdout
a,b,c

=== the field separator goes only between values
--- e
$, = "-"; print "x"; print "\n";
--- stdout
x

=== the record separator follows every print
--- e
$\ = "!\n"; print "a"; print "b";
--- stdout
a!
b!

=== the number format applies to non-zero numbers only
--- e
$# = "%.2f"; print 3, " ", 0, " ", "abc", " ", "2.5", "\n";
--- stdout
3.00 0 abc 2.50
