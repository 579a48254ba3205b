# Prints every line of a file with each "a" made "b" (tarn -pe 's/a/b/g').
import re
import sys

pattern = re.compile(rb"a")
out = sys.stdout.buffer
with open(sys.argv[1], "rb") as f:
    for line in f:
        out.write(pattern.sub(b"b", line))
