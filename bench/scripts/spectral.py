# spectral-norm: the same work as spectral.tl.
import sys


def A(i, j):
    return 1.0 / ((i + j) * (i + j + 1) / 2 + i + 1)


def Av(n, v):
    r = [0] * n
    for i in range(n):
        s = 0
        for j in range(n):
            s += A(i, j) * v[j]
        r[i] = s
    return r


def Atv(n, v):
    r = [0] * n
    for i in range(n):
        s = 0
        for j in range(n):
            s += A(j, i) * v[j]
        r[i] = s
    return r


def AtAv(n, v):
    return Atv(n, Av(n, v))


n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
u = [1] * n
v = None
for _ in range(10):
    v = AtAv(n, u)
    u = AtAv(n, v)
vBv = vv = 0
for i in range(n):
    vBv += u[i] * v[i]
    vv += v[i] * v[i]
print("%0.9f" % ((vBv / vv) ** 0.5))
