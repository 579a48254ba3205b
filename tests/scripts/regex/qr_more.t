# Pattern objects: matching, captures, ref and their release.

=== a qr object matches and captures
--- e
$r = qr/b(c)/;
print "ok $1\n" if "abcd" =~ $r;
print ref($r), "\n";
--- stdout
ok c
Regexp
