# goto LABEL and computed goto.

=== goto forward skips statements
--- e
print "a\n";
goto SKIP;
print "b\n";
SKIP: print "c\n";
--- stdout
a
c

=== goto backward makes a loop
--- e
my $i = 0;
AGAIN: $i++;
goto AGAIN if $i < 5;
print "$i\n";
--- stdout
5

=== goto out of nested blocks
--- e
for my $i (1 .. 3) {
  for my $j (1 .. 3) {
    goto OUT if $i * $j == 4;
    print "$i$j ";
  }
}
OUT: print "out\n";
--- stdout
11 12 13 21 out

=== goto into a bare block enters it
--- e
goto IN;
{
  print "not\n";
  IN: print "in\n";
}
print "after\n";
--- stdout
in
after

=== computed goto takes its label from an expression
--- e
my $n = 0;
my $where = "L" . 2;
goto $where;
L1: print "one\n"; $n++;
L2: print "two\n"; $n++;
print "$n\n";
--- stdout
two
1

=== goto a label that does not exist dies
--- e
my $l = "NOWHERE";
eval { goto $l };
print $@;
goto ALSO_NOWHERE;
--- stdout
Can't find label NOWHERE at -e line 2.
--- stderr
Can't find label ALSO_NOWHERE at -e line 4.
--- status 255

=== goto inside a sub finds the sub's label
--- e
sub f {
  my $x = shift;
  goto DONE if $x;
  return "no";
  DONE: return "yes";
}
print f(0), f(1), "\n";
--- stdout
noyes

=== goto out of a sub to the main program's label
--- e
sub f { goto END_OF_IT }
f();
print "not reached\n";
END_OF_IT: print "done\n";
--- stdout
done

=== goto into the middle of a foreach loop dies
--- e
eval { goto INSIDE };
print $@;
for my $i (1 .. 2) {
  INSIDE: print "i\n";
}
--- stdout
Can't "goto" into the middle of a foreach loop at -e line 1.
i
i

=== goto into a while loop body from outside enters it
--- e
my $i = 5;
goto BODY;
while ($i < 8) {
  BODY: print "$i\n";
  $i++;
}
--- stdout
5
6
7

=== goto out of an eval block leaves the eval
--- e
eval { goto OUT; print "no\n" };
OUT: print "out [", (defined($@) ? $@ : "u"), "]\n";
eval { die "x\n" };
print "after: $@";
--- stdout
out []
after: x

=== goto with no label dies
--- e
my $l = "";
eval { goto $l };
print $@ ? "died\n" : "no\n";
--- stdout
died

=== a label that needs too many recorded blocks
# 70 nested bare blocks around the label.
--- code
my $src = "goto DEEP;\n" . ("{\n" x 70) . "DEEP: print qq(deep\\n);\n" . ("}\n" x 70);
eval $src;
print $@;
--- stdout
Target of goto is too deeply nested at (eval 1) line 1.

=== a label a few blocks deep is reached
--- code
my $src = "goto DEEP;\n" . ("{\n" x 20) . "DEEP: print qq(deep\\n);\n" . ("}\n" x 20);
eval $src;
print $@;
--- stdout
deep

=== goto to a label inside a sort block goes on in that comparison
# From the block itself and from a block inside it, in the first and in
# later comparisons.
--- e
my ($n, @seen) = (0);
my @r = sort { $n++; goto M if $n == 1 || $n == 3; if ($n == 2) { goto M } push @seen, $n; M: $a <=> $b } 3, 1, 2, 5, 4;
print "@r seen=@seen n=$n\n";
--- stdout
1 2 3 4 5 seen=4 5 6 n=6

=== goto out of a sort block dies, and an eval catches it
--- e
my @r = eval { sort { goto OUT; $a <=> $b } 2, 1 };
print "caught: $@", "r=", scalar(@r), "\n";
my @s = sort { goto OUT } 2, 1;
print "not reached\n";
OUT: print "escaped\n";
--- stdout
caught: Can't "goto" outside a block at -e line 1.
r=0
--- stderr
Can't "goto" outside a block at -e line 3.
--- status 255

=== goto inside a sort sub needs the sub to be running
# The sort's own entry does not make the sub active: its label is out of
# reach unless the sub was called as well.
--- e
sub idle { goto L; L: $a <=> $b }
my @d = eval { sort idle 2, 1 };
print "idle: $@";
my ($outer, $n) = (1, 0);
sub cmpx { if ($outer) { $outer = 0; return sort cmpx @_ } $n++; goto L if $n == 1; print "cmp $n\n"; L: $a <=> $b }
print join(" ", cmpx(3, 1, 2)), " n=$n\n";
--- stdout
idle: Can't "goto" outside a block at -e line 1.
cmp 2
cmp 3
1 2 3 n=3

=== goto inside map and grep blocks
--- e
my @m = map { my $v = $_ * 10; goto S if $_ == 2; $v = 0; S: $v } 1, 2, 3;
my @g = grep { my $k = 0; goto T if $_ != 2; $k = 1; T: $k } 1, 2, 3;
print "@m | @g\n";
--- stdout
0 20 0 | 2
