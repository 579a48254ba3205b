# Reads every line of a file and does nothing with it (tarn -ne '').
import sys

with open(sys.argv[1], "rb") as f:
    for line in f:
        pass
