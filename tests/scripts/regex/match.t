# The match operator: contexts, g with the stored position, ?...?, the
# empty pattern and captures.

=== scalar match against a bound value and against $_
--- e
$x = "hello world";
print "bound\n" if $x =~ /o w/;
print "negated\n" if $x !~ /xyz/;
$_ = "topic";
print "topic\n" if /pic$/;
print "miss\n" unless /^pic/;
--- stdout
bound
negated
topic
miss

=== list context with g gives every match
--- e
$_ = "aaa";
print "[$_]" for /a/g; print "\n";
print "[$_]" for /(a)/g; print "\n";
print "[$_]" for /a/; print "\n";
@d = /z/g;
print scalar(@d), "\n";
--- stdout
[a][a][a]
[a][a][a]
[1]
0

=== list context captures, a group that did not take part is undefined
--- e
($a, $b, $c) = "tel 12-345" =~ /(\d+)-(\d+)(x)?/;
print "$a|$b|", defined($c) ? "def" : "undef", "\n";
print "[$_]" for "a1b2c3" =~ /(\w)(\d)/g;
print "\n";
--- stdout
12|345|undef
[a][1][b][2][c][3]

=== scalar g walks pos and a failure resets it
--- e
$x = "aXbXc";
while ($x =~ /X/g) { print pos($x), "\n" }
print defined(pos($x)) ? "kept\n" : "reset\n";
--- stdout
2
4
reset

=== c keeps pos after a failed match
--- e
$x = "aXbXc";
$x =~ /X/gc; $x =~ /X/gc; $x =~ /X/gc;
print pos($x), "\n";
$x =~ /b/gc;
print pos($x), "\n";
--- stdout
4
4

=== empty matches advance in list and scalar context
--- e
@e = ("ab" =~ /x*/g);
print scalar(@e), "\n";
$s = "ab";
$n = 0;
$n++ while $s =~ /x*/g;
print "$n\n";
$t = "baa";
print pos($t), " " while $t =~ /a*/g;
print "\n";
--- stdout
3
3
0 3 3 

=== question-mark pattern matches only once until reset
--- e
$n = 0;
for (1..3) { $n++ if "aaa" =~ ?a? }
print "$n\n";
--- stdout
1

=== counting matches through an empty list assignment
--- e
$n = () = "a,b,c,d" =~ /,/g;
print "$n\n";
--- stdout
3

=== m and s modifiers
--- e
$t = "one\ntwo\n";
print "m\n" if $t =~ /^two/m;
print "no m\n" unless $t =~ /^two/;
print "s\n" if $t =~ /one.two/s;
print "no s\n" unless $t =~ /one.two/;
print "i\n" if "ABC" =~ /b/i;
--- stdout
m
no m
s
no s
i
