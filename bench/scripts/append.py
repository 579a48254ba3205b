# A loop of string appends, the same work as append.tl (in a function, so
# that the string is a local, as the script's lexical is).
def main():
    s = ""
    for i in range(2000000):
        s += "x"
        if i % 1000 == 0:
            s += str(i)
    print(len(s))


main()
