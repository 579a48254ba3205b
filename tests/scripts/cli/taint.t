# Taint mode: an argument used to open a file for writing is refused, with
# -U it goes ahead (a warning with -w), and a value from the program passes.

=== a tainted argument in open dies with the reason of -T
--- switches
-T
--- e
open(F, ">$ARGV[0]") or die "x"; print "opened\n";
--- args
out.txt
--- stderr
Insecure dependency in open while running with -T switch at -e line 1.
--- status 255

=== the check is catchable, and a name from the program passes
--- switches
-T
--- e
eval { open(F, ">$ARGV[0]") }; print $@; open(G, ">clean.txt") and print "clean\n";
--- args
out.txt
--- stdout
Insecure dependency in open while running with -T switch at -e line 1.
clean

=== with -U the open goes ahead silently
--- switches
-TU
--- e
open(F, ">$ARGV[0]") or die "x"; print "opened\n";
--- args
out.txt
--- stdout
opened

=== with -U and -w it warns and goes ahead
--- switches
-TUw
--- e
open(F, ">$ARGV[0]") or die "x"; print "opened\n"; close F;
--- args
out.txt
--- stdout
opened
--- stderr
Insecure dependency in open while running with -T switch at -e line 1.

=== a required file named in the program passes the checks
--- switches
-T
--- e
eval { $ENV{PATH} = "/bin"; require "./t.tm" }; print $@ ? "failed: $@" : "ok\n";
--- file t.tm
1;
--- stdout
ok

=== glob always counts as outside data; umask and truncate check their operands
--- switches
-T
--- e
eval { @a = glob("*") }; print $@;
umask 022; print "clean umask\n";
eval { umask $ARGV[0] }; print $@;
eval { truncate($ARGV[1], 0) }; print $@;
print -e "t.txt" ? "kept\n" : "gone\n";
--- file t.txt
x
--- args
18
t.txt
--- stdout
Insecure dependency in glob while running with -T switch at -e line 1.
clean umask
Insecure dependency in umask while running with -T switch at -e line 3.
Insecure dependency in truncate while running with -T switch at -e line 4.
kept
