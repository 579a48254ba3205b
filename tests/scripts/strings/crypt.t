# crypt: the platform's password hash.

=== a two-character salt
--- e
$h = crypt("hello", "ab"); print "$h ", length($h), " ", substr($h, 0, 2), "\n"
--- stdout
abl0JrMf6tlhw 13 ab

=== the same text and salt give the same hash, another text another
--- e
print crypt("secret", "xy") eq crypt("secret", "xy") ? "same" : "differ", " ",
  crypt("secret", "xy") eq crypt("secreT", "xy") ? "same" : "differ", "\n"
--- stdout
same differ

=== a salt naming another method
--- e
print crypt("hello", '$1$abc'), "\n"
--- stdout
$1$abc$jWy0FsfCoVBK.I85XpXf30

=== a salt the library rejects gives its failure text
--- e
print crypt("hello", "!!"), " ", crypt("hello", ""), " ", crypt("hello", "a"), "\n"
--- stdout
*0 *0 *0

=== checking a password against a stored hash
--- e
$stored = crypt("pw", "Zz"); print crypt("pw", $stored) eq $stored ? "match\n" : "no match\n"
--- stdout
match
