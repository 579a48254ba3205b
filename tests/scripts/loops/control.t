# Loop control and return through sort, eval and require.

=== last inside a sort block finds no loop
--- switches
-w
--- e
for (1) { my @x = sort { last; $a <=> $b } 3, 1, 2 }
--- stderr
Exiting pseudo-block via last at -e line 1.
Can't "last" outside a block at -e line 1.
--- status 255

=== return from a sort block ends that comparison only
--- e
my @x = sort { return $a <=> $b; 99 } 3, 1, 2; print @x, "\n";
--- stdout
123

=== return from a block eval gives the eval's value
--- e
$r = eval { return 5; 6 }; print "$r\n";
--- stdout
5

=== last inside an eval warns with -w and leaves the loop
--- switches
-w
--- e
for (1..3) { eval { last }; print "no\n" } print "done\n";
--- stdout
done
--- stderr
Exiting eval via last at -e line 1.

=== die in list eval leaves no value
--- e
@x = eval { die "x\n" }; print scalar(@x), "\n";
--- stdout
0

=== required file returning nothing dies
--- file Empty.tm
return;
--- e
eval { require "Empty.tm" }; print $@;
--- stdout
Empty.tm did not return a true value at -e line 1.
