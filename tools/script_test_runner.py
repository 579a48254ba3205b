#!/usr/bin/env python3
r"""Runs script test cases against the tarn interpreter.

Usage:
  script_test_runner.py --tarn PATH [-k SUBSTRING]... [-v] [-j N]
                        [--timeout SECONDS] [--keep] FILE_OR_DIR...

--keep keeps the directory of each failing case and shows its path.
  script_test_runner.py --list FILE_OR_DIR...

A directory argument stands for every *.t file below it.  Each case runs
in a fresh temporary directory (its working directory) with stdin on
/dev/null unless the case gives input, and with this environment only:
PATH (inherited), LC_ALL=C, TZ=UTC, any sanitizer option variables the
runner itself sees, then the case's own variables.  A case that runs past
its timeout (10 s unless overridden) has its whole process group killed.

For each failing case the runner prints the file and case name, the
command, the status difference and a unified diff of expected vs actual
for every stream that differs.  The last line is always
"N passed, N failed".  Exit status: 0 when every case passed, 1 when any
failed (or a case file is malformed), 2 on a bad command line.

Case file format
----------------
A file holds many cases.  Lines before the first case may be blank or
comments starting with "#".

  === NAME                 starts a case; NAME is unique within the file.
                           Blank and "#" lines may follow, up to the
                           first section.
  --- KIND [WORDS...]      starts a section of the current case; its body
                           is every line up to the next header line.

Section kinds (words in [] are optional flags or values):

  --- e                    the body (without its final newline) is passed
                           as one "-e" argument; repeat for several.
  --- code [NAME] [noeol] [esc]
                           the body is written to NAME (default prog.tn)
                           in the case directory and NAME is passed as
                           the program file.  Not together with "e".
  --- switches             one argument per line, placed before the
                           program ("-e ..." or the program file).
  --- args                 one argument per line, placed after the
                           program.  With "e" and no program file, put
                           "--" first if the arguments start with "-".
  --- stdin [noeol] [esc]  the body is the standard input.
  --- file NAME [noeol] [esc] [exec]
                           creates NAME (a relative path; directories
                           are made) with the body as content; "exec"
                           makes it executable.
  --- env                  "NAME=VALUE" per line sets a variable;
                           "-NAME" removes one of the defaults.
  --- stdout [re] [noeol|anyeol] [esc]
  --- stderr [re] [noeol|anyeol] [esc]
                           expected output.  Absent means empty.
                           "--- stdout any" accepts any output.
  --- status N             expected exit status (default 0).
  --- status signal SIG    expects death by a signal (number, TERM or
                           SIGTERM).
  --- timeout SECONDS      overrides the timeout for this case.

The shortest case is a program and its output:

  === prints a greeting
  --- e
  print "hi\n"
  --- stdout
  hi

Body text:
- Each body line ends in a newline, so bodies end with one.  "noeol"
  drops the final newline (the text ends without one); "anyeol" makes
  the comparison ignore whether the stream ends in a newline.  Exact is
  the default.
- Blank lines at the end of a case's last section (before the next
  "===" line or the end of the file) separate cases and are dropped; to
  expect trailing blank lines, follow the section with another one.
- A body line that would read as a header ("--- " or "=== " at the
  start) is written with one more leading backslash: "\--- x" stands
  for "--- x", "\\--- x" for "\--- x".
- "esc" decodes \n \t \r \0 \a \e \f \v \\ and \xHH in the body, for bytes
  that cannot be written plainly.
- "re" makes "{{...}}" in the text a regular expression (Python syntax)
  and everything else exact text; the whole stream must match.  "."
  inside a hole does not match a newline unless the hole says (?s:...).
  A hole ends at the first "}}"; a literal "{{" is written {{\{\{}}.
- Case files are read as bytes: each byte is one character, so output
  compares byte for byte.
"""

import argparse
import difflib
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

DEFAULT_TIMEOUT = 10.0
DEFAULT_CODE_NAME = "prog.tn"
# Bytes kept per captured stream; a runaway program is cut off here.
OUTPUT_LIMIT = 8 * 1024 * 1024
# Bounds on what a failure report shows.
DIFF_INPUT_LINES = 5000
DIFF_OUTPUT_LINES = 400
DIFF_LINE_WIDTH = 500
# Variables passed through so sanitizer builds behave as configured.
PASSTHROUGH_ENV = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")

