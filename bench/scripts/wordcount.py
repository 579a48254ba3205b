# Counts the words of a file in a dict and prints the ten most frequent,
# the same work as wordcount.tl.
import sys

count = {}
with open(sys.argv[1]) as f:
    for line in f:
        for w in line.split():
            count[w] = count.get(w, 0) + 1
top = sorted(count, key=lambda w: (-count[w], w))
for w in top[:10]:
    print(w, count[w])
