"""What every table generator shares: reading a '|'-separated data file and
writing (or, with --check, comparing) the generated files."""
import argparse
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


class DataError(Exception):
    pass


def data_rows(path, ncols):
    """Yields (line number, "file:line", columns) for each data line of the
    file at path (relative to the project root); blank lines and '#'
    comments are skipped. The last column may itself contain '|'."""
    text = (ROOT / path).read_text(encoding="ascii")
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        where = f"{path}:{lineno}"
        cols = [c.strip() for c in line.split("|", ncols - 1)]
        if len(cols) != ncols:
            raise DataError(f"{where}: expected {ncols} columns, found {len(cols)}")
        yield lineno, where, cols


def generator_main(tool, data, build):
    """Runs a generator: build() returns [(path, text)] from the data file.
    Exits 2 on bad data; with --check, 1 when a committed file differs."""
    ap = argparse.ArgumentParser(description=f"{tool}: generated sources from {data}")
    ap.add_argument("--check", action="store_true",
                    help="compare with the committed files instead of writing")
    opts = ap.parse_args()
    try:
        results = build()
    except (DataError, UnicodeDecodeError) as e:
        print(f"{tool}: {e}", file=sys.stderr)
        return 2
    status = 0
    for path, text in results:
        target = ROOT / path
        old = target.read_text(encoding="ascii") if target.exists() else None
        if old == text:
            continue
        if opts.check:
            print(f"{tool}: {path} differs from {data}", file=sys.stderr)
            status = 1
        else:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text, encoding="ascii")
            print(f"wrote {path}")
    return status
