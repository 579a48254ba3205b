# Sorting keys by their hash values: a numeric and a string comparison of
# dictionary values.
import sys

n = int(sys.argv[1]) if len(sys.argv) > 1 else 20
num = {}
st = {}
s = 7
for i in range(1, 20001):
    s = (s * 3877 + 29573) % 139968
    num["k%d" % i] = s
    st["k%d" % i] = "w%d" % (s % 7919)
keys = list(num)
check = 0
for _ in range(n):
    by_num = sorted(keys, key=num.__getitem__)
    by_str = sorted(keys, key=st.__getitem__, reverse=True)
    for p in (0, 100, 5000, 19999):
        check = (check * 31 + num[by_num[p]] + len(st[by_str[p]])) % 1000003
print(check)
