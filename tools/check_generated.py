#!/usr/bin/env python3
"""Runs every generator in check mode: fails when a committed generated
source differs from what its data file produces."""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# (generator script, arguments) pairs; each exits non-zero when out of sync.
GENERATORS = [
    ("tools/gen_op_tables.py", ["--check"]),
    ("tools/gen_keywords.py", ["--check"]),
    ("tools/gen_parser.py", ["--check"]),
    ("tools/gen_posix_constants.py", ["--check"]),
]


def main() -> int:
    failed = 0
    for script, args in GENERATORS:
        path = ROOT / script
        if not path.exists():
            print(f"missing generator: {script}")
            failed += 1
            continue
        r = subprocess.run([sys.executable, str(path), *args], cwd=ROOT)
        if r.returncode != 0:
            print(f"out of sync: {script}")
            failed += 1
    print(f"{len(GENERATORS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
