#!/usr/bin/env python3
"""Self-test of tools/script_test_runner.py.

Runs the runner against the fake interpreter in tests/runner_fixtures/
on the case files there and on small malformed files made on the fly,
and checks its reports, counts and exit status.  Ends with the line
"N passed, N failed"; exit status 0 when every check passed.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RUNNER = ROOT / "tools" / "script_test_runner.py"
FIXTURES = ROOT / "tests" / "runner_fixtures"
PASSING = FIXTURES / "passing.t"
FAILING = FIXTURES / "failing.t"
PASSING_SHOWN = "tests/runner_fixtures/passing.t"
FAILING_SHOWN = "tests/runner_fixtures/failing.t"
CLOSING_RE = re.compile(r"^(\d+) passed, (\d+) failed$")

WORK = Path(tempfile.mkdtemp(prefix="runner-selftest-"))
FAKE = WORK / "fake_tarn"


def make_fake():
    # A wrapper, so the fake runs under this Python whatever PATH holds.
    FAKE.write_text(f'#!/bin/sh\nexec "{sys.executable}" "{FIXTURES / "fake_tarn.py"}" "$@"\n')
    FAKE.chmod(0o755)


class Run:
    def __init__(self, rc, out):
        self.rc = rc
        self.out = out
        self.lines = out.splitlines()

    def closing(self):
        """The counts from the closing line, which must be the last line
        and the only one of its shape."""
        shaped = [ln for ln in self.lines if CLOSING_RE.match(ln)]
        assert shaped, f"no closing line in:\n{self.out}"
        assert len(shaped) == 1, f"{len(shaped)} closing lines in:\n{self.out}"
        assert self.lines[-1] == shaped[0], f"closing line is not last:\n{self.out}"
        m = CLOSING_RE.match(shaped[0])
        return int(m.group(1)), int(m.group(2))

    def fail_lines(self):
        return [ln for ln in self.lines if ln.startswith("FAIL ")]


def run(*args, tarn=True):
    cmd = [sys.executable, str(RUNNER)]
    if tarn:
        cmd += ["--tarn", str(FAKE)]
    cmd += [str(a) for a in args]
    # Input on a pipe, so a case that wrongly inherits it can tell.
    r = subprocess.run(cmd, cwd=ROOT, input=b"not for the cases\n", stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=300)
    return Run(r.returncode, r.stdout.decode("latin-1"))


def case_names(path):
    return [ln[4:].strip() for ln in path.read_text("latin-1").split("\n")
            if ln.startswith("=== ")]


def expect(cond, message, r=None):
    if not cond:
        raise AssertionError(message + (f"\n--- runner output:\n{r.out}" if r else ""))


def write_case_file(name, text):
    p = WORK / name
    p.parent.mkdir(parents=True, exist_ok=True)
    p.write_text(text)
    return p


CHECKS = []


def check(fn):
    CHECKS.append(fn)
    return fn


@check
def passing_cases_pass():
    r = run(PASSING)
    n = len(case_names(PASSING))
    expect(r.closing() == (n, 0), f"expected {n} passed, 0 failed", r)
    expect(r.rc == 0, f"exit status {r.rc}", r)
    expect(not r.fail_lines(), "FAIL lines printed", r)
    expect(not any(ln.startswith("PASS ") for ln in r.lines), "PASS lines without -v", r)


@check
def verbose_lists_passing_cases():
    r = run("-v", PASSING)
    for name in case_names(PASSING):
        expect(f"PASS {PASSING_SHOWN}: {name}" in r.lines, f"no PASS line for {name!r}", r)


# Failing case -> text that must appear in its report.  Diff lines are
# indented by four spaces under the case.
FAILURES = [
    ("stdout mismatch", ["stdout differs:", "    --- expected stdout",
                         "    +++ actual stdout", "     first", "    -hello", "    +goodbye"]),
    ("stderr mismatch", ["stderr differs:", "    -expected warning", "    +actual warning"]),
    ("unexpected stderr", ["stderr differs:", "    +surprise"]),
    ("status mismatch", ["status: expected exit status 0, got exit status 3"]),
    ("signal instead of exit", ["status: expected exit status 0, got signal 15 (SIGTERM)"]),
    ("timeout", ["timed out after 2 s", "stdout differs:", "    -finished"]),
    ("missing trailing newline", ["stdout differs:", "    -hello",
                                  "    +hello\n    \\ No newline at end"]),
    ("unwanted trailing newline", ["stdout differs:",
                                   "    -hello\n    \\ No newline at end\n    +hello"]),
    ("regex mismatch", ["stdout differs:", "    --- expected stdout (regex)",
                        "     header", "    -pid {{\\d+}}", "    +pid abc"]),
    ("long lines are shortened in the report", ["    +" + "x" * 500 + "... (1500 more bytes)"]),
    ("runaway output is cut off", ["stdout was cut off after 8388608 bytes"]),
    ("regex must match the whole stream", ["stdout differs:", "     value 42", "    +more"]),
]


@check
def each_mismatch_is_reported():
    names = case_names(FAILING)
    for name, needles in FAILURES:
        r = run("-k", name, FAILING)
        picked = [n for n in names if name in n]
        expect(r.closing() == (0, len(picked)), f"{name}: wrong counts", r)
        expect(r.rc == 1, f"{name}: exit status {r.rc}", r)
        expect(f"FAIL {FAILING_SHOWN}: {name}" in r.lines, f"{name}: no FAIL line", r)
        for needle in needles:
            expect(needle in r.out, f"{name}: report lacks {needle!r}", r)


@check
def every_failing_case_fails():
    r = run("-j", "4", FAILING)
    n = len(case_names(FAILING))
    expect(r.closing() == (0, n), f"expected 0 passed, {n} failed", r)
    expect(len(r.fail_lines()) == n, "one FAIL line per case", r)
    expect(r.rc == 1, f"exit status {r.rc}", r)


@check
def command_is_shown():
    r = run("-k", "status mismatch", FAILING)
    expect("  command: tarn -e $'out done\\\\n\\nexit 3'" in r.lines, "command line", r)


@check
def timeout_kills_the_process_group():
    r = run("--keep", "-k", "timeout with a child", FAILING)
    expect(r.closing() == (0, 1), "counts", r)
    dirs = [ln.split(": ", 1)[1] for ln in r.lines if ln.startswith("  directory: ")]
    expect(len(dirs) == 1, "--keep names the directory", r)
    try:
        pid = int(Path(dirs[0], "spawned.pid").read_text())
        gone = False
        for _ in range(100):
            try:
                state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
            except OSError:
                state = None
            if state in (None, "Z", "X"):
                gone = True
                break
            time.sleep(0.05)
        expect(gone, f"child {pid} of the timed-out case still runs", r)
    finally:
        shutil.rmtree(dirs[0], ignore_errors=True)


@check
def filtering_selects_by_name():
    r = run("-k", "anyeol", PASSING)
    expect(r.closing() == (2, 0), "-k anyeol picks two cases", r)
    r = run("-k", "anyeol", "-k", "regex holes", "-v", PASSING)
    expect(r.closing() == (3, 0), "two -k options pick three cases", r)
    expect(f"PASS {PASSING_SHOWN}: regex holes" in r.lines, "picked case listed", r)
    r = run("-k", "no case is called this", PASSING, FAILING)
    expect(r.closing() == (0, 0), "nothing selected", r)
    expect(r.rc == 0, "nothing selected exits 0", r)


@check
def several_files_add_up():
    r = run("-j", "4", PASSING, FAILING)
    counts = (len(case_names(PASSING)), len(case_names(FAILING)))
    expect(r.closing() == counts, f"expected {counts}", r)
    expect(r.rc == 1, f"exit status {r.rc}", r)


@check
def directory_argument_finds_case_files():
    d = WORK / "dir"
    write_case_file("dir/a.t", "=== one\n--- e\nout 1\\n\n--- stdout\n1\n")
    write_case_file("dir/sub/b.t", "=== two\n--- e\nout 2\\n\n--- stdout\n2\n")
    write_case_file("dir/sub/ignored.txt", "=== not a case file\n")
    r = run(d)
    expect(r.closing() == (2, 0), "both .t files run", r)


# Malformed case file -> (message, passed, failed).  A bad case counts as
# failed; the file's other cases still run.
FORMAT_ERRORS = [
    ("--- e\nexit 0\n", ":1: section before the first '=== NAME' line", 0, 1),
    ("stray\n=== a\n--- e\nexit 0\n", ":1: text before the first '=== NAME' line", 1, 1),
    ("=== a\n--- stdot\n", ":2: unknown section kind 'stdot'", 0, 1),
    ("=== a\n--- e\nexit 0\n--- stdout\n--- stdout\n", ":5: second 'stdout' section", 0, 1),
    ("=== a\n--- e\nexit 0\n=== a\n--- e\nexit 0\n", ":4: case name also used at line 1", 1, 1),
    ("===  \n--- e\nexit 0\n", ":1: case without a name", 0, 1),
    ("=== a\n--- e\nexit 0\n--- status maybe\n", ":4: 'status' takes an exit status", 0, 1),
    ("=== a\n--- e\nexit 0\n--- status 256\n", ":4: 'status' takes an exit status", 0, 1),
    ("=== a\n--- e\nexit 0\n--- status 0\n1\n", ":5: 'status' takes its value on the header", 0, 1),
    ("=== a\n--- e\nexit 0\n--- code\nexit 0\n", ":4: a case has either 'e' or 'code'", 0, 1),
    ("=== a\n--- e\nout x\n--- stdout noeol anyeol\nx\n", ":4: 'noeol' and 'anyeol'", 0, 1),
    ("=== a\n--- e\nout x\n--- stdout re\n{{(}}\n", ":4: bad regular expression", 0, 1),
    ("=== a\n--- e\nout x\n--- stdout esc\n\\q\n", ":4: unknown escape \\q", 0, 1),
    ("=== a\n--- e\nexit 0\n--- file ../x\n", ":4: file name must be a plain relative path", 0, 1),
    ("=== a\nstray\n--- e\nexit 0\n", ":2: text outside a section", 0, 1),
    ("=== a\n--- stdout\nx\n", ":1: case gives no program", 0, 1),
    ("=== a\n--- e\nexit 0\n--- timeout -1\n", ":4: bad timeout", 0, 1),
    ("=== a\n--- e\nexit 0\n--- env\nNOEQUALS\n", ":5: expected NAME=VALUE or -NAME", 0, 1),
    ("=== a\n--- e\nexit 0\n--- stdout bogus\n", ":4: 'stdout' takes only", 0, 1),
]


@check
def format_errors_are_failures():
    for k, (text, message, n_pass, n_fail) in enumerate(FORMAT_ERRORS):
        p = write_case_file(f"bad{k}.t", text)
        r = run(p)
        expect(r.closing() == (n_pass, n_fail), f"{message}: counts", r)
        expect(r.rc == 1, f"{message}: exit status {r.rc}", r)
        expect(f"{p}{message}" in r.out, f"report lacks {p}{message!r}", r)


@check
def bad_command_lines_exit_2():
    r = run(PASSING, tarn=False)
    expect(r.rc == 2 and "--tarn" in r.out, "missing --tarn", r)
    r = run("--tarn", WORK / "no-such-tarn", PASSING, tarn=False)
    expect(r.rc == 2 and "not an executable file" in r.out, "missing interpreter", r)


@check
def missing_case_file_is_a_failure():
    r = run(WORK / "no-such-file.t")
    expect(r.closing() == (0, 1) and r.rc == 1, "missing case file", r)
    expect("cannot read" in r.out, "reason given", r)


@check
def list_parses_the_real_case_files():
    r = run("--list", ROOT / "tests" / "scripts", tarn=False)
    expect(r.rc == 0, "every case file under tests/scripts is well formed", r)
    expect("tests/scripts/cli/lifecycle.t: a missing program file ends with the error number as status"
           in r.lines, "a real case listed", r)
    r = run("--list", write_case_file("listbad.t", "=== a\n--- stdot\n"), tarn=False)
    expect(r.rc == 1 and "unknown section kind" in r.out, "--list reports errors", r)


@check
def parallel_run_keeps_file_order():
    r = run("-j", "8", "-v", PASSING)
    listed = [ln.split(": ", 1)[1] for ln in r.lines if ln.startswith("PASS ")]
    expect(listed == case_names(PASSING), "cases listed in file order", r)
    expect(r.closing() == (len(listed), 0), "counts", r)


def run_check(fn):
    """Returns None when the check passed, else the report."""
    try:
        fn()
    except AssertionError as exc:
        return str(exc)
    except Exception:
        return "\n" + traceback.format_exc()
    return None


def main():
    make_fake()
    passed = failed = 0
    try:
        # The checks are independent; running a few at once keeps this quick.
        with ThreadPoolExecutor(max_workers=4) as pool:
            for fn, report in zip(CHECKS, pool.map(run_check, CHECKS)):
                if report is None:
                    passed += 1
                    print(f"ok   {fn.__name__}")
                else:
                    failed += 1
                    print(f"FAIL {fn.__name__}: {report}")
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
