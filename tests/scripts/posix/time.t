# Time conversions on fixed dates, in UTC and in a zone with daylight time.

=== strftime, mktime, asctime and ctime in UTC
--- e
use POSIX ();
print POSIX::strftime("%Y-%m-%d", 0, 0, 0, 1, 0, 99), "\n";
print POSIX::strftime("%H:%M:%S %j %a", 5, 4, 3, 2, 1, 100, 3, 32), "\n";
print POSIX::mktime(0, 0, 0, 1, 0, 99), "\n";
print POSIX::mktime(0, 0, 0, 1, 0, 70), "\n";
print POSIX::asctime(0, 0, 0, 1, 0, 99);
print POSIX::asctime(30, 20, 10, 15, 6, 120, 3);
print POSIX::ctime(0);
print POSIX::ctime(915148800);
print POSIX::difftime(10, 3), " ", POSIX::difftime(3, 10.9), "\n";
POSIX::tzset();
print join(",", POSIX::tzname()), "\n";
--- stdout
1999-01-01
03:04:05 033 Wed
915148800
0 but true
Sun Jan  1 00:00:00 1999
Wed Jul 15 10:20:30 2020
Thu Jan  1 00:00:00 1970
Fri Jan  1 00:00:00 1999
7 -7
UTC,UTC

=== the same dates in a zone west of UTC
--- env
TZ=America/New_York
--- e
use POSIX ();
print POSIX::mktime(0, 0, 0, 1, 0, 99), "\n";
print POSIX::mktime(0, 0, 12, 1, 6, 99, 0, 0, 1), "\n";
print POSIX::ctime(0);
print POSIX::strftime("%Y-%m-%d %H", 0, 0, 0, 1, 0, 99), "\n";
POSIX::tzset();
print join(",", POSIX::tzname()), "\n";
--- stdout
915166800
930844800
Wed Dec 31 19:00:00 1969
1999-01-01 00
EST,EDT

=== strftime gives the empty string for an empty or oversized expansion
--- e
use POSIX ();
print "[", POSIX::strftime("", 0, 0, 0, 1, 0, 99), "]\n";
print "[", POSIX::strftime("%Y" x 40, 0, 0, 0, 1, 0, 99), "]\n";
print length(POSIX::strftime("x" x 127, 0, 0, 0, 1, 0, 99)), "\n";
print length(POSIX::strftime("x" x 128, 0, 0, 0, 1, 0, 99)), "\n";
--- stdout
[]
[]
127
0

=== process times and the clock
--- e
use POSIX ();
my @t = POSIX::times();
print scalar(@t), " ", (grep { /^-?\d+$/ } @t) == 5 ? "integers" : "other", "\n";
my $n = () = POSIX::times();
print "$n\n";
print POSIX::clock() =~ /^\d+$/ ? "clock\n" : "no clock\n";
--- stdout
5 integers
5
clock

=== the time functions check their argument counts
--- e
use POSIX ();
eval { POSIX::asctime(1, 2, 3, 4, 5) }; print $@;
eval { POSIX::mktime(1, 2, 3, 4, 5, 6, 7, 8, 9, 10) }; print $@;
eval { POSIX::strftime("%Y", 1, 2, 3, 4, 5) }; print $@;
eval { POSIX::ctime() }; print $@;
eval { POSIX::difftime(1) }; print $@;
eval { POSIX::clock(1) }; print $@;
eval { POSIX::times(1) }; print $@;
eval { POSIX::tzset(1) }; print $@;
eval { POSIX::tzname(1) }; print $@;
--- stdout
Usage: POSIX::asctime(sec, min, hour, mday, mon, year, wday = 0, yday = 0, isdst = 0) at -e line 2.
Usage: POSIX::mktime(sec, min, hour, mday, mon, year, wday = 0, yday = 0, isdst = 0) at -e line 3.
Usage: POSIX::strftime(fmt, sec, min, hour, mday, mon, year, wday = 0, yday = 0, isdst = 0) at -e line 4.
Usage: POSIX::ctime(time) at -e line 5.
Usage: POSIX::difftime(time1, time2) at -e line 6.
Usage: POSIX::clock() at -e line 7.
Usage: POSIX::times() at -e line 8.
Usage: POSIX::tzset() at -e line 9.
Usage: POSIX::tzname() at -e line 10.
