package integer;

# Arithmetic in 32-bit integers for the rest of the enclosing block.
sub import { $^H |= 0x1 }

sub unimport { $^H &= ~0x1 }

1;
