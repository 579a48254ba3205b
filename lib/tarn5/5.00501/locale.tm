package locale;

# Locale-aware comparison, case and number formatting for the rest of the
# enclosing block.
sub import { $^H |= 0x800 }

sub unimport { $^H &= ~0x800 }

1;
