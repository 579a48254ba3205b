# Splitting a 1 MB string on a separator pattern, repeated.
import re

s = "field1,field22;" * 70000
total = 0
for _ in range(20):
    f = re.split("[,;]", s)
    # Trailing empty fields are dropped, as the script's split does.
    while f and f[-1] == "":
        f.pop()
    total += len(f)
print(total)
