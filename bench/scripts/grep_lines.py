# Prints the lines of a file that hold an "x" (tarn -ne 'print if /x/').
import re
import sys

pattern = re.compile(rb"x")
out = sys.stdout.buffer
with open(sys.argv[1], "rb") as f:
    for line in f:
        if pattern.search(line):
            out.write(line)
