# Reads a file in 64 KB blocks with os.read; prints the byte count.
import os
import sys

fd = os.open(sys.argv[1], os.O_RDONLY)
total = 0
while True:
    buf = os.read(fd, 65536)
    if not buf:
        break
    total += len(buf)
print(total)