# Flags each section kind accepts; "code" and "file" also take a name,
# "status" and "timeout" a value.
SECTION_FLAGS = {
    "e": set(),
    "code": {"noeol", "esc"},
    "switches": set(),
    "args": set(),
    "stdin": {"noeol", "esc"},
    "file": {"noeol", "esc", "exec"},
    "env": set(),
    "stdout": {"re", "noeol", "anyeol", "esc", "any"},
    "stderr": {"re", "noeol", "anyeol", "esc", "any"},
    "status": set(),
    "timeout": set(),
}
REPEATABLE = {"e", "file"}
VALUE_ONLY = {"status", "timeout"}


class FormatError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line
        self.message = message


@dataclass
class Expect:
    """What one output stream must look like."""
    text: str = ""
    regex: object = None    # compiled pattern when the section has "re"
    source: str = ""        # pattern text as written, for diffs
    any_eol: bool = False
    ignore: bool = False

    def matches(self, actual):
        if self.ignore:
            return True
        if self.any_eol and actual.endswith("\n"):
            actual = actual[:-1]
        if self.regex is not None:
            return self.regex.fullmatch(actual) is not None
        return actual == self.text


@dataclass
class Case:
    path: str
    name: str
    line: int
    switches: list = field(default_factory=list)
    args: list = field(default_factory=list)
    e_lines: list = field(default_factory=list)
    code: str = None
    code_name: str = DEFAULT_CODE_NAME
    stdin: str = None
    files: dict = field(default_factory=dict)   # name -> (text, executable)
    env: dict = field(default_factory=dict)
    unset: list = field(default_factory=list)
    stdout: Expect = field(default_factory=Expect)
    stderr: Expect = field(default_factory=Expect)
    status: tuple = ("exit", 0)                 # or ("signal", number)
    timeout: float = None
    errors: list = field(default_factory=list)  # (line, message)


@dataclass
class CaseFile:
    path: str
    cases: list = field(default_factory=list)
    errors: list = field(default_factory=list)  # errors outside any case


# ---------------------------------------------------------------- parsing

_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "a": "\a",
            "e": "\x1b", "f": "\f", "v": "\v", "\\": "\\"}
_ESCAPE_RE = re.compile(r"\\(x[0-9A-Fa-f]{2}|.)", re.S)


def decode_escapes(text, line):
    def one(m):
        s = m.group(1)
        if s[0] == "x" and len(s) == 3:
            return chr(int(s[1:], 16))
        if s in _ESCAPES:
            return _ESCAPES[s]
        raise FormatError(line, f"unknown escape \\{s}")
    out = _ESCAPE_RE.sub(one, text)
    # An unpaired backslash at the very end would have been left alone.
    stripped = _ESCAPE_RE.sub("", text)
    if "\\" in stripped:
        raise FormatError(line, "backslash at end of text")
    return out


_HOLE_RE = re.compile(r"\{\{(.*?)\}\}", re.S)


def compile_holes(text, esc, line):
    """Builds one pattern: exact text with {{regex}} holes."""
    parts = []
    pos = 0
    for m in _HOLE_RE.finditer(text):
        literal = text[pos:m.start()]
        parts.append(re.escape(decode_escapes(literal, line) if esc else literal))
        try:
            re.compile(m.group(1))
        except re.error as exc:
            raise FormatError(line, f"bad regular expression {{{{{m.group(1)}}}}}: {exc}")
        parts.append("(?:" + m.group(1) + ")")
        pos = m.end()
    literal = text[pos:]
    parts.append(re.escape(decode_escapes(literal, line) if esc else literal))
    return re.compile("".join(parts))


def _check_rel_name(name, line):
    p = Path(name)
    if not name or p.is_absolute() or ".." in p.parts or name.endswith("/"):
        raise FormatError(line, f"file name must be a plain relative path: {name!r}")
    return str(p)


def _unescape_body_line(text):
    # "\--- x" is the way to write a body line "--- x".
    m = re.match(r"\\+(?=--- |=== )", text)
    return text[1:] if m else text


