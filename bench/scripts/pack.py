# Packs and unpacks a ten-field binary record a million times.
import struct

total = 0
length = 0
for i in range(1000000):
    rec = struct.pack("<IHBIHbhi4sd", i, i & 0xffff, i & 0xff, i * 3, 7, -5, -300, -i, b"abcd", i * 4)
    length += len(rec)
    f = struct.unpack("<IHBIHbhi4sd", rec)
    total += f[0] + f[1] + f[2] + f[6] + int(f[9])
print(length, total)
