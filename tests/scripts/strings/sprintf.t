# sprintf: the format and its values.

=== conversions
--- e
print sprintf("%d-%s|%x|%o|%%|%c", 5, "x", 255, 8, 65), "\n"
--- stdout
5-x|ff|10|%|A

=== widths, precision and flags
--- e
print sprintf("[%5s][%-5s][%05d][%.2f][%+d][%5.1f]", "a", "b", 42, 3.14159, 7, 2.75), "\n"
--- stdout
[    a][b    ][00042][3.14][+7][  2.8]

=== values from a list
--- e
@a = (1, 2, 3); print sprintf("%d+%d=%d", @a), "\n"
--- stdout
1+2=3

=== a format without conversions and missing values
--- e
print sprintf("plain"), "|", sprintf("%s%s", "only"), "|\n"
--- stdout
plain|only|

=== the result is a new value each time
--- e
for $i (1, 2) { $r .= sprintf("<%d>", $i) } print "$r\n"
--- stdout
<1><2>