def _split_header(text):
    if text.startswith("=== "):
        return "case", text[4:]
    if text.startswith("--- "):
        return "section", text[4:]
    return None, None


class _Section:
    def __init__(self, kind, words, line):
        self.kind = kind
        self.words = words
        self.line = line
        self.body = []   # (line number, text)


def _apply_section(case, sec, seen, trim_blank):
    body = sec.body
    if trim_blank:
        while body and body[-1][1] == "":
            body = body[:-1]
    kind, words, line = sec.kind, sec.words, sec.line
    flags = set()
    values = []
    for w in words:
        if w in SECTION_FLAGS[kind]:
            flags.add(w)
        else:
            values.append(w)

    if kind not in REPEATABLE:
        if kind in seen:
            raise FormatError(line, f"second '{kind}' section in one case")
        seen.add(kind)

    if kind in VALUE_ONLY:
        if any(t.strip() for _, t in body):
            raise FormatError(body[0][0], f"'{kind}' takes its value on the header line")
    lines = [t for _, t in body]
    text = "".join(t + "\n" for t in lines)
    if "noeol" in flags and "anyeol" in flags:
        raise FormatError(line, "'noeol' and 'anyeol' exclude each other")
    if "noeol" in flags and text.endswith("\n"):
        text = text[:-1]

    def expect_values(n_min, n_max, what):
        if not (n_min <= len(values) <= n_max):
            raise FormatError(line, f"'{kind}' takes {what}; got {' '.join(words) or 'nothing'}")

    if kind == "e":
        expect_values(0, 0, "no words")
        if case.code is not None:
            raise FormatError(line, "a case has either 'e' or 'code', not both")
        case.e_lines.append(text[:-1] if text.endswith("\n") else text)
    elif kind == "code":
        expect_values(0, 1, "an optional file name and noeol/esc")
        if case.e_lines:
            raise FormatError(line, "a case has either 'e' or 'code', not both")
        if values:
            case.code_name = _check_rel_name(values[0], line)
        case.code = decode_escapes(text, line) if "esc" in flags else text
    elif kind in ("switches", "args"):
        expect_values(0, 0, "no words")
        getattr(case, kind).extend(lines)
    elif kind == "stdin":
        expect_values(0, 0, "only noeol/esc")
        case.stdin = decode_escapes(text, line) if "esc" in flags else text
    elif kind == "file":
        expect_values(1, 1, "a file name and noeol/esc/exec")
        name = _check_rel_name(values[0], line)
        if name in case.files:
            raise FormatError(line, f"file {name} given twice")
        data = decode_escapes(text, line) if "esc" in flags else text
        case.files[name] = (data, "exec" in flags)
    elif kind == "env":
        expect_values(0, 0, "no words")
        for ln, t in body:
            if not t.strip():
                continue
            if t.startswith("-"):
                if not t[1:] or "=" in t:
                    raise FormatError(ln, f"bad variable to remove: {t!r}")
                case.unset.append(t[1:])
            elif "=" in t and t.index("=") > 0:
                k, v = t.split("=", 1)
                case.env[k] = v
            else:
                raise FormatError(ln, f"expected NAME=VALUE or -NAME: {t!r}")
    elif kind in ("stdout", "stderr"):
        expect_values(0, 0, "only re/noeol/anyeol/esc/any")
        exp = Expect()
        if "any" in flags:
            if len(flags) > 1 or text:
                raise FormatError(line, "'any' takes no other flag and no text")
            exp.ignore = True
        else:
            exp.any_eol = "anyeol" in flags
            if exp.any_eol and text.endswith("\n"):
                text = text[:-1]
            if "re" in flags:
                exp.source = text
                exp.regex = compile_holes(text, "esc" in flags, line)
            else:
                exp.text = decode_escapes(text, line) if "esc" in flags else text
        setattr(case, kind, exp)
    elif kind == "status":
        case.status = parse_status(values, line)
    elif kind == "timeout":
        expect_values(1, 1, "a number of seconds")
        try:
            t = float(values[0])
        except ValueError:
            t = -1.0
        if not 0 < t < float("inf"):
            raise FormatError(line, f"bad timeout: {values[0]!r}")
        case.timeout = t


