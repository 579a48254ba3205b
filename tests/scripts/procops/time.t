# The clock ops: broken-down times, the tick counters, alarm and sleep.

=== localtime of 0 in list context under UTC
--- e
print join(",", localtime(0)), "\n";
--- stdout
0,0,0,1,0,70,4,0,0

=== gmtime of 0 in scalar context pads the day with a space
--- e
print scalar(gmtime(0)), "|\n";
--- stdout
Thu Jan  1 00:00:00 1970|

=== gmtime fields for a table of fixed times
--- e
for $t (1000000000, -1, 2147483648, 951782400, 4102444800) { print "$t: ", join(",", gmtime($t)), "\n" }
--- stdout
1000000000: 40,46,1,9,8,101,0,251,0
-1: 59,59,23,31,11,69,3,364,0
2147483648: 8,14,3,19,0,138,2,18,0
951782400: 0,0,0,29,1,100,2,59,0
4102444800: 0,0,0,1,0,200,5,0,0

=== gmtime texts for fixed times, two-digit days unpadded
--- e
for $t (1000000000, -1, 2147483648, 951782400, 4102444800) { print scalar(gmtime($t)), "\n" }
--- stdout
Sun Sep  9 01:46:40 2001
Wed Dec 31 23:59:59 1969
Tue Jan 19 03:14:08 2038
Tue Feb 29 00:00:00 2000
Fri Jan  1 00:00:00 2100

=== localtime follows the TZ of the environment
--- env
TZ=EST5
--- e
print scalar(localtime(0)), "\n"; print join(",", localtime(0)), "\n";
--- stdout
Wed Dec 31 19:00:00 1969
0,0,19,31,11,69,3,364,0

=== localtime and gmtime without an operand read the clock
--- e
@l = localtime; @g = gmtime; print scalar(@l), " ", scalar(@g), "\n";
print scalar(gmtime) =~ /^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z][a-z] [ \d]\d \d\d:\d\d:\d\d \d{4}$/ ? "ok\n" : "bad\n";
--- stdout
9 9
ok

=== time is the seconds since the epoch, agreeing with gmtime
--- e
$t = time; @g = gmtime($t); print $t > 1600000000 ? "ok\n" : "bad $t\n"; print $g[5] >= 120 ? "ok\n" : "bad\n";
--- stdout
ok
ok

=== times gives four numbers in list context and the user time alone otherwise
--- e
@t = times; print scalar(@t), "\n"; $u = times; print $u >= 0 ? "ok\n" : "bad\n";
print((grep { $_ >= 0 } @t) == 4 ? "ok\n" : "bad\n");
--- stdout
4
ok
ok

=== sleep 0 returns 0
--- e
print sleep(0), "\n";
--- stdout
0

=== sleep returns the whole seconds the clock moved
--- e
$s = sleep 1; print $s >= 1 && $s <= 2 ? "ok\n" : "bad $s\n";
--- stdout
ok

=== an alarm runs the ALRM handler and ends sleep early
--- e
$SIG{ALRM} = sub { print "alarm $_[0]\n" }; alarm 1; $s = sleep 10; print $s <= 2 ? "short\n" : "long $s\n";
--- stdout
alarm ALRM
short

=== sleep without an operand waits for a signal
--- e
$SIG{ALRM} = sub { print "woke\n" }; alarm 1; sleep; print "after\n";
--- stdout
woke
after

=== alarm returns the seconds left on the previous alarm
--- e
$a = alarm 10; $l = alarm 0; print "$a ", ($l >= 9 && $l <= 10 ? "ok" : "bad $l"), "\n";
--- stdout
0 ok

=== a dying ALRM handler leaves the sleep for the eval
--- e
$SIG{ALRM} = sub { die "timeout\n" }; eval { alarm 1; sleep 10; print "not reached\n" }; print "caught $@";
--- stdout
caught timeout
