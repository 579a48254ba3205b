# Rewrites of the check routines seen from running scripts.

=== a bareword module name becomes its file name
--- e
eval { require Foo::Bar }; print $@ =~ /^Can't locate Foo\/Bar\.tm in \@INC/ ? "ok\n" : $@;
--- stdout
ok

=== shift at file level takes from ARGV, in a sub from the arguments
--- e
sub f { my $a = shift; print "$a\n" } f(5); my $v = shift; print "$v\n";
--- args
7
--- stdout
5
7

=== grep and map with blocks and expressions
--- e
my @a = grep { $_ > 1 } 1, 2, 3; my @b = map { $_ * 2 } 1, 2, 3;
my @c = grep $_ & 1, 1, 2, 3; print "@a|@b|@c\n";
--- stdout
2 3|2 4 6|1 3

=== sort with a block
--- e
my @c = sort { $b <=> $a } 3, 1, 2; print "@c\n";
--- stdout
3 2 1

=== eval with a block catches a die
--- e
eval { die "x\n" }; print "got: $@";
--- stdout
got: x

=== a reference prototype passes a reference
--- e
my @q = (1, 2); sub h(\@) { print scalar(@{$_[0]}), "\n" } h @q;
--- stdout
2

=== stat with no operand uses the topic
--- e
$_ = "/"; my @s = stat; print scalar(@s), "\n";
--- stdout
13
