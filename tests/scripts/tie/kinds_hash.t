# Deferred hash elements (sub arguments).

=== a missing hash element passed to a sub is not created unless assigned
--- e
my %h = (a => 1);
sub look { my $v = $_[0]; return defined $v ? 'def' : 'undef' }
sub set { $_[0] = 'made' }
print look($h{b}), " ", (exists $h{b} ? "exists" : "absent"), "\n";
set($h{c});
print "$h{c}\n";
--- stdout
undef absent
made

