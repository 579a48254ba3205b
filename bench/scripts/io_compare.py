#!/usr/bin/env python3
"""Times line filtering, substitution, field splitting and block reads.

Usage: bench/scripts/io_compare.py [path/to/tarn] [megabytes] [--runs N]
(default: build/tarn, 100 MB, 3 runs)
Writes two files of the given size in a temporary directory, a text of
lines of 20 to 100 letters and a log of 100-byte lines of 13 fields, then
times, each pair interleaved (least CPU time, user + system):
  tarn -ne ''                     beside awk and a Python 3 twin (reading only),
  tarn -ne 'print if /x/'         beside grep x and a Python 3 twin,
  tarn -pe 's/a/b/g'              beside sed s/a/b/g and a Python 3 twin,
  tarn -lane 'print $F[2]'        beside awk '{print $3}' and a Python 3 twin,
  tarn -lane '$s += $F[9]; END { print $s }'
                                  beside awk and a Python 3 twin,
  sysread in 64 KB blocks         beside a Python 3 twin (os.read),
and prints tarn's time per line and as a fraction of each other's. Outputs
are compared. The Python twins run under /usr/bin/python3.
"""
import os
import sys
import tempfile

from compare import run_interleaved

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PYTHON = "/usr/bin/python3"


def lcg(state):
    return (state * 1103515245 + 12345) & 0x7FFFFFFF


def write_repeated(path, block, megabytes):
    with open(path, "wb") as f:
        for _ in range(megabytes):
            f.write(block)
    return block.count(b"\n") * megabytes


def make_text_file(path, megabytes):
    # A deterministic block of about 1 MB of lines of 20 to 100 letters
    # (roughly one line in four holds an "x"), repeated.
    letters = b"abcdefghijklmnopqrstuvwyz"
    state = 4321
    lines = []
    size = 0
    while size < 1 << 20:
        state = lcg(state)
        n = 20 + (state >> 8) % 81
        chars = bytearray()
        for _ in range(n):
            state = lcg(state)
            chars.append(letters[(state >> 10) % len(letters)])
        if (state >> 4) % 4 == 0:
            chars[(state >> 6) % n] = ord("x")
        chars.append(10)
        lines.append(bytes(chars))
        size += len(chars)
    return write_repeated(path, b"".join(lines), megabytes)


def make_log_file(path, megabytes):
    # About 1 MB of access-log-like lines of 13 fields, each 100 bytes with
    # its newline, repeated.
    state = 1234
    lines = []
    size = 0
    while size < 1 << 20:
        v = []
        for _ in range(6):
            state = lcg(state)
            v.append(state >> 8)
        line = '10.%d.%d.%d - - [27/Dec/2026:10:%02d:%02d +0000] "GET /p/%d HTTP/1.1" %d %d "-" "ua/%d"' % (
            v[0] % 256, v[1] % 256, v[2] % 256, v[0] % 60, v[1] % 60, v[3] % 100000,
            (200, 200, 200, 404, 301)[v[4] % 5], v[5] % 100000, v[2] % 100)
        line = (line + " " + "z" * 100)[:99] if len(line) < 98 else line[:99]
        lines.append(line.encode() + b"\n")
        size += 100
    return write_repeated(path, b"".join(lines), megabytes)


def main():
    args = sys.argv[1:]
    runs = 3
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at:at + 2]
    tarn = args[0] if args else os.path.join(ROOT, "build", "tarn")
    megabytes = int(args[1]) if len(args) > 1 else 100
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big.txt")
        log = os.path.join(tmp, "log.txt")
        big_lines = make_text_file(big, megabytes)
        log_lines = make_log_file(log, megabytes)
        py = lambda name, path: (
            "python3", [PYTHON, os.path.join(HERE, name), path])
        cases = (
            ("-ne ''", log_lines, [tarn, "-ne", "", log], [
                ("awk", ["awk", "END {}", log]),
                py("read_lines.py", log)]),
            ("grep /x/", big_lines, [tarn, "-ne", "print if /x/", big], [
                ("grep", ["grep", "x", big]),
                py("grep_lines.py", big)]),
            ("s/a/b/g", big_lines, [tarn, "-pe", "s/a/b/g", big], [
                ("sed", ["sed", "s/a/b/g", big]),
                py("subst_lines.py", big)]),
            ("$F[2]", log_lines, [tarn, "-lane", "print $F[2]", log], [
                ("awk", ["awk", "{print $3}", log]),
                py("field_print.py", log)]),
            ("sum $F[9]", log_lines, [tarn, "-lane", "$s += $F[9]; END { print $s }", log], [
                ("awk", ["awk", "{s += $10} END {printf \"%.0f\\n\", s}", log]),
                py("field_sum.py", log)]),
            ("sysread", 0, [tarn, os.path.join(HERE, "sysread.tl"), big], [
                py("sysread.py", big)]),
        )
        print("%d MB files, %d and %d lines; least CPU time of %d runs" %
              (megabytes, big_lines, log_lines, runs))
        print("%-10s %10s %8s  %-8s %10s %8s %7s" %
              ("work", "tarn cpu s", "us/line", "other", "cpu s", "us/line", "ratio"))
        for name, lines, tarn_cmd, others in cases:
            cmds = [tarn_cmd] + [cmd for _, cmd in others]
            best, _, outs = run_interleaved(cmds, runs)
            per_line = lambda t: "%8.3f" % (t * 1e6 / lines) if lines else "%8s" % "-"
            for k, (other, _) in enumerate(others, 1):
                same = "" if outs[0] == outs[k] else "  (outputs differ)"
                ratio = best[0] / best[k] if best[k] > 0 else float("inf")
                print("%-10s %10.3f %s  %-8s %10.3f %s %7.2f%s" %
                      (name, best[0], per_line(best[0]), other, best[k], per_line(best[k]), ratio, same))


if __name__ == "__main__":
    main()
