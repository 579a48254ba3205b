# regex-dna: the same work as regexdna.tl.
import re
import sys

with open(sys.argv[1]) as f:
    seq = f.read()
ilen = len(seq)
seq = re.sub('>.*\n|\n', '', seq)
clen = len(seq)

for pat in ('agggtaaa|tttaccct', '[cgt]gggtaaa|tttaccc[acg]', 'a[act]ggtaaa|tttacc[agt]t',
            'ag[act]gtaaa|tttac[agt]ct', 'agg[act]taaa|ttta[agt]cct', 'aggg[acg]aaa|ttt[cgt]ccct',
            'agggt[cgt]aa|tt[acg]accct', 'agggta[cgt]a|t[acg]taccct', 'agggtaa[cgt]|[acg]ttaccct'):
    print("%s %d" % (pat, len(re.findall(pat, seq, re.I))))

iub = [('B', '(c|g|t)'), ('D', '(a|g|t)'), ('H', '(a|c|t)'), ('K', '(g|t)'),
       ('M', '(a|c)'), ('N', '(a|c|g|t)'), ('R', '(a|g)'), ('S', '(c|g)'),
       ('V', '(a|c|g)'), ('W', '(a|t)'), ('Y', '(c|t)')]
for code, alt in iub:
    seq = re.sub(code, alt, seq)
print("\n%d\n%d\n%d" % (ilen, clen, len(seq)))
