# Command-line switches, TARN5OPT and opening the program.

=== -h prints the usage and the switch table
--- switches
-h
--- stdout re

Usage: {{\S+}} [switches] [--] [programfile] [arguments]
  -0[octal]       specify record separator (\0, if no argument)
  -a              autosplit mode with -n or -p (splits $_ into @F)
  -c              check syntax only (runs BEGIN and END blocks)
  -d[:debugger]   run scripts under debugger
  -D[number/list] set debugging flags (argument is a bit mask or flags)
  -e 'command'    one line of script. Several -e's allowed. Omit [programfile].
  -F/pattern/     split() pattern for autosplit (-a). The //'s are optional.
  -i[extension]   edit <> files in place (make backup if extension supplied)
  -Idirectory     specify @INC/#include directory (may be used more than once)
  -l[octal]       enable line ending processing, specifies line terminator
  -[mM][-]module.. executes `use/no module...' before executing your script.
  -n              assume 'while (<>) { ... }' loop around your script
  -p              assume loop like -n but print line also like sed
  -P              run script through C preprocessor before compilation
  -s              enable some switch parsing for switches after script name
  -S              look for the script using PATH environment variable
  -T              turn on tainting checks
  -u              dump core after parsing script
  -U              allow unsafe operations
  -v              print version number, patchlevel plus VERY IMPORTANT tarn info
  -V[:variable]   print tarn configuration information
  -w              TURN WARNINGS ON FOR COMPILATION OF YOUR SCRIPT. Recommended.
  -x[directory]   strip off text before #!tarn line and perhaps cd to directory
  
--- status 0

=== --help acts as -h after other switches
--- switches
-w
--help
--- stdout re

Usage: {{(?s:.*)}}-x[directory]   strip off text before #!tarn line and perhaps cd to directory
  
--- status 0

=== -v prints the version
--- switches
-v
--- stdout

This is tarn, version 5.005_01 built for BePC-beos

Copyright (c) the tarn developers.

tarn may be copied only under the terms of the licence that comes with
its source distribution.  It comes with no warranty of any kind.

Documentation for tarn is included with the distribution.

--- status 0

=== --version acts as -v
--- switches
--version
--- stdout re

This is tarn, version 5.005_01 built for BePC-beos
{{(?s:.*)}}
--- status 0

=== an unknown switch letter
--- switches
-wq
--- stderr
Unrecognized switch: -q  (-h will show valid options).
--- status 255

=== an unknown long switch shows the text after the first dash
--- switches
--foo
--- stderr
Unrecognized switch: --foo  (-h will show valid options).
--- status 255

=== -e with nothing after it
--- switches
-e
--- stderr
No code specified for -e.
--- status 255

=== TARN5OPT refuses switches outside its set
# It is read after the command line, before the program is opened.
--- env
TARN5OPT=-w -e1
--- switches
nosuch.tn
--- stderr
Illegal switch in TARN5OPT: -e.
--- status 255

=== TARN5OPT is ignored in taint mode
--- env
TARN5OPT=-e1
--- switches
-T
nosuch.tn
--- stderr
Can't open tarn script "nosuch.tn": No such file or directory
--- status 2

=== a program file that is not there
--- switches
nosuch.tn
--- stderr
Can't open tarn script "nosuch.tn": No such file or directory
--- status 2

=== -x without a #! line naming tarn
--- switches
-x
--- code
#!/bin/sh
echo hello
--- stderr
No Tarn script found in input
--- status 255
