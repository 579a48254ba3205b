# Cases for the fake interpreter that must all pass.
# Each one exercises one feature of the case format.

=== stdout only
--- e
out hello\n
--- stdout
hello

=== stderr and status
--- e
out partial\n
err oops\n
exit 3
--- stdout
partial
--- stderr
oops
--- status 3

=== several -e lines
--- e
out one\n
--- e
out two\n
--- stdout
one
two

=== program file with default name
--- code
progname
out from a file\n
--- stdout
prog.tn
from a file

=== program file with its own name
--- code lib/main.tn
progname
--- stdout
lib/main.tn

=== switches before and arguments after the program
--- switches
-w
-Dx
--- code
switches
argv
--- args
first
-second

with spaces
--- stdout
[-w]
[-Dx]
[first]
[-second]
[]
[with spaces]

=== arguments after -e need --
--- e
argv
--- args
--
-x
--- stdout
[-x]

=== standard input
--- e
cat -
--- stdin
line 1
line 2
--- stdout
line 1
line 2

=== stdin without a final newline
--- e
cat -
--- stdin noeol
no newline
--- stdout noeol
no newline

=== stdin is /dev/null unless given
--- e
stdin-null
--- stdout
stdin is /dev/null

=== program read from stdin
--- stdin
out via stdin\n
--- stdout
via stdin

=== extra files in a fresh directory
--- e
ls
cat data.txt
cat sub/dir/more.txt
--- file data.txt
alpha
--- file sub/dir/more.txt noeol
beta
--- stdout noeol
data.txt
sub
sub/dir
sub/dir/more.txt
alpha
beta

=== executable extra file
--- e
mode run.sh
mode plain.txt
--- file run.sh exec
#!/bin/sh
--- file plain.txt
--- stdout
755
644

=== default environment
--- e
env LC_ALL
env TZ
env HOME
--- stdout
LC_ALL=C
TZ=UTC
HOME unset

=== environment set and removed per case
--- e
env GREETING
env EMPTY
env EQUALS
env TZ
env LC_ALL
--- env
GREETING=hi there
EMPTY=
EQUALS=a=b
-TZ
LC_ALL=POSIX
--- stdout
GREETING=hi there
EMPTY=
EQUALS=a=b
TZ unset
LC_ALL=POSIX

=== output without a final newline
--- e
out no newline
--- stdout noeol
no newline

=== anyeol accepts a final newline
--- e
out tolerant\n
--- stdout anyeol
tolerant

=== anyeol accepts a missing final newline
--- e
out tolerant
--- stdout anyeol
tolerant

=== regex holes
--- e
out HASH(0x55d0c0ffee10) pid 4242\n
out second line\n
--- stdout re
HASH(0x{{[0-9a-f]+}}) pid {{\d+}}
second line

=== regex hole spanning lines
--- e
out head\nnoise 1\nnoise 2\ntail\n
--- stdout re
head
{{(?:noise \d\n)*}}tail

=== literal braces in a regex section
--- e
out a{{b}}\n
--- stdout re
a{{\{\{}}b}}

=== regex text outside holes is exact
--- e
out a.b (c)\n
--- stdout re
a.b (c)

=== escapes in expected text
--- e
out tab\there\x00\xff\n
--- stdout esc
tab\there\0\xff

=== empty stdout section
--- e
exit 0
--- stdout

=== any stderr accepted
--- e
err whatever\n
--- stderr any

=== death by a signal
--- e
signal TERM
--- status signal TERM

=== body lines that look like headers
--- e
out --- x\n=== y\n\\--- z\n
--- stdout
\--- x
\=== y
\\--- z

=== trailing blank lines kept before another section
--- e
out a\n\n\n
--- stdout
a


--- status 0

=== timeout override
--- e
sleep 0.2
out woke\n
--- timeout 30
--- stdout
woke

=== bytes pass through unchanged
--- code
out caf\xc3\xa9\n
--- stdout
café

=== a leftover child does not hold the run
--- e
out before\n
spawn 60
exit 0
--- stdout
before
