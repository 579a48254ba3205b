#!/usr/bin/env python3
"""Writes the seed corpus of a fuzz target from the script tests.

Usage: fuzz_seeds.py TARGET OUTDIR [TESTS_DIR]

parse    every "--- e" and "--- code" body of tests/scripts
regex    every m//, qr// and s/// pattern in those bodies, with a flag
         byte and a subject drawn from the same body
sprintf  every format given to sprintf/printf in those bodies
pack     every template given to pack/unpack in those bodies, with the
         strings of the same body as data and items
sdbm     small databases: one page, and pages split by one and two hash
         bits, behind the two-byte directory length
bytecode short instruction streams that build values, ops and globs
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
TEMPLATE = re.compile(r"\b(?:un)?pack\s*\(?\s*([\"'])((?:[^\\\n]|\\.)*?)\1")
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
        elif target == "pack":
            strings = re.findall(r"[\"']([^\"'\n]{1,60})[\"']", body) or ["abc"]
            for i, (_, tmpl) in enumerate(TEMPLATE.findall(body)):
                data = strings[(i + 1) % len(strings)].encode()
                yield tmpl.encode() + b"\0" + data + b"\0abc\0#42\0#-3.5\0#4294967295\0x"
        else:
            return


PAGE_SIZE = 1024


def sdbm_hash(key):
    h = 0
    for b in key:
        h = (h * 65599 + (b - 256 if b > 127 else b)) & 0xFFFFFFFF
    return h


def sdbm_page(pairs):
    """One page: the offset table from the front, pairs from the back."""
    page = bytearray(PAGE_SIZE)
    offsets, off = [], PAGE_SIZE
    for key, value in pairs:
        off -= len(key)
        page[off:off + len(key)] = key
        offsets.append(off)
        off -= len(value)
        page[off:off + len(value)] = value
        offsets.append(off)
    words = [len(offsets)] + offsets
    for i, w in enumerate(words):
        page[2 * i:2 * i + 2] = w.to_bytes(2, "little")
    return bytes(page)


def sdbm_seeds():
    keys = [b"k%d" % i for i in range(12)] + [b"", b"\xff\x00x", b"long" * 20]
    pairs = [(k, b"value of " + k) for k in keys]
    # depth 0: no directory bits, one page
    yield b"\0\0" + sdbm_page(pairs)
    # depth 1: bit 0 set, pages 0 and 1 split by hash bit 1
    low = [p for p in pairs if not sdbm_hash(p[0]) & 1]
    high = [p for p in pairs if sdbm_hash(p[0]) & 1]
    yield b"\1\0\x01" + sdbm_page(low) + sdbm_page(high)
    # depth 2 on the low side: bits 0 and 1 set, pages 0, 1 and 2
    low0 = [p for p in low if not sdbm_hash(p[0]) & 2]
    low2 = [p for p in low if sdbm_hash(p[0]) & 2]
    yield b"\1\0\x03" + sdbm_page(low0) + sdbm_page(high) + sdbm_page(low2)
    yield b"\0\0" + sdbm_page([])


def u8(v):
    return bytes([v & 255])


def u16(v):
    return (v & 0xFFFF).to_bytes(2, "big")


def u32(v):
    return (v & 0xFFFFFFFF).to_bytes(4, "big")


def bytecode_seeds():
    """Streams of the loader's instructions: new values of each kind with
    their fields, new ops of each record kind linked together, globs,
    stashes, magic and comment lines."""
    pv = lambda text: u32(len(text) + 1) + text + b"\0"
    for kind in range(16):
        s = u8(6) + u8(kind) + u8(3) + u32(kind)
        s += u8(19) + u32(42) + u8(21) + b"1.5\0" + u8(9) + pv(b"text") + u8(18)
        s += u8(16) + u32(kind) + u8(13) + u8(kind + 1) + u8(0)
        yield s
    ops = b""
    for kind in range(12):
        ops += u8(7) + u8(kind) + u8(4) + u32(kind) + u8(86) + u16(kind) + u8(88) + u8(2)
    for kind in range(1, 12):
        ops += u8(2) + u32(kind) + u8(82) + u32(kind - 1) + u8(83) + u32(kind - 1) + u8(90) + u32(0)
    yield ops + u8(0)
    yield (u8(67) + b"main::x\0" + u8(3) + u32(1) + u8(6) + u8(1) + u8(3) + u32(2)
           + u8(1) + u32(1) + u8(69) + u32(2) + u8(71) + u32(1) + u8(0))
    yield u8(68) + b"main\0" + u8(3) + u32(3) + u8(6) + u8(11) + u8(3) + u32(4) + u8(60) + u32(4) + u8(0)
    yield (u8(6) + u8(7) + u8(61) + u8(ord("q")) + u8(62) + u32(0) + u8(63) + u16(1)
           + u8(9) + pv(b"ptr") + u8(65) + u8(0))
    yield b"# a comment line\n" + u8(6) + u8(10) + u8(53) + u32(3) + u8(55) + u32(1) + u8(0)
    yield (u8(7) + u8(6) + u8(4) + u32(5) + u8(86) + u16(31) + u8(9) + pv(b"a+b") + u8(100)
           + u8(101) + u16(0) + u8(116) + u32(5) + u8(117) + u32(5) + u8(0))


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    target, out = sys.argv[1], sys.argv[2]
    tests_dir = sys.argv[3] if len(sys.argv) == 4 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scripts")
    os.makedirs(out, exist_ok=True)
    count = 0
    generated = {"sdbm": sdbm_seeds, "bytecode": bytecode_seeds}
    for seed in generated[target]() if target in generated else seeds(target, tests_dir):
        name = hashlib.sha1(seed).hexdigest()
        with open(os.path.join(out, name), "wb") as f:
            f.write(seed)
        count += 1
    print(f"{count} seeds for {target} in {out}")


if __name__ == "__main__":
    main()
