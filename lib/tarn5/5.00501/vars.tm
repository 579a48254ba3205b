package vars;

# Predeclares package variables: each name is imported into the caller's
# package, which makes it acceptable under strict vars.
sub import {
    my $callpack = caller;
    my $pack = shift;
    foreach my $sym (@_) {
        my $ch = substr($sym, 0, 1);
        my $name = substr($sym, 1);
        die "Can't declare individual elements of hash or array\n" if $name =~ /\W/ && $name !~ /::/;
        $name = "${callpack}::$name" unless $name =~ /::/;
        if ($ch eq '$') { *$name = \$$name }
        elsif ($ch eq '@') { *$name = \@$name }
        elsif ($ch eq '%') { *$name = \%$name }
        else { die "'$sym' is not a valid variable name\n" }
    }
}

1;
