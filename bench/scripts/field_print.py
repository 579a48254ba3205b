# Prints the third whitespace-separated field of each line (tarn -lane 'print $F[2]').
import sys

out = sys.stdout.buffer
with open(sys.argv[1], "rb") as f:
    for line in f:
        fields = line.split()
        out.write((fields[2] if len(fields) > 2 else b"") + b"\n")
