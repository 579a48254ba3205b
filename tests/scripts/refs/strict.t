# strict refs set through $^H in BEGIN.

=== strict refs refuses a symbolic name, cut to 32 bytes
--- e
BEGIN { $^H |= 0x2 }
my $n = "abcdefghijklmnopqrstuvwxyz0123456789";
print ${$n};
--- stderr
Can't use string ("abcdefghijklmnopqrstuvwxyz012345") as a SCALAR ref while "strict refs" in use at -e line 3.
--- status 255

=== strict refs refuses an undefined value
--- e
BEGIN { $^H |= 0x2 }
my $n; print ${$n};
--- stderr
Can't use an undefined value as a SCALAR reference at -e line 2.
--- status 255
