# k-nucleotide: the same work as knucleotide.tl.
import sys

seq = []
inside = False
with open(sys.argv[1]) as f:
    for line in f:
        if line.startswith('>'):
            inside = line.startswith('>THREE')
            continue
        if inside:
            seq.append(line.rstrip('\n').upper())
seq = ''.join(seq)


def frequencies(k):
    count = {}
    for i in range(len(seq) - k + 1):
        s = seq[i:i + k]
        count[s] = count.get(s, 0) + 1
    return count


for k in (1, 2):
    count = frequencies(k)
    total = len(seq) - k + 1
    for key in sorted(count, key=lambda s: (-count[s], s)):
        print("%s %.3f" % (key, 100 * count[key] / total))
    print()
for s in ('GGT', 'GGTA', 'GGTATT', 'GGTATTTTAATT', 'GGTATTTTAATTTATAGT'):
    count = frequencies(len(s))
    print("%d\t%s" % (count.get(s, 0), s))
