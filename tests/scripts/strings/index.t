# index and rindex: positions, the array base, and searches that fail.

=== index
--- e
print join(" ", index("hello", "l"), index("hello", "l", 3), index("hello", "z"),
  index("hello", "l", 10)), "\n"
--- stdout
2 3 -1 -1

=== rindex
--- e
print join(" ", rindex("hello", "l"), rindex("hello", "l", 2), rindex("hello", "h", 0),
  rindex("hello", "h", -5)), "\n"
--- stdout
3 2 0 -1

=== the empty search string
--- e
print join(" ", index("hello", ""), index("hello", "", 3), index("hello", "", 10),
  rindex("hello", ""), rindex("hello", "", 2), index("", ""), rindex("", "")), "\n"
--- stdout
0 3 5 5 2 0 0

=== a position before the start
--- e
print index("abcabc", "c", -5), " ", rindex("abcabc", "a", 100), "\n"
--- stdout
2 3

=== search strings from variables and numbers
--- e
$s = "a.b.c.b.c"; $p = "b.c";
print join(" ", index($s, $p), rindex($s, $p), index($s, "."), rindex($s, "."),
  index(12345, 34), index(12345, 6), index($s, $s)), "\n"
--- stdout
2 6 1 7 2 -1 0

=== search string longer than the string
--- e
print index("ab", "abc"), " ", rindex("ab", "abc"), "\n"
--- stdout
-1 -1

=== walking every occurrence
--- e
$s = "xaxaax"; $p = -1; while (($p = index($s, "a", $p + 1)) >= 0) { print $p } print "\n"
--- stdout
134

=== with the array base raised
--- e
$[ = 1; print join(" ", index("abc", "c"), index("abc", "z"), index("abc", "a", 1),
  rindex("abc", "a"), rindex("abc", "z")), "\n"
--- stdout
3 0 1 1 0