def parse_status(values, line):
    if len(values) == 1 and re.fullmatch(r"\d+", values[0]) and int(values[0]) <= 255:
        return ("exit", int(values[0]))
    if len(values) == 2 and values[0] == "signal":
        s = values[1]
        if re.fullmatch(r"\d+", s) and 0 < int(s) < 128:
            return ("signal", int(s))
        name = s if s.startswith("SIG") else "SIG" + s
        sig = getattr(signal, name, None)
        if isinstance(sig, signal.Signals):
            return ("signal", int(sig))
    raise FormatError(line, "'status' takes an exit status 0-255 or 'signal NAME'")


def parse_case_file(path):
    """Reads one case file; format errors land in the result, not raised."""
    cf = CaseFile(path=str(path))
    try:
        data = Path(path).read_bytes().decode("latin-1")
    except OSError as exc:
        cf.errors.append((0, f"cannot read: {exc.strerror}"))
        return cf
    lines = data.split("\n")
    if lines and lines[-1] == "":
        lines.pop()

    names = {}
    case = None
    sec = None
    seen = set()

    def close_section(last):
        nonlocal sec
        if sec is not None and case is not None and not case.errors \
                and sec.kind in SECTION_FLAGS:
            try:
                _apply_section(case, sec, seen, last)
            except FormatError as exc:
                case.errors.append((exc.line, exc.message))
        sec = None

    for number, text in enumerate(lines, 1):
        what, rest = _split_header(text)
        if what == "case":
            close_section(True)
            name = rest.strip()
            case = Case(path=cf.path, name=name, line=number)
            seen = set()
            cf.cases.append(case)
            if not name:
                case.errors.append((number, "case without a name"))
            elif name in names:
                case.errors.append((number, f"case name also used at line {names[name]}"))
            else:
                names[name] = number
        elif what == "section":
            close_section(False)
            words = rest.split()
            # A bad header still owns its body, so that is not reported too.
            sec = _Section(words[0] if words else "", words[1:], number)
            if case is None:
                cf.errors.append((number, "section before the first '=== NAME' line"))
            elif sec.kind not in SECTION_FLAGS:
                case.errors.append((number, f"unknown section kind {sec.kind!r}"))
        elif sec is not None:
            sec.body.append((number, _unescape_body_line(text)))
        elif not text.strip() or text.startswith("#"):
            continue
        elif case is None:
            cf.errors.append((number, "text before the first '=== NAME' line"))
        else:
            case.errors.append((number, "text outside a section"))
    close_section(True)
    for c in cf.cases:
        if not c.errors and c.code is None and not c.e_lines and not c.switches and not c.args \
                and c.stdin is None:
            c.errors.append((c.line, "case gives no program ('e', 'code', 'switches', 'args'"
                                     " or 'stdin')"))
        if not c.errors and c.code is not None and c.code_name in c.files:
            c.errors.append((c.line, f"file {c.code_name} is also the program file"))
    return cf


# ---------------------------------------------------------------- running

@dataclass
class RunResult:
    argv: list
    stdout: str = ""
    stderr: str = ""
    returncode: int = None
    timed_out: bool = False
    truncated: tuple = ()
    held_open: tuple = ()
    spawn_error: str = None
    tmpdir: str = None
    timeout_used: float = None


def build_argv(case, tarn):
    argv = [tarn, *case.switches]
    if case.code is not None:
        argv.append(case.code_name)
    for e in case.e_lines:
        argv += ["-e", e]
    return argv + case.args


def build_env(case):
    env = {"PATH": os.environ.get("PATH", os.defpath), "LC_ALL": "C", "TZ": "UTC"}
    for k in PASSTHROUGH_ENV:
        if k in os.environ:
            env[k] = os.environ[k]
    for k in case.unset:
        env.pop(k, None)
    env.update(case.env)
    return env


def _bytes(text):
    return text.encode("latin-1")


def _prepare_dir(case, tmp):
    files = dict(case.files)
    if case.code is not None:
        files[case.code_name] = (case.code, False)
    for name, (text, executable) in files.items():
        p = Path(tmp, name)
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_bytes(_bytes(text))
        p.chmod(0o755 if executable else 0o644)


