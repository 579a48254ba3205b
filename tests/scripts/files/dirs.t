# Directory handles: opendir, readdir, rewinddir, closedir, and the
# positioning ops that are not offered.

=== readdir in list context gives every entry, then nothing
--- file d/b
1
--- file d/a
2
--- e
opendir(D, "d") || die "no"; my @e = sort readdir(D); print join(",", @e), "\n"; my @r = readdir(D); print scalar(@r), "\n";
--- stdout
.,..,a,b
0

=== readdir in scalar context gives one name at a time, then undefined
--- file d/only
1
--- e
opendir(D, "d"); my $n = 0; while (defined(my $e = readdir(D))) { $n++ } print $n, " ", defined(readdir(D)) ? "d" : "u", "\n";
--- stdout
3 u

=== rewinddir starts the listing again
--- file d/x
1
--- e
opendir(D, "d"); my @a = readdir(D); print rewinddir(D) ? "t" : "f"; my @b = readdir(D); print " ", scalar(@a), scalar(@b), "\n";
--- stdout
t 33

=== opendir on an open handle closes the old directory first
--- file one/a
1
--- file two/b
1
--- file two/c
1
--- e
opendir(D, "one"); opendir(D, "two") || die; print join(",", sort readdir(D)), "\n";
--- stdout
.,..,b,c

=== opendir of a missing directory is undefined and sets $!
--- e
$! = 0; my $r = opendir(D, "missing"); print defined($r) ? "d" : "u", " ", ($! + 0) ? "set" : "clear", "\n";
--- stdout
u set

=== closedir twice: the second is undefined with a bad handle error
--- file d/a
1
--- e
opendir(D, "d"); print closedir(D) ? "t" : "f"; $! = 0; my $r = closedir(D); print " ", defined($r) ? "d" : "u", " ", $! + 0, "\n";
--- stdout
t u 9

=== readdir and rewinddir without an open directory
--- e
$! = 0; my @l = readdir(D); my $s = readdir(D); print scalar(@l), defined($s) ? "d" : "u", defined(rewinddir(D)) ? "d" : "u", " ", $! + 0, "\n";
--- stdout
0uu 9

=== telldir is not offered
--- e
opendir(D, "."); eval { telldir(D) }; print $@;
--- stdout
Unsupported directory function "telldir" called at -e line 1.

=== seekdir is not offered
--- e
opendir(D, "."); eval { seekdir(D, 0) }; print $@;
--- stdout
Unsupported directory function "seekdir" called at -e line 1.

=== directory entries are tainted in taint mode
--- switches
-T
--- file d/a
1
--- e
opendir(D, "d"); my @e = grep { $_ ne "." && $_ ne ".." } readdir(D); eval { rmdir($e[0]) }; print $@;
--- stdout
Insecure dependency in rmdir while running with -T switch at -e line 1.
