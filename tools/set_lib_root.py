#!/usr/bin/env python3
"""Writes the library root into an installed tarn binary.

Usage: set_lib_root.py BINARY ROOT

The binary holds one cell that starts with a marker and is followed by the
root of its built-in library directories (the build tree's lib/ directory
when it was built).  This replaces that root with ROOT, so the installed
interpreter finds its library under the install prefix.  ROOT must contain
"/lib" and fit the cell.
"""
import os
import sys

MARKER = b"@(#)tarn library root:"
CELL_SIZE = 4096


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    binary, root = argv[1], argv[2]
    if "/lib" not in root:
        sys.stderr.write("set_lib_root: %s: the root must contain /lib\n" % root)
        return 1
    new_root = root.encode()
    room = CELL_SIZE - len(MARKER) - 1
    if len(new_root) > room or b"\0" in new_root:
        sys.stderr.write("set_lib_root: %s: longer than %d bytes\n" % (root, room))
        return 1
    with open(binary, "rb") as f:
        data = bytearray(f.read())
    at = data.find(MARKER)
    if at < 0 or data.find(MARKER, at + 1) >= 0:
        sys.stderr.write("set_lib_root: %s: no single library root cell\n" % binary)
        return 1
    start = at + len(MARKER)
    data[start:start + room + 1] = new_root + b"\0" * (room + 1 - len(new_root))
    mode = os.stat(binary).st_mode
    tmp = binary + ".root"
    with open(tmp, "wb") as f:
        f.write(data)
    os.chmod(tmp, mode)
    os.replace(tmp, binary)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
