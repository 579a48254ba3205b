# study: tables for the pattern matcher, kept while the value is unchanged.

=== study returns true for a string and false for an empty one
--- e
$s = "hello"; $e = "";
print study($s) ? "yes" : "no", " ", study($e) ? "yes" : "no", "\n"
--- stdout
yes no

=== studying the same value twice, and again after an assignment
--- e
$s = "hello world";
print study($s) ? 1 : 0, study($s) ? 1 : 0;
$s = "other text"; print study($s) ? 1 : 0, "\n"
--- stdout
111

=== matches on a studied string
--- e
$s = "the quick brown fox"; study $s;
print $s =~ /quick/ ? 1 : 0, $s =~ /fox$/ ? 1 : 0, $s =~ /slow/ ? 1 : 0, $s =~ /q.*k/ ? 1 : 0, "\n";
$s = "a slow one"; print $s =~ /slow/ ? 1 : 0, $s =~ /quick/ ? 1 : 0, "\n"
--- stdout
1101
10

=== studying one value and then another
--- e
$a = "abcabc"; $b = "xyzxyz"; study $a; study $b;
print $a =~ /ca/ ? 1 : 0, $b =~ /zx/ ? 1 : 0, $b =~ /ca/ ? 1 : 0, "\n"
--- stdout
110

=== a studied value has no match position
--- e
$s = "aaa"; study $s; print defined(pos($s)) ? "defined" : "undef", "\n";
$s =~ /a/g; print pos($s), "\n"
--- stdout
undef
1

=== study of $_ by default and of a constant
--- e
$_ = "topic"; print((study) ? "yes" : "no", " ", study("const") ? "yes" : "no", "\n")
--- stdout
yes yes

=== global matches on a studied string
--- e
$s = "banana"; study $s; $n = 0; $n++ while $s =~ /an/g; print "$n\n"
--- stdout
2
