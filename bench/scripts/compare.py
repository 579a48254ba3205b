#!/usr/bin/env python3
"""Times each bench script under tarn and its Python 3 twin; prints the ratio.

Usage: bench/scripts/compare.py [--runs N] [--only a,b] [--instructions] [path/to/tarn]
(default tarn: build/tarn). The twins always run under /usr/bin/python3, the
distribution's own binary: a version-manager shim found first on PATH adds
start-up time to every run and may be a slower build.

Each pair runs interleaved (tarn, python, tarn, python, ...) N times (default
5); the least CPU time (user + system) and the peak memory (peak RSS, sampled
every 5 ms) of each are shown, with tarn's time as a fraction of python3's.
A lua5.4 twin (NAME.lua), where one exists and lua5.4 is installed, is timed
the same way.

--instructions runs each script once under callgrind instead, at a smaller
problem size, and prints the instructions executed by tarn and by python3:
exact counts, stable on a shared machine where times are not.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PYTHON = "/usr/bin/python3"

# name, arguments for timing, arguments for instruction counts. "@words" and
# "@dna" stand for the generated input files.
SCRIPTS = (
    ("fib", [], ["20"]),
    ("append", [], []),
    ("wordcount", ["@words"], ["@words"]),
    ("nbody", [], ["5000"]),
    ("subst", [], []),
    ("split", [], []),
    ("strings", [], []),
    ("report", [], []),
    ("dumper", [], []),
    ("fannkuch", ["9"], ["7"]),
    ("spectral", ["150"], ["40"]),
    ("bintrees", ["12"], ["8"]),
    ("fasta", ["100000"], ["5000"]),
    ("knucleotide", ["@dna"], ["@dna_small"]),
    ("regexdna", ["@dna"], ["@dna_small"]),
    ("pack", [], []),
    ("sdbm", ["@db"], ["@db"]),
    ("overload_add", [], []),
    ("sorthash", [], ["3"]),
)


def make_words_file(path):
    # A deterministic text of 200k lines drawn from a small vocabulary.
    words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
             "iota", "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi"]
    state = 12345
    with open(path, "w") as f:
        for _ in range(200000):
            line = []
            for _ in range(8):
                state = (state * 1103515245 + 12345) & 0x7FFFFFFF
                line.append(words[(state >> 8) % len(words)] + str((state >> 4) % 50))
            f.write(" ".join(line) + "\n")


def make_dna_file(path, n):
    # The fasta program's own output is the input of the sequence programs.
    with open(path, "wb") as f:
        subprocess.run([PYTHON, os.path.join(HERE, "fasta.py"), str(n)], stdout=f, check=True)


def peak_kib(pid, last):
    """The process's own peak resident size (VmHWM), or last when gone.

    The rusage of a waited child is no use here: the kernel keeps the peak of
    the memory it was forked with (the timing script's own) across exec.
    """
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return max(last, int(line.split()[1]))
    except OSError:
        pass
    return last


def run_once(cmd):
    """CPU time (user + system), peak RSS (KiB), output of one run."""
    peak = 0
    with tempfile.TemporaryFile() as fout, tempfile.TemporaryFile() as ferr:
        proc = subprocess.Popen(cmd, stdout=fout, stderr=ferr)
        usage = None
        while usage is None:
            peak = peak_kib(proc.pid, peak)
            pid, status, ru = os.wait4(proc.pid, os.WNOHANG)
            if pid == proc.pid:
                usage = ru
                proc.returncode = os.waitstatus_to_exitcode(status)
            else:
                time.sleep(0.005)
        fout.seek(0)
        ferr.seek(0)
        out, err = fout.read(), ferr.read()
    if proc.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), err.decode(errors="replace")))
    return usage.ru_utime + usage.ru_stime, peak, out


def run_interleaved(cmds, runs):
    """Least CPU time, largest peak and last output of each command, the
    commands taking turns so that a change in the machine's load hits all."""
    best = [None] * len(cmds)
    peak = [0] * len(cmds)
    out = [b""] * len(cmds)
    for _ in range(runs):
        for i, cmd in enumerate(cmds):
            t, m, o = run_once(cmd)
            best[i] = t if best[i] is None else min(best[i], t)
            peak[i] = max(peak[i], m)
            out[i] = o
    return best, peak, out


def callgrind_count(cmd):
    """Instructions executed by cmd under callgrind."""
    proc = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + cmd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    found = re.search(rb"Collected : (\d+)", proc.stderr)
    if proc.returncode != 0 or not found:
        sys.exit("failed under callgrind: %s\n%s" % (" ".join(cmd),
                                                    proc.stderr.decode(errors="replace")))
    return int(found.group(1))


def main():
    args = sys.argv[1:]
    runs, only, instructions = 5, None, False
    while args and args[0].startswith("--"):
        opt = args.pop(0)
        if opt == "--runs":
            runs = int(args.pop(0))
        elif opt == "--only":
            only = set(args.pop(0).split(","))
        elif opt == "--instructions":
            instructions = True
        else:
            sys.exit(__doc__)
    tarn = args[0] if args else os.path.join(ROOT, "build", "tarn")
    lua = shutil.which("lua5.4")
    with tempfile.TemporaryDirectory() as tmp:
        files = {"@words": os.path.join(tmp, "words.txt"), "@dna": os.path.join(tmp, "dna.txt"),
                 "@dna_small": os.path.join(tmp, "dna_small.txt"), "@db": os.path.join(tmp, "bench_db")}
        make_words_file(files["@words"])
        make_dna_file(files["@dna"], 30000)
        make_dna_file(files["@dna_small"], 3000)
        if instructions:
            print("%-12s %14s %14s %7s" % ("script", "tarn instr", "python3 instr", "ratio"))
        else:
            print("%-12s %10s %10s %7s %10s %11s %12s" % ("script", "tarn cpu s", "py cpu s", "ratio",
                                                          "tarn KiB", "python3 KiB", "lua5.4 ratio"))
        for name, timing_args, small_args in SCRIPTS:
            if only and name not in only:
                continue
            script_args = [files.get(a, a) for a in (small_args if instructions else timing_args)]
            t_cmd = [tarn, os.path.join(HERE, name + ".tl")] + script_args
            p_cmd = [PYTHON, os.path.join(HERE, name + ".py")] + script_args
            if instructions:
                t_ir, p_ir = callgrind_count(t_cmd), callgrind_count(p_cmd)
                print("%-12s %14d %14d %7.2f" % (name, t_ir, p_ir, t_ir / p_ir))
                continue
            cmds = [t_cmd, p_cmd]
            lua_twin = os.path.join(HERE, name + ".lua")
            if lua and os.path.exists(lua_twin):
                cmds.append([lua, lua_twin] + script_args)
            best, peak, out = run_interleaved(cmds, runs)
            same = "" if all(o == out[0] for o in out) else "  (outputs differ)"
            lua_ratio = "%12.2f" % (best[0] / best[2]) if len(cmds) > 2 else "%12s" % "-"
            print("%-12s %10.3f %10.3f %7.2f %10d %11d %s%s" % (name, best[0], best[1],
                                                               best[0] / best[1], peak[0], peak[1],
                                                               lua_ratio, same))


if __name__ == "__main__":
    main()
