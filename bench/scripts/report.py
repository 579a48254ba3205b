# A report of 100000 lines, the same work as report.tl: fixed-width fields
# (left, right, two decimals, centred), trailing blanks trimmed.
import sys


def main():
    tags = ["red", "green", "blue"]
    write = sys.stdout.write
    line = "{:<11} {:>6} {:7.2f} {:^8}".format
    for i in range(100000):
        name = "item" + str(i % 97)
        qty = i % 1000
        price = (i % 10000) * 0.25
        tag = tags[i % 3]
        write(line(name, qty, price, tag).rstrip() + "\n")


main()
