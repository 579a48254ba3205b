# die and warn: message texts, references, empty messages and $@.

=== die without a newline gets the position
--- e
eval { die "boom" }; print $@;
--- stdout
boom at -e line 1.

=== die with a newline keeps the text as it is
--- e
eval { die "boom\n" }; print $@;
--- stdout
boom

=== die from a sub reports the line of the die
--- code
sub f {
    die "in f";
}
eval { f() };
print $@;
--- stdout
in f at prog.tn line 2.

=== die with an array reference puts that reference in $@
--- e
@a = (1, 2); eval { die \@a }; print ref($@), " ", $@->[1], " ", ($@ == \@a ? "same" : "other"), "\n";
--- stdout
ARRAY 2 same

=== die with an object keeps its class
--- e
%h = (k => "v"); eval { die bless \%h, "My::Error" }; print ref($@), " $@->{k}\n";
--- stdout
My::Error v

=== die with no operand and an empty $@ says Died
--- e
eval { die }; print $@;
--- stdout
Died at -e line 1.

=== die with an empty string says Died
--- e
eval { die "" }; print $@;
--- stdout
Died at -e line 1.

=== die with no operand propagates the previous error
--- code
eval {
    eval { die "first\n" };
    die;
};
print $@;
--- stdout
first
	...propagated at prog.tn line 3.

=== a propagated message without a newline keeps both positions
--- code
eval {
    eval { die "first" };
    die;
};
print $@;
--- stdout
first at prog.tn line 2.
	...propagated at prog.tn line 3.

=== entering an eval clears $@, so an empty die there says Died
--- e
eval { die "first\n" }; eval { die }; print $@;
--- stdout
Died at -e line 1.

=== die with an empty string also propagates $@
--- e
eval { $@ = "kept"; die "" }; print $@;
--- stdout
kept	...propagated at -e line 1.

=== PROPAGATE is called with the file and line and its result becomes $@
--- code
package Err;
sub PROPAGATE {
    my ($self, $file, $line) = @_;
    %r = (was => $self->{n}, at => "$file:$line");
    return bless \%r, "Err2";
}
package main;
%h = (n => 7);
eval {
    $@ = bless \%h, "Err";
    die;
};
print ref($@), " $@->{was} $@->{at}\n";
--- stdout
Err2 7 prog.tn:11

=== PROPAGATE is not called when the object is given to die
--- code
package Err;
sub PROPAGATE { print "called\n"; $_[0] }
package main;
%h = ();
$e = bless \%h, "Err";
eval { die $e };
print ref($@), "\n";
--- stdout
Err

=== an object without PROPAGATE is thrown unchanged
--- e
%h = (n => 1); eval { $@ = bless \%h, "Plain"; die }; print ref($@), " $@->{n}\n";
--- stdout
Plain 1

=== die in a string eval
--- e
eval 'die "in string\n"'; print $@;
--- stdout
in string

=== an inner eval catches and the outer one sees the rethrow
--- e
eval { eval { die "inner\n" }; print "got $@"; die "outer: $@" }; print $@;
--- stdout
got inner
outer: inner

=== die $@ rethrows the same text
--- e
eval { eval { die "once\n" }; die $@ }; print $@;
--- stdout
once

=== three nested evals each add a propagation line
--- code
eval {
    eval {
        eval { die "deep\n" };
        die;
    };
    die;
};
print $@;
--- stdout
deep
	...propagated at prog.tn line 4.
	...propagated at prog.tn line 6.

=== the code after a caught die goes on and $@ is cleared by a good eval
--- e
eval { die "x\n" }; print $@; eval { $y = 2 }; print "[", $@, "]\n";
--- stdout
x
[]

=== an uncaught die prints on standard error and ends the script
--- e
print "before\n"; die "top\n"; print "after\n";
--- stdout
before
--- stderr
top
--- status 255

=== an uncaught die without text says Died
--- e
die
--- stderr
Died at -e line 1.
--- status 255

=== an uncaught empty die after a caught one propagates it
--- e
eval { die "first\n" }; die;
--- stderr
first
	...propagated at -e line 1.
--- status 255

=== warn with a newline prints the text as it is
--- e
warn "careful\n"; print "on\n";
--- stdout
on
--- stderr
careful

=== warn without a newline gets the position
--- code
warn "careful";
--- stderr
careful at prog.tn line 1.

=== warn with nothing to say
--- e
warn;
--- stderr
Warning: something's wrong at -e line 1.

=== warn with an empty $@ and an empty string
--- e
$@ = ""; warn "";
--- stderr
Warning: something's wrong at -e line 1.

=== warn with no text after a caught die shows it as caught
--- e
eval { die "oops\n" }; warn; print $@, "\n";
--- stdout
oops
	...caught
--- stderr
oops
	...caught at -e line 1.

=== warn returns true
--- e
$r = warn "w\n"; print "r=$r\n";
--- stdout
r=1
--- stderr
w

=== warn with a reference shows it as a string
--- e
@a = (); warn \@a;
--- stderr re
ARRAY(0x{{[0-9a-f]+}}) at -e line 1.

=== the position names the last input line
--- e
$_ = <STDIN>; eval { die "x" }; print $@; warn "w"; $_ = <STDIN>; die "y";
--- stdin
a
b
--- stdout
x at -e line 1, <STDIN> line 1.
--- stderr
w at -e line 1, <STDIN> line 1.
y at -e line 1, <STDIN> line 2.
--- status 255

=== die with a number uses its string
--- e
eval { die 42 }; print $@; eval { die 1.5, "\n" }; print $@;
--- stdout
42 at -e line 1.
1.5

=== die with an undefined operand warns under -w and says Died
--- switches
-w
--- e
eval { die undef }; print $@;
--- stdout
Died at -e line 1.
--- stderr
Use of uninitialized value at -e line 1.
