# exit ends the script, also from inside an eval.

=== exit without an argument
--- e
print "a\n"; exit; print "b\n";
--- stdout
a

=== exit with a status
--- e
exit 3;
--- status 3

=== exit inside a block eval is not caught
--- e
eval { exit 4 }; print "not here\n";
--- status 4

=== exit inside a string eval is not caught
--- e
eval "exit 5"; print "not here\n";
--- status 5

=== exit inside a required file ends the script
--- e
require "./ex.tm"; print "not here\n";
--- file ex.tm
exit 6;
--- status 6
