# fasta: the same work as fasta.tl.
import sys

IM, IA, IC = 139968, 3877, 29573
last = 42


def gen_random(maximum):
    global last
    last = (last * IA + IC) % IM
    return maximum * last / IM


alu = ('GGCCGGGCGCGGTGGCTCACGCCTGTAATCCCAGCACTTTGG'
       'GAGGCCGAGGCGGGCGGATCACCTGAGGTCAGGAGTTCGAGA'
       'CCAGCCTGGCCAACATGGTGAAACCCCGTCTCTACTAAAAAT'
       'ACAAAAATTAGCCGGGCGTGGTGGCGCGCGCCTGTAATCCCA'
       'GCTACTCGGGAGGCTGAGGCAGGAGAATCGCTTGAACCCGGG'
       'AGGCGGAGGTTGCAGTGAGCCGAGATCGCGCCACTGCACTCC'
       'AGCCTGGGCGACAGAGCGAGACTCCGTCTCAAAAA')

iub = [['a', 0.27], ['c', 0.12], ['g', 0.12], ['t', 0.27],
       ['B', 0.02], ['D', 0.02], ['H', 0.02], ['K', 0.02],
       ['M', 0.02], ['N', 0.02], ['R', 0.02], ['S', 0.02],
       ['V', 0.02], ['W', 0.02], ['Y', 0.02]]
homosapiens = [['a', 0.3029549426680], ['c', 0.1979883004921],
               ['g', 0.1975473066391], ['t', 0.3015094502008]]


def make_cumulative(table):
    p = 0
    for pair in table:
        p += pair[1]
        pair[1] = p


def make_repeat(ident, desc, s, n, out):
    out.write(">%s %s\n" % (ident, desc))
    length = len(s)
    ss = s * (60 // length + 2)
    pos = 0
    while n > 0:
        line = n if n < 60 else 60
        out.write(ss[pos:pos + line] + "\n")
        pos = (pos + line) % length
        n -= line


def make_random(ident, desc, table, n, out):
    out.write(">%s %s\n" % (ident, desc))
    while n > 0:
        line = n if n < 60 else 60
        buf = ''
        for _ in range(line):
            r = gen_random(1.0)
            for pair in table:
                if r < pair[1]:
                    buf += pair[0]
                    break
        out.write(buf + "\n")
        n -= line


n = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
make_cumulative(iub)
make_cumulative(homosapiens)
out = sys.stdout
make_repeat('ONE', 'Homo sapiens alu', alu, n * 2, out)
make_random('TWO', 'IUB ambiguity codes', iub, n * 3, out)
make_random('THREE', 'Homo sapiens frequency', homosapiens, n * 5, out)
