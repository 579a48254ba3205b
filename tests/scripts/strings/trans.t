# tr: the count of the bytes matched, on $_ or a bound operand.

=== counting and changing a bound variable
--- e
$s = "hello"; $n = ($s =~ tr/a-y/b-z/); print "$s $n\n"
--- stdout
ifmmp 5

=== counting only
--- e
$s = "banana"; $n = ($s =~ tr/a//); print "$s $n\n"
--- stdout
banana 3

=== on $_ by default
--- e
$_ = "abc"; tr/abc/ABC/; print "$_\n"
--- stdout
ABC

=== squeezing, deleting and the complement
--- e
for (["aabbcc", sub { $_[0] =~ tr/a-c/x/s }],
     ["aXa", sub { $_[0] =~ tr/a/b/s }],
     ["banana", sub { $_[0] =~ tr/a//d }],
     ["hello world", sub { $_[0] =~ tr/a-z//cd }],
     ["hello", sub { $_[0] =~ tr/a-y/b-z/ }],
     ["a.b.c", sub { $_[0] =~ tr/a-z/_/c }],
     ["aaa  bbb", sub { $_[0] =~ tr/a-z//s }]) {
  my ($s, $f) = @$_;
  my $n = $f->($s);
  print "$s $n\n";
}
--- stdout
x 6
bXb 2
bnn 3
helloworld 1
ifmmp 5
a_b_c 2
a  b 6

=== counting turns a number into a string and a read-only string may be counted
--- e
my $x = 12345; my $n = ($x =~ tr/a-z//); print "$n [$x]\n";
for ("const") { print tr/a-z//, "\n" }
--- stdout
0 [12345]
5

=== an empty operand counts 0 and stays undefined
--- e
my $u; my $n = ($u =~ tr/a/b/); print $n, defined $u ? " defined\n" : " undef\n";
--- stdout
0 undef

=== changing a read-only value dies
--- e
for ("const") { tr/a-z/A-Z/ }
--- stderr
Modification of a read-only value attempted at -e line 1.
--- status 255
