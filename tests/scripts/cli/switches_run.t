# Switch cases that compile and run a (for now empty) program. Parked until
# code values can be destroyed at teardown (cv_destroy_body): rename to
# switches_run.t then.

=== several -e lines make one (empty for now) program
--- e
# first line
--- e
# second line
--- status 0

=== -e text taken from the next argument, with -- before the script arguments
--- switches
-w
--- e
# nothing
--- args
--
-x
--- status 0

=== -c on an empty -e program
--- switches
-c
--- e
# nothing
--- stderr
-e syntax OK
--- status 0

=== -c on an empty program file
--- switches
-c
--- code
# nothing here
--- stderr
prog.tn syntax OK
--- status 0