def _remove_tree(path):
    # A script may leave directories without write or search permission.
    def fix(func, p, _exc):
        for q in (os.path.dirname(p), p):
            try:
                os.chmod(q, 0o700)
            except OSError:
                pass
        func(p)
    if sys.version_info >= (3, 12):
        shutil.rmtree(path, onexc=fix)
    else:
        shutil.rmtree(path, onerror=fix)


class _Capture:
    """Collects one output pipe on its own thread, up to OUTPUT_LIMIT."""

    def __init__(self, pipe):
        self.pipe = pipe
        self.chunks = []
        self.size = 0
        self.cut = False
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.pipe.fileno()
        while True:
            try:
                b = os.read(fd, 65536)
            except OSError:
                break
            if not b:
                break
            if self.size < OUTPUT_LIMIT:
                b = b[:OUTPUT_LIMIT - self.size]
                self.chunks.append(b)
                self.size += len(b)
            else:
                self.cut = True

    def text(self):
        return b"".join(self.chunks).decode("latin-1")


def _writer(pipe, data):
    try:
        pipe.write(data)
    except (BrokenPipeError, OSError):
        pass
    try:
        pipe.close()
    except (BrokenPipeError, OSError):
        pass


def _kill_group(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def run_case(case, tarn, default_timeout, keep):
    argv = build_argv(case, tarn)
    res = RunResult(argv=argv)
    tmp = tempfile.mkdtemp(prefix="tarn-case-")
    res.tmpdir = tmp
    try:
        _prepare_dir(case, tmp)
    except OSError as exc:
        res.spawn_error = f"cannot make the case's files: {exc}"
        if not keep:
            _remove_tree(tmp)
        return res
    timeout = case.timeout if case.timeout is not None else default_timeout
    res.timeout_used = timeout
    try:
        proc = subprocess.Popen(
            argv, cwd=tmp, env=build_env(case),
            stdin=subprocess.PIPE if case.stdin is not None else subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True, close_fds=True)
    except OSError as exc:
        res.spawn_error = f"cannot run {argv[0]}: {exc.strerror or exc}"
        if not keep:
            _remove_tree(tmp)
        return res

    if case.stdin is not None:
        threading.Thread(target=_writer, args=(proc.stdin, _bytes(case.stdin)),
                         daemon=True).start()
    out, err = _Capture(proc.stdout), _Capture(proc.stderr)

    deadline = time.monotonic() + timeout
    delay = 0.001
    exited = False
    while True:
        # Wait without reaping, so the process group id stays ours while
        # leftover children are killed.
        info = os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        if info is not None:
            exited = True
            break
        left = deadline - time.monotonic()
        if left <= 0:
            break
        time.sleep(min(delay, left))
        delay = min(delay * 2, 0.05)
    res.timed_out = not exited
    _kill_group(proc.pid)
    proc.wait()
    # A process that left the group may still hold a pipe open.
    end = max(deadline, time.monotonic() + 2.0)
    for c in (out, err):
        c.thread.join(max(end - time.monotonic(), 0.0))
        if not c.thread.is_alive():
            c.pipe.close()
    res.held_open = tuple(n for n, c in (("stdout", out), ("stderr", err))
                          if c.thread.is_alive())
    res.returncode = proc.returncode
    res.stdout = out.text()
    res.stderr = err.text()
    res.truncated = tuple(n for n, c in (("stdout", out), ("stderr", err)) if c.cut)
    if not keep:
        _remove_tree(tmp)
    return res


# ---------------------------------------------------------------- reporting

def _show(text):
    cut = len(text) - DIFF_LINE_WIDTH
    if cut > 0:
        return _show(text[:DIFF_LINE_WIDTH]) + f"... ({cut} more bytes)"
    out = []
    for ch in text:
        o = ord(ch)
        if ch == "\t" or 0x20 <= o < 0x7f:
            out.append(ch)
        else:
            out.append(f"\\x{o:02x}")
    return "".join(out)


def _split_newline_lines(text):
    # splitlines() also breaks at \r and friends; only \n counts here.
    if not text:
        return []
    parts = text.split("\n")
    lines = [p + "\n" for p in parts[:-1]]
    if parts[-1]:
        lines.append(parts[-1])
    return lines


def _regex_display(exp, actual_lines):
    """Pattern lines, with each one that matches its aligned actual line
    replaced by that line, so the diff shows only real differences."""
    pat_lines = _split_newline_lines(exp.source)
    n, m = len(pat_lines), len(actual_lines)
    if n * m > 250000:
        return pat_lines
    compiled = []
    for p in pat_lines:
        try:
            compiled.append(compile_holes(p, False, 0))
        except FormatError:
            compiled.append(None)
    # Longest common subsequence where "equal" means "the pattern line matches".
    lcs = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n - 1, -1, -1):
        for j in range(m - 1, -1, -1):
            c = compiled[i]
            if c is not None and c.fullmatch(actual_lines[j]):
                lcs[i][j] = lcs[i + 1][j + 1] + 1
            else:
                lcs[i][j] = max(lcs[i + 1][j], lcs[i][j + 1])
    shown = list(pat_lines)
    i = j = 0
    while i < n and j < m:
        c = compiled[i]
        if c is not None and c.fullmatch(actual_lines[j]) and lcs[i][j] == lcs[i + 1][j + 1] + 1:
            shown[i] = actual_lines[j]
            i += 1
            j += 1
        elif lcs[i + 1][j] >= lcs[i][j + 1]:
            i += 1
        else:
            j += 1
    return shown


