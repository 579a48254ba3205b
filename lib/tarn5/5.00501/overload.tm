package overload;

# Operations given by a method name point at this sub; the scalar of their
# glob holds the name, which is looked up when the package's table is built.
sub nil {}

# use overload OPERATION => CODE-REF or METHOD-NAME, ..., fallback => POLICY;
# installs the method "(OPERATION" of each pair in the calling package, and
# the method "()" whose glob's scalar holds the fallback policy.
sub import {
    shift;
    my $target = caller;
    my %pairs = @_;
    foreach my $operation (keys %pairs) {
        next if $operation eq 'fallback';
        my $how = $pairs{$operation};
        my $name = $target . '::(' . $operation;
        if (ref $how) {
            *$name = $how;
        } elsif ($how =~ /::/) {
            *$name = \&$how;
        } else {
            $$name = $how;
            *$name = \&nil;
        }
    }
    my $policy = $target . '::()';
    *$policy = \&nil;
    $$policy = $pairs{'fallback'};
    # A change of %OVERLOAD tells the interpreter that overloading is in use.
    my $registry = $target . '::OVERLOAD';
    $$registry{'dummy'} = 1;
}

1;
