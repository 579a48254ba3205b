# Program entry and the interpreter's life cycle: what a start that fails
# before the program is compiled leaves behind.

=== a missing program file ends with the error number as status
--- args
missing.tn
--- stderr
Can't open tarn script "missing.tn": No such file or directory
--- status 2

=== a program file given after -- is still opened
--- switches
--
--- args
missing.tn
--- stderr
Can't open tarn script "missing.tn": No such file or directory
--- status 2

=== a program path through a missing directory ends with its error number
--- file dir/placeholder
--- args
dir/nothing/prog.tn
--- stderr
Can't open tarn script "dir/nothing/prog.tn": No such file or directory
--- status 2

=== a bad switch ends the start with status 255 and runs nothing
--- switches
-q
--- args
missing.tn
--- stderr
Unrecognized switch: -q  (-h will show valid options).
--- status 255
