# Numeric and string comparisons, <=> and cmp.

=== numeric comparisons of integers, numbers and numeric strings
--- e
my @t = (1, 2,  2, 1,  2, 2,  -1, 1,  "10", "9",  1.5, "1.50",  "0.0", 0);
for (my $i = 0; $i < @t; $i += 2) {
  my ($l, $r) = ($t[$i], $t[$i+1]);
  print "$l $r:", ($l < $r ? " lt" : ""), ($l > $r ? " gt" : ""), ($l <= $r ? " le" : ""),
        ($l >= $r ? " ge" : ""), ($l != $r ? " ne" : ""), ($l == $r ? " eq" : ""), " ", $l <=> $r, "\n";
}
--- stdout
1 2: lt le ne -1
2 1: gt ge ne 1
2 2: le ge eq 0
-1 1: lt le ne -1
10 9: gt ge ne 1
1.5 1.50: le ge eq 0
0.0 0: le ge eq 0

=== a NaN makes every ordered comparison false and <=> undefined
--- e
my $inf = 9 ** 9 ** 9; my $nan = $inf - $inf; my $one = 1;
print $nan < $one ? "T" : "F", $nan > $one ? "T" : "F", $nan <= $one ? "T" : "F",
      $nan >= $one ? "T" : "F", $nan != $one ? "T" : "F", $nan != $nan ? "T" : "F",
      $one < $nan ? "T" : "F", "\n";
print defined($nan <=> $one) ? "defined" : "undef", " ", defined($one <=> $nan) ? "defined" : "undef", "\n";
print $inf <=> $one, " ", -$inf <=> $one, "\n";
--- stdout
FFFFFFF
undef undef
1 -1

=== string comparisons are bytewise
--- e
my @t = ("abc", "abd",  "abd", "abc",  "a", "a",  "", "a",  "B", "a",  "10", "9",  "a\xff", "a\x01");
for (my $i = 0; $i < @t; $i += 2) {
  my ($l, $r) = ($t[$i], $t[$i+1]);
  print "", ($l lt $r ? " lt" : ""), ($l gt $r ? " gt" : ""), ($l le $r ? " le" : ""),
        ($l ge $r ? " ge" : ""), ($l eq $r ? " eq" : ""), ($l ne $r ? " ne" : ""), " ", $l cmp $r, "\n";
}
--- stdout
 lt le ne -1
 gt ge ne 1
 le ge eq 0
 lt le ne -1
 lt le ne -1
 lt le ne -1
 gt ge ne 1

=== string comparison of numbers compares their text
--- e
my ($a, $b) = (10, 9); print $a cmp $b, " ", $a <=> $b, "\n";
my ($c, $d) = (1.0, "1"); print $c eq $d ? "same" : "differ", "\n";
--- stdout
-1 1
same

=== undefined compares as the empty string and zero
--- e
my $u; my $e = ""; my $z = 0;
print $u eq $e ? "eq" : "ne", " ", $u == $z ? "==" : "!=", " ", $u cmp "a", "\n";
--- stdout
eq == -1
