#!/usr/bin/env python3
"""Times line filtering, substitution and block reads over a big file.

Usage: bench/scripts/io_compare.py [path/to/tarn] [megabytes]   (default:
build/tarn, 100)
Writes a file of the given size in a temporary directory, then times
  tarn -ne 'print if /x/' FILE    beside grep x FILE and a Python 3 twin,
  tarn -pe 's/a/b/g' FILE         beside sed s/a/b/g FILE and a Python 3 twin,
  sysread in 64 KB blocks         beside a Python 3 twin (os.read),
each three times (least CPU time, user + system), with tarn's time as a
fraction of each other's. Outputs are compared.
"""
import os
import sys
import tempfile

from compare import run

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PYTHON = "/usr/bin/python3"


def make_text_file(path, megabytes):
    # A deterministic block of about 1 MB of lines of 20 to 100 letters
    # (roughly one line in four holds an "x"), repeated.
    letters = b"abcdefghijklmnopqrstuvwyz"
    state = 4321
    lines = []
    size = 0
    while size < 1 << 20:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        n = 20 + (state >> 8) % 81
        chars = bytearray()
        for _ in range(n):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            chars.append(letters[(state >> 10) % len(letters)])
        if (state >> 4) % 4 == 0:
            chars[(state >> 6) % n] = ord("x")
        chars.append(10)
        lines.append(bytes(chars))
        size += len(chars)
    block = b"".join(lines)
    with open(path, "wb") as f:
        for _ in range(megabytes):
            f.write(block)


def main():
    tarn = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tarn")
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big.txt")
        make_text_file(big, megabytes)
        cases = (
            ("grep /x/", [tarn, "-ne", "print if /x/", big], [
                ("grep", ["grep", "x", big]),
                ("python3", [PYTHON, os.path.join(HERE, "grep_lines.py"), big])]),
            ("s/a/b/g", [tarn, "-pe", "s/a/b/g", big], [
                ("sed", ["sed", "s/a/b/g", big]),
                ("python3", [PYTHON, os.path.join(HERE, "subst_lines.py"), big])]),
            ("sysread", [tarn, os.path.join(HERE, "sysread.tl"), big], [
                ("python3", [PYTHON, os.path.join(HERE, "sysread.py"), big])]),
        )
        print("%d MB file" % megabytes)
        print("%-10s %10s %-8s %10s %7s" % ("work", "tarn cpu s", "other", "cpu s", "ratio"))
        for name, tarn_cmd, others in cases:
            t_time, _, t_out = run(tarn_cmd, runs=3)
            for other, cmd in others:
                o_time, _, o_out = run(cmd, runs=3)
                same = "" if t_out == o_out else "  (outputs differ)"
                ratio = t_time / o_time if o_time > 0 else float("inf")
                print("%-10s %10.3f %-8s %10.3f %7.2f%s" % (name, t_time, other, o_time, ratio, same))


if __name__ == "__main__":
    main()