def stream_diff(exp, actual, what):
    act_lines = _split_newline_lines(actual)
    if exp.regex is not None:
        exp_lines = _regex_display(exp, act_lines)
        label = f"expected {what} (regex)"
    else:
        exp_lines = _split_newline_lines(exp.text)
        label = f"expected {what}"
    if exp.any_eol:
        # The final newline does not count; keep it out of the diff too.
        if act_lines and act_lines[-1].endswith("\n"):
            act_lines[-1] = act_lines[-1][:-1]
        if exp_lines and exp_lines[-1].endswith("\n"):
            exp_lines[-1] = exp_lines[-1][:-1]
    out = []
    if max(len(exp_lines), len(act_lines)) > DIFF_INPUT_LINES:
        exp_lines = exp_lines[:DIFF_INPUT_LINES]
        act_lines = act_lines[:DIFF_INPUT_LINES]
        out.append(f"(only the first {DIFF_INPUT_LINES} lines are compared here)")
    diff = list(difflib.unified_diff(exp_lines, act_lines, label, f"actual {what}", lineterm=""))
    if len(diff) > DIFF_OUTPUT_LINES:
        more = len(diff) - DIFF_OUTPUT_LINES
        diff = diff[:DIFF_OUTPUT_LINES]
    else:
        more = 0
    for k, d in enumerate(diff):
        if k < 2 or d.startswith("@@"):
            out.append(d.rstrip("\n"))
            continue
        body = d[1:]
        if body.endswith("\n"):
            out.append(d[0] + _show(body[:-1]))
        else:
            out.append(d[0] + _show(body))
            if not exp.any_eol:
                out.append("\\ No newline at end")
    if more:
        out.append(f"... {more} more diff lines")
    if not diff:
        # Same lines, so only the regex as a whole failed to match.
        out.append(f"(the {what} text does not match the expectation as a whole)")
    return out


def describe_status(st):
    kind, n = st
    if kind == "exit":
        return f"exit status {n}"
    try:
        return f"signal {n} ({signal.Signals(n).name})"
    except ValueError:
        return f"signal {n}"


def actual_status(returncode):
    if returncode < 0:
        return ("signal", -returncode)
    return ("exit", returncode)


def check_case(case, res):
    """Returns the report lines for a failure, or [] when the case passed."""
    problems = []
    if res.spawn_error:
        return [res.spawn_error]
    if res.timed_out:
        problems.append(f"timed out after {res.timeout_used:g} s;"
                        " the process group was killed")
    else:
        got = actual_status(res.returncode)
        if got != case.status:
            problems.append(f"status: expected {describe_status(case.status)},"
                            f" got {describe_status(got)}")
    for what in res.truncated:
        problems.append(f"{what} was cut off after {OUTPUT_LIMIT} bytes")
    for what in res.held_open:
        problems.append(f"{what} was still held open by a process that left the group")
    for what in ("stdout", "stderr"):
        exp = getattr(case, what)
        actual = getattr(res, what)
        if not exp.matches(actual):
            problems.append(f"{what} differs:")
            problems += ["  " + d for d in stream_diff(exp, actual, what)]
    return problems


