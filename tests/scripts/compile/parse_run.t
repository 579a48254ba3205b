# Programs that run after parsing: what the parser's choices do at run time.

=== a C-style for loop without a condition loops until it is left
--- e
for (my $i = 0; ; $i++) { print "$i\n"; last if $i == 2 }
--- stdout
0
1
2

=== a syntax error inside an eval string goes to $@ and prints nothing
--- e
eval "1 +;"; print $@;
--- stdout re
syntax error at (eval 1) line {{\d+}}, at EOF

=== eval collects every syntax error of the string
# Without a script stream a ';' look-ahead reads as the end of the text.
--- e
eval "1 +;\n2 *;\n3"; print $@;
--- stdout re
syntax error at (eval 1) line {{\d+}}, at EOF
syntax error at (eval 1) line {{\d+}}, at EOF
