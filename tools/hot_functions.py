#!/usr/bin/env python3
"""Writes tools/hot_functions.txt: the text sections of the functions the
benchmark programs spend their time in, most often hot first, for the
release link's section ordering.

Usage: tools/hot_functions.py TARN PERF_DATA... > tools/hot_functions.txt
Each PERF_DATA is a `perf record -e cpu-clock` profile of TARN running one
of bench/scripts' programs; a function is kept when it takes at least 0.05%
of some profile's samples.
"""
import re
import subprocess
import sys


def hot_symbols(binary, data):
    out = subprocess.run(["perf", "report", "-i", data, "--stdio", "--no-demangle"],
                         capture_output=True, text=True, check=True).stdout
    name = binary.rsplit("/", 1)[-1]
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 5 or line.startswith("#") or fields[2] != name:
            continue
        if float(fields[0].rstrip("%")) >= 0.05:
            yield fields[-1]


def main():
    binary, profiles = sys.argv[1], sys.argv[2:]
    counts = {}
    for data in profiles:
        for sym in hot_symbols(binary, data):
            counts[sym] = counts.get(sym, 0) + 1
    # The aligned marker that starts the block (core/runloop.cpp).
    print(".text.tn_hot_block_start")
    seen = set()
    for sym in sorted(counts, key=lambda s: -counts[s]):
        base = re.sub(r"\.(lto_priv|part|constprop|isra)\.[0-9]+$|\.cold$", "", sym)
        if base not in seen:
            seen.add(base)
            print(f".text.{base}*")


if __name__ == "__main__":
    main()
