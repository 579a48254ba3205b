# Substrings, searches and joins over a generated text.
text = "".join("w%d " % (i % 97) for i in range(20000))
hits = 0
total = 0
for _ in range(50):
    pos = 0
    while True:
        pos = text.find("w4", pos)
        if pos < 0:
            break
        hits += 1
        pos += 1
    i = 0
    while i < len(text) - 8:
        total += len(text[i:i + 5]) + ord(text[i])
        i += 7
    parts = [text[j * 3:j * 3 + 4] for j in range(1000)]
    joined = ",".join(parts)
    total += len(joined) + joined.rfind(",")
print(hits, total)
