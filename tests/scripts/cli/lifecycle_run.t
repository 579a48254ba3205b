# Program entry and the interpreter's life cycle with a program that
# compiles (for now every program compiles to nothing). Parked until code
# values can be destroyed (cv_destroy_body) and I/O handles closed
# (io_close_streams): rename to lifecycle_run.t then.

=== an empty -e program exits with status 0 and prints nothing
--- e

--- status 0

=== several -e lines make one program
--- e

--- e
# a comment line
--- e

--- status 0

=== an empty program file exits with status 0
--- code

--- status 0

=== the program's arguments do not disturb the run
--- code

--- args
-x
--
a b
--- status 0

=== a program read from standard input
--- stdin

--- status 0

=== -c says the syntax is OK on standard error and exits 0
--- switches
-c
--- e

--- stderr
-e syntax OK
--- status 0

=== -c names the program file
--- switches
-c
--- code prog.tn

--- stderr
prog.tn syntax OK
--- status 0

=== -Dl traces the scopes around the compile and announces execution
--- switches
-Dl
--- e

--- stderr re
(-e:0)	LEAVE scope 1 at tarn:{{\d+}}
(-e:0)	ENTER scope 1 at tarn:{{\d+}}

EXECUTING...

(-e:0)	LEAVE scope 1 at tarn:{{\d+}}
--- status 0

=== destruct level 1 frees everything silently
--- env
TARN_DESTRUCT_LEVEL=1
--- e

--- status 0

=== destruct level 2 finds the stacks balanced after an empty program
--- env
TARN_DESTRUCT_LEVEL=2
--- e

--- status 0

=== destruct level 2 closes the program file once after a module loaded at the end of the compile
# %! loads its module once the main compile has read the whole file.
--- env
TARN_DESTRUCT_LEVEL=2
--- code
$! = 0; @n = keys %!; print @n > 100 ? "many\n" : "few\n";
--- stdout
many

=== destruct level 2 frees open directory handles and what failed compiles left
--- env
TARN_DESTRUCT_LEVEL=2
--- e
opendir D, "."; opendir E, "/"; my @x = readdir D;
eval q{ sub kept { 1 } my @a = (1, 2; }; do "./missing.tn"; print "done\n";
--- stdout
done

=== a non-numeric destruct level counts as 0
--- env
TARN_DESTRUCT_LEVEL=many
--- e

--- status 0
