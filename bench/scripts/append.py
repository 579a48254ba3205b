# A loop of string appends, the same work as append.tl.
s = ""
for i in range(2000000):
    s += "x"
    if i % 1000 == 0:
        s += str(i)
print(len(s))
