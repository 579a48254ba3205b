# sprintf under the locale hint formats in the user's numeric locale.

=== sprintf under the locale hint in the C locale
--- e
BEGIN { $^H |= 0x800 } $x = 1.5; print sprintf("%.1f", $x), "\n"
--- stdout
1.5
