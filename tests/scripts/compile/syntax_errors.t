# tarn -c on broken programs: each syntax error is reported with its
# position and context, parsing goes on after it, and the compile fails.

=== an operator without its right operand, before a semicolon
--- switches
-c
--- e
1 +;
--- stderr
syntax error at -e line 1, near "+;"
-e had compilation errors.
--- status 255

=== an operator without its right operand at the end of the program
--- switches
-c
--- e
1 +
--- stderr
syntax error at -e line 1, at EOF
-e had compilation errors.
--- status 255

=== each broken statement is reported on its own line
--- switches
-c
--- e
1 +;
--- e
2;
--- e
3 *;
--- stderr
syntax error at -e line 1, near "+;"
syntax error at -e line 3, near "*;"
-e had compilation errors.
--- status 255

=== the tenth error ends the compile at once
--- switches
-c
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- e
1 +;
--- stderr
syntax error at -e line 1, near "+;"
syntax error at -e line 2, near "+;"
syntax error at -e line 3, near "+;"
syntax error at -e line 4, near "+;"
syntax error at -e line 5, near "+;"
syntax error at -e line 6, near "+;"
syntax error at -e line 7, near "+;"
syntax error at -e line 8, near "+;"
syntax error at -e line 9, near "+;"
syntax error at -e line 10, near "+;"
-e has too many errors.
--- status 255

=== a program that is not compiled does not run
--- e
print "ran\n"; 1 +;
--- stderr
syntax error at -e line 1, near "+;"
Execution of -e aborted due to compilation errors.
--- status 255

=== the first report after a multi-line string hints at a runaway string once
--- switches
-c
--- code
$x = "abc
def" 1;
--- stderr re
Number found where operator expected at prog.tn line 2, near "{{[^\n]*}}"
  (Might be a runaway multi-line "" string starting on line 1)
syntax error at prog.tn line 2, near "{{[^\n]*}}"
prog.tn had compilation errors.
--- status 255