def _quote(arg):
    if all(ch == "\t" or 0x20 <= ord(ch) < 0x7f for ch in arg):
        return shlex.quote(arg)
    # Newlines and other bytes as a one-line $'...' word.
    out = []
    for ch in arg:
        o = ord(ch)
        if ch in "\\'":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= o < 0x7f:
            out.append(ch)
        else:
            out.append(f"\\x{o:02x}")
    return "$'" + "".join(out) + "'"


def show_command(argv):
    return " ".join(_quote(a) for a in argv)


def display_path(path):
    p = Path(path).resolve()
    try:
        return str(p.relative_to(ROOT))
    except ValueError:
        return str(path)


def collect_files(items):
    files = []
    for item in items:
        p = Path(item)
        if p.is_dir():
            files += sorted(p.rglob("*.t"))
        else:
            files.append(p)
    return files


def selected(case, filters):
    return not filters or any(f in case.name for f in filters)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Runs tarn script test cases.")
    ap.add_argument("--tarn", help="path of the interpreter to test")
    ap.add_argument("-k", dest="filters", action="append", default=[], metavar="SUBSTRING",
                    help="run only cases whose name contains SUBSTRING (repeatable)")
    ap.add_argument("-v", dest="verbose", action="store_true", help="list passing cases too")
    ap.add_argument("-j", dest="jobs", type=int, default=1, help="cases run at once")
    ap.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT,
                    help="seconds per case unless the case says otherwise")
    ap.add_argument("--keep", action="store_true",
                    help="keep the directory of each failing case and show its path")
    ap.add_argument("--list", action="store_true",
                    help="only parse the files and list the cases")
    ap.add_argument("files", nargs="+", metavar="FILE", help="case files or directories")
    args = ap.parse_args(argv)
    if args.jobs < 1 or not args.timeout > 0:
        ap.error("-j and --timeout must be positive")

    case_files = [parse_case_file(f) for f in collect_files(args.files)]

    if args.list:
        bad = 0
        for cf in case_files:
            shown = display_path(cf.path)
            for line, msg in cf.errors:
                print(f"{shown}:{line}: {msg}")
                bad += 1
            for c in cf.cases:
                if not selected(c, args.filters):
                    continue
                print(f"{shown}: {c.name}")
                for line, msg in c.errors:
                    print(f"{shown}:{line}: {msg}")
                    bad += 1
        return 1 if bad else 0

    if not args.tarn:
        ap.error("--tarn PATH is required")
    tarn = os.path.abspath(args.tarn)
    if not os.path.isfile(tarn) or not os.access(tarn, os.X_OK):
        ap.error(f"--tarn {args.tarn}: not an executable file")

    passed = failed = 0
    work = []
    for cf in case_files:
        shown = display_path(cf.path)
        for line, msg in cf.errors:
            print(f"ERROR {shown}:{line}: {msg}")
        if cf.errors:
            failed += 1
        for c in cf.cases:
            if selected(c, args.filters):
                work.append((shown, c))

    def one(item):
        shown, c = item
        if c.errors:
            return None
        return run_case(c, tarn, args.timeout, args.keep)

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(one, work)
        for (shown, c), r in zip(work, results):
            if c.errors:
                print(f"FAIL {shown}: {c.name}")
                for line, msg in c.errors:
                    print(f"  {shown}:{line}: {msg}")
                failed += 1
                continue
            problems = check_case(c, r)
            if problems:
                failed += 1
                print(f"FAIL {shown}: {c.name}")
                print(f"  command: {show_command(['tarn', *r.argv[1:]])}")
                if args.keep:
                    print(f"  directory: {r.tmpdir}")
                for p in problems:
                    print("  " + p)
            else:
                passed += 1
                if args.keep:
                    _remove_tree(r.tmpdir)
                if args.verbose:
                    print(f"PASS {shown}: {c.name}")
    sys.stdout.flush()
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
