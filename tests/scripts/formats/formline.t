# Picture filling through formline and the accumulator $^A.

=== text fields justify left, right and centred
--- e
formline("[@<<<][@>>>][@|||][@|||]\n", "ab", "ab", "ab", "a"); print $^A;
--- stdout
[ab  ][  ab][ ab ][ a  ]

=== a long item is cut to the field width
--- e
formline("[@<<] [@>>]\n", "abcdef", "uvwxyz"); print $^A;
--- stdout
[abc] [uvw]

=== control characters print as spaces and trailing blanks are trimmed
--- e
formline("@<<<<<   \n", "a\tb"); print "[$^A]";
--- stdout noeol
[a b
]

=== an @ field stops at a newline in the item
--- e
formline("[@<<<<<]\n", "ab\ncd"); print $^A;
--- stdout
[ab    ]

=== numeric fields
--- e
formline("[@##.##][@###][^###][@.##][@##]\n", 3.14159, 0, undef, 0.5, -5); print $^A;
--- stdout
[  3.14][   0][    ][0.50][ -5]

=== a number wider than its field fills the field with hashes
--- e
formline("[@##][@#.#][@#]\n", 12345, 123.25, -10); print $^A;
--- stdout
[###][####][##]

=== a huge number stays inside its field
--- e
formline("[@###]\n", 1e300); print $^A, length($^A), "\n";
--- stdout
[####]
7

=== @* copies every line of the item
--- e
formline("@*\nend\n", "a\nb\n"); formline("x @* y\n", "m"); print $^A;
--- stdout
a
b
end
x m y

=== a single tilde drops a line that printed nothing
--- e
formline("~ @<<<\n", ""); formline("~ @<<<\n", "x"); print "[$^A]";
--- stdout noeol
[  x
]

=== a double tilde repeats the line until the item is used up
--- e
$t = "The quick brown fox jumps"; formline("^<<<<<<<<<~~\n", $t); print $^A, "[$t]\n";
--- stdout
The quick
brown fox
jumps
[]

=== chopping breaks after a hyphen
--- e
$t = "well-known words"; formline("^<<<<<~~\n", $t); print $^A;
--- stdout
well-
known
words

=== $: sets the break characters
--- e
$: = " "; $t = "well-known words"; formline("^<<<<<~~\n", $t); print $^A;
--- stdout
well-k
nown
words

=== a chopping field takes the printed words off its item
--- e
$t = "one two three"; formline("^<<<<<<\n", $t); print "$^A\[$t]\n";
--- stdout
one two
[three]

=== three dots mark a field whose item goes on
--- e
$a = "abcdefghijklmnop"; $b = "abc defghijklmnop"; $c = "ab";
formline("[^<<<<<<<...]\n", $a); formline("[^<<<<<<<...]\n", $b);
formline("[^<<<<<<<...]\n", $c); print $^A, "$a|$b|$c|\n";
--- stdout
[abcdefgh...]
[abc...     ]
[ab         ]
lmnop|defghijklmnop||

=== a double-tilde line that never shrinks is a runaway
--- e
eval { formline("@<<~~\n", "abc") }; print $@, length($^A), "\n";
--- stdout
Runaway format at -e line 1.
800

=== an empty picture is an error
--- e
eval { formline("", 1) }; print $@;
--- stdout
Null picture in formline at -e line 1.

=== too few items print as empty and warn under -w
--- switches
-w
--- e
formline("@<< [@<<]\n", "a"); print $^A;
--- stdout
a   [   ]
--- stderr
Not enough format arguments at -e line 1.

=== a new picture in the same variable is compiled again
--- e
$p = "@<<\n"; formline($p, "abcdef"); $p = "@>>>>\n"; formline($p, "ab"); print $^A;
--- stdout
abc
   ab

=== formline returns true and $^A can be set and cleared
--- e
$r = formline("x\n"); print "$r:$^A"; $^A = ""; formline("y\n"); print $^A; $^A = "z\n"; print $^A;
--- stdout
1:x
y
z

=== chopping a constant item is refused
--- e
eval { formline("^<<\n", "abcdef") }; print $@ =~ /^Modification of a read-only value attempted/ ? "ok\n" : "got: $@";
--- stdout
ok

=== an undefined picture is refused and undef stays undefined
--- e
eval { formline(undef, 1) }; print $@; print defined(undef) ? "changed\n" : "kept\n";
formline(!0); print "[$^A]\n";
--- stdout
Null picture in formline at -e line 1.
kept
[1]
