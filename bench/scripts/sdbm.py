# Stores 100000 pairs in a dbm.dumb database, then fetches every one back,
# the same work as sdbm.tl.
import dbm.dumb
import os
import sys

base = sys.argv[1]
db = dbm.dumb.open(base, "n")
for i in range(1, 100001):
    db[("key%d" % i).encode()] = ("value %d" % i).encode()
total = 0
for i in range(1, 100001):
    total += len(db[("key%d" % i).encode()])
db.close()
for suffix in (".dat", ".dir", ".bak"):
    if os.path.exists(base + suffix):
        os.unlink(base + suffix)
print(total)
