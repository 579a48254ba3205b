# Argument checks of built-in functions: counts, kinds, handles given
# without a comma, and barewords named where an array or hash is wanted.
# Counted errors let compilation go on; the unit then fails as a whole.

=== one argument is not enough for substr
--- switches
-c
--- e
substr($x);
--- stderr
Not enough arguments for substr at -e line 1, near "$x)"
-e had compilation errors.
--- status 255

=== five arguments are too many for substr
--- switches
-c
--- e
substr($x,1,2,3,4);
--- stderr
Too many arguments for substr at -e line 1, near "4)"
-e had compilation errors.
--- status 255

=== join needs its separator
--- switches
-c
--- e
my $x = join;
--- stderr
Not enough arguments for join at -e line 1, near "join;"
-e had compilation errors.
--- status 255

=== every counted error is reported before compilation fails
--- switches
-c
--- e
substr($x); join; index($y);
--- stderr
Not enough arguments for substr at -e line 1, near "$x)"
Not enough arguments for join at -e line 1, near "join;"
Not enough arguments for index at -e line 1, near "$y)"
-e had compilation errors.
--- status 255

=== three arguments make a four-argument select too short
--- switches
-c
--- e
select(1,2,3);
--- stderr
Not enough arguments for select system call at -e line 1, near "3)"
-e had compilation errors.
--- status 255

=== select with four arguments or with one handle compiles
--- switches
-c
--- e
select(undef, undef, undef, 0); select(STDOUT); select;
--- stderr
-e syntax OK

=== split takes at most three arguments
--- switches
-c
--- e
split(/,/, $x, 2, 3);
--- stderr
Too many arguments for split at -e line 1, near "3)"
-e had compilation errors.
--- status 255

=== split with no argument at all compiles
--- switches
-c
--- e
split; split /,/; split " ", $x;
--- stderr
-e syntax OK

=== a handle with no comma after it is refused where the first argument is required
--- switches
-c
--- e
seek FH 1, 2;
--- stderr
Missing comma after first argument to seek function at -e line 1, near "2;"
-e had compilation errors.
--- status 255

=== the first argument of open is not optional, so no comma is refused too
--- switches
-c
--- e
open FH "x";
--- stderr
Missing comma after first argument to open function at -e line 1, near ""x";"
-e had compilation errors.
--- status 255

=== an optional first argument followed by a required one may stand without a comma
--- switches
-c
--- e
system $p @a; exec {"ls"} "ls"; print STDOUT "x"; printf STDERR "y";
--- stderr
-e syntax OK

=== keys of a scalar is the wrong kind of argument
--- switches
-c
--- e
keys $x;
--- stderr
Type of arg 1 to keys must be hash (not scalar deref) at -e line 1, near "$x;"
-e had compilation errors.
--- status 255

=== push onto a scalar is the wrong kind of argument
--- switches
-c
--- e
push $x, 1;
--- stderr
Type of arg 1 to push must be array (not scalar deref) at -e line 1, near "1;"
-e had compilation errors.
--- status 255

=== shift of a constant is the wrong kind of argument
--- switches
-c
--- e
shift(1);
--- stderr
Type of arg 1 to shift must be array (not constant item) at -e line 1, near "1)"
-e had compilation errors.
--- status 255

=== map with an expression and no list
--- switches
-c
--- e
map 1;
--- stderr
Not enough arguments for map at -e line 1, near "1;"
-e had compilation errors.
--- status 255

=== a bareword names the array of push, with a warning under -w
--- switches
-w
-c
--- e
push foo, 1; @foo = ();
--- stderr
Unquoted string "foo" may clash with future reserved word at -e line 1.
Array @foo missing the @ in argument 1 of push() at -e line 1.
-e syntax OK

=== a bareword names the hash of keys, with a warning under -w
--- switches
-w
-c
--- e
keys h; %h = ();
--- stderr
Unquoted string "h" may clash with future reserved word at -e line 1.
Hash %h missing the % in argument 1 of keys() at -e line 1.
-e syntax OK

=== without -w a bareword array is taken silently
--- switches
-c
--- e
push foo, 1;
--- stderr
-e syntax OK

=== the operand of chop must be modifiable
--- switches
-c
--- e
chop(1);
--- stderr
Can't modify constant item in chop at -e line 1, near "1)"
-e had compilation errors.
--- status 255

=== the operand of undef must be modifiable
--- switches
-c
--- e
undef 2;
--- stderr
Can't modify constant item in undef operator at -e line 1, near "2;"
-e had compilation errors.
--- status 255

=== the operand of pos must be modifiable
--- switches
-c
--- e
pos 3;
--- stderr
Can't modify constant item in match position at -e line 1, near "3;"
-e had compilation errors.
--- status 255

=== delete of something that is not a hash element dies at once
--- switches
-c
--- e
delete $x; substr($y);
--- stderr
delete argument is not a HASH element or slice at -e line 1.
--- status 255

=== exists of something that is not a hash element dies at once
--- switches
-c
--- e
exists &f;
--- stderr
exists operator argument is not a HASH element at -e line 1.
--- status 255

=== hash elements and slices are what delete and exists take
--- switches
-c
--- e
delete @h{1,2}; delete $h{1}; exists $h{2};
--- stderr
-e syntax OK

=== defaults of ops called without arguments compile
--- switches
-c
--- e
-t; stat; eof(); getc(); eof; print; print STDERR; chop; shift; glob; require;
--- stderr
-e syntax OK
