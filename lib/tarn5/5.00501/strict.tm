package strict;

# The hint bits of $^H that the compiler reads: refs, subs and vars.
sub bits {
    my $bits = 0;
    foreach my $name (@_) {
        if ($name eq 'refs') { $bits |= 0x2 }
        elsif ($name eq 'subs') { $bits |= 0x200 }
        elsif ($name eq 'vars') { $bits |= 0x400 }
        else { die "Unknown 'strict' tag(s) '$name'\n" }
    }
    $bits;
}

sub import {
    shift;
    $^H |= @_ ? bits(@_) : 0x602;
}

sub unimport {
    shift;
    $^H &= ~(@_ ? bits(@_) : 0x602);
}

1;
