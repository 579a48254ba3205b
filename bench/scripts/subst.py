# Global substitution over a 1 MB string, repeated.
import re

s = "abcdefghix" * 100000
total = 0
for _ in range(20):
    t, n = re.subn("x", "y", s)
    total += n
print(total)
