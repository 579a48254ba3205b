#!/usr/bin/env python3
"""Writes the seed corpus of a fuzz target from the script tests.

Usage: fuzz_seeds.py TARGET OUTDIR [TESTS_DIR]

parse    every "--- e" and "--- code" body of tests/scripts
regex    every m//, qr// and s/// pattern in those bodies, with a flag
         byte and a subject drawn from the same body
sprintf  every format given to sprintf/printf in those bodies
The seeds are files named by the hash of their content.
"""
import hashlib
import os
import re
import sys

HEADER = re.compile(r"^(===|---) ?")
PROGRAM_SECTIONS = ("e", "code")


def program_bodies(tests_dir):
    for root, _, files in os.walk(tests_dir):
        for name in sorted(files):
            if not name.endswith(".t"):
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            body, keep = [], False
            for line in lines + ["=== end"]:
                if HEADER.match(line):
                    if keep and body:
                        yield "\n".join(body)
                    body = []
                    words = line.split()
                    keep = words[0] == "---" and len(words) > 1 and words[1] in PROGRAM_SECTIONS
                elif keep:
                    body.append(line)


PATTERN = re.compile(r"(?:\bm|\bqr|\bs|=~\s*)/((?:[^/\\\n]|\\.){1,80})/")
FORMAT = re.compile(r"\bs?printf\s*\(?\s*([\"'])((?:[^\\\n]|\\.)*?)\1")


def seeds(target, tests_dir):
    for body in program_bodies(tests_dir):
        if target == "parse":
            yield body.encode()
        elif target == "regex":
            strings = re.findall(r"[\"']([^\"'\n]{1,60})[\"']", body) or ["abc"]
            for i, pat in enumerate(PATTERN.findall(body)):
                flags = bytes([(i * 37) & 0xFF])
                yield flags + b"\0" + pat.encode() + b"\0" + strings[i % len(strings)].encode()
        elif target == "sprintf":
            for _, fmt in FORMAT.findall(body):
                if "%" in fmt:
                    yield fmt.encode() + b"\0abc\0#42\0#-3.5\0#1e10\0x"
        else:
            return  # binary inputs (sdbm pages, bytecode) start from an empty corpus


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    target, out = sys.argv[1], sys.argv[2]
    tests_dir = sys.argv[3] if len(sys.argv) == 4 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scripts")
    os.makedirs(out, exist_ok=True)
    count = 0
    for seed in seeds(target, tests_dir):
        name = hashlib.sha1(seed).hexdigest()
        with open(os.path.join(out, name), "wb") as f:
            f.write(seed)
        count += 1
    print(f"{count} seeds for {target} in {out}")


if __name__ == "__main__":
    main()
