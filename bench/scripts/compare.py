#!/usr/bin/env python3
"""Times each bench script under tarn and its Python 3 twin; prints the ratio.

Usage: bench/scripts/compare.py [path/to/tarn]   (default: build/tarn)
Each pair runs five times; the least CPU time (user + system) and the peak
memory (peak RSS, sampled every 5 ms) of each are shown, with tarn's time as a
fraction of python3's.
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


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


def run(cmd, runs=5):
    """Least CPU time (user + system) of the runs, the largest peak RSS
    (KiB), the output. CPU time, unlike wall time, does not count the time
    other programs on a shared machine take."""
    best = None
    peak = 0
    out = b""
    for _ in range(runs):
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
            elapsed = usage.ru_utime + usage.ru_stime
            fout.seek(0)
            ferr.seek(0)
            out, err = fout.read(), ferr.read()
        if proc.returncode != 0:
            sys.exit("failed: %s\n%s" % (" ".join(cmd), err.decode(errors="replace")))
        best = elapsed if best is None else min(best, elapsed)
    return best, peak, out


def main():
    tarn = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tarn")
    with tempfile.TemporaryDirectory() as tmp:
        words = os.path.join(tmp, "words.txt")
        make_words_file(words)
        print("%-10s %9s %9s %7s %11s %11s" % ("script", "tarn cpu s", "py cpu s", "ratio",
                                                "tarn KiB", "python3 KiB"))
        for name, args in (("fib", []), ("append", []), ("wordcount", [words]),
                           ("nbody", []), ("subst", []), ("split", []), ("strings", []),
                           ("report", []), ("dumper", []), ("pack", []),
                           ("sdbm", [os.path.join(tmp, "bench_db")]), ("overload_add", [])):
            t_time, t_mem, t_out = run([tarn, os.path.join(HERE, name + ".tl")] + args)
            p_time, p_mem, p_out = run(["python3", os.path.join(HERE, name + ".py")] + args)
            same = "" if t_out == p_out else "  (outputs differ)"
            print("%-10s %9.3f %9.3f %7.2f %11d %11d%s" % (name, t_time, p_time, t_time / p_time,
                                                          t_mem, p_mem, same))


if __name__ == "__main__":
    main()
