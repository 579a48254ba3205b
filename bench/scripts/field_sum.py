# Sums the tenth whitespace-separated field of each line
# (tarn -lane '$s += $F[9]; END { print $s }'); every such field is an integer.
import sys

total = 0
with open(sys.argv[1], "rb") as f:
    for line in f:
        fields = line.split()
        if len(fields) > 9:
            total += int(fields[9])
print(total)
