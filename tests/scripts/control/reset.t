# reset: clearing variables by first letter and re-arming ?? matches.

=== reset clears the variables whose names begin with the letters
--- e
$apple = 1; @avocado = (1, 2); $banana = 2;
reset 'a';
print defined($apple) ? "d" : "u", scalar(@avocado), $banana, "\n";
--- stdout
u02

=== reset with a letter range
--- e
$cat = 1; $dog = 2; $emu = 3;
reset 'c-d';
print defined($cat) ? "d" : "u", defined($dog) ? "d" : "u", $emu, "\n";
--- stdout
uu3

=== reset yields true
--- e
my $r = reset 'z';
print "$r\n";
--- stdout
1

=== reset without an argument lets match-once patterns match again
--- e
my $n = 0;
for (1 .. 3) { $n++ if "x" =~ ?x? }
reset;
for (1 .. 3) { $n++ if "x" =~ ?x? }
print "$n\n";
--- stdout
2
