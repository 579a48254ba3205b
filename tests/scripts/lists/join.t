# join and reverse.

=== join puts the separator between the items
--- e
print join(",", 1, 2, 3), "|", join("", 'a', 'b'), "|", join(" - ", 'x', 'y'), "\n";
--- stdout
1,2,3|ab|x - y

=== joining nothing gives the empty string, one item no separator
--- e
@e = (); print "[", join(",", @e), "][", join(",", 'one'), "]\n";
--- stdout
[][one]

=== an undefined item contributes only its separators
--- e
print join("-", 1, undef, 3), "|", join("-", undef, 2), "\n";
--- stdout
1--3|-2

=== the separator and the items may be numbers
--- e
print join(0, 1, 2, 3), " ", join(".", 1.5, -2), "\n";
--- stdout
10203 1.5.-2

=== join of an array and interpolation
--- e
@a = ('p', 'q', 'r'); $" = '+'; print join(':', @a), " @a\n";
--- stdout
p:q:r p+q+r

=== the result is a new string each time
--- e
for $i (1, 2) { push @r, join(",", $i, $i) } print "@r\n";
--- stdout
1,1 2,2

=== reverse of a list
--- e
print reverse(1, 2, 3), "\n"; @a = reverse('a', 'b', 'c', 'd'); print "@a\n"; @e = reverse(); print scalar(@e), "\n";
--- stdout
321
d c b a
0

=== reverse in scalar context joins and reverses the bytes
--- e
print scalar(reverse("abc")), " ", scalar(reverse("ab", "cd")), " [", scalar(reverse("")), "]\n";
--- stdout
cba dcba []

=== reverse in scalar context without arguments reverses $_
--- e
$_ = "xyz"; $r = reverse(); print "$r\n";
--- stdout
zyx

=== reverse of a number reverses its digits
--- e
$r = reverse(1230); print "$r ", $r + 1, "\n"; $s = reverse(7); print "$s\n";
--- stdout
0321 322
7

=== reverse of an array in place
--- e
@a = (1, 2, 3, 4, 5); @a = reverse @a; print "@a\n";
--- stdout
5 4 3 2 1
