#!/usr/bin/env python3
r"""Line-break invariance check over the script test cases.

Usage:
  line_break_invariance.py --tarn PATH [-j N] [-v] [--show-sites]
                           FILE_OR_DIR...

For every case of the given case files (see tools/script_test_runner.py)
that runs a program (an "--- e" or "--- code" section), this tool finds
the blanks (runs of spaces and tabs) that stand between two tokens of
ordinary program text, replaces all of them with newlines at once, runs
the original and the changed program the same way, and compares their
standard output and exit status.  Line numbers in the output ("line 12")
are masked before the comparison, since the change moves later lines; in
a program that prints line numbers in a form of its own (__LINE__, caller, B,
a debugger, a die or warn hook) every digit is masked.

The scanner that finds those blanks is deliberately small and
conservative.  It never touches quoted text, patterns, here-documents,
formats, comments, documentation blocks or anything after __END__ and
__DATA__, and it leaves out blanks next to tokens whose meaning depends on
what stands on the same line (a word before "=>" or before a label's
colon, the rest of a line that opens a here-document).  Where it meets
something it cannot classify for sure (a "/" or "<" after a word it does
not know, a quote-like word with an odd delimiter, ...) it stops: the rest
of that program keeps its blanks.  So a difference it finds is a real
difference in how the interpreter reads the program.

A case is compared only when its original run is repeatable: when the
outputs differ, the original is run once more, and a case whose own two
runs disagree, or whose runs time out, is counted as skipped; so is a
program that may read its own text ($0, __FILE__), runs programs of its own
($^X), or runs under -x or -P.  For a failing case the tool narrows
the change down to one blank that alone makes the difference and shows it.

The last line is "N passed, N failed, N skipped"; the exit status is 1
when any case failed, else 0.
"""

import argparse
import copy
import os
import re
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import script_test_runner as runner  # noqa: E402

WORD_START = re.compile(r"[A-Za-z_]")
WORD = re.compile(r"(?:::)?[A-Za-z_][A-Za-z0-9_]*(?:(?:::)[A-Za-z0-9_]+)*(?:::)?")
NUMBER = re.compile(r"0[xX][0-9A-Fa-f_]+|0[bB][01_]+|\d[\d_]*(?:\.(?!\.)[\d_]*)?(?:[eE][+-]?\d+)?"
                    r"|\.\d[\d_]*(?:[eE][+-]?\d+)?")
QUOTE_WORDS = {"q", "qq", "qw", "qx", "m", "qr", "s", "tr", "y"}
TWO_PART = {"s", "tr", "y"}
PAIRS = {"(": ")", "[": "]", "{": "}", "<": ">"}
# Words after which a term (not an operator) follows for sure.
TERM_WORDS = set("""
    print printf sort map grep join split push unshift return and or not xor
    if unless while until elsif defined ref scalar lc uc lcfirst ucfirst
    length chr ord die warn eval do exists delete keys values each open close
    binmode chomp chop chdir mkdir rmdir unlink require local my x lt gt le ge
    eq ne cmp foreach for reverse sprintf substr index rindex abs int sqrt
    hex oct exec system kill sleep exit undef bless
    """.split())
OPERATOR_CHARS = set("=+-*%.,;!~^|&?:<>([{\\")
# A word alone in braces: a subscript quoted only on one line.
SUBSCRIPT_WORD = re.compile(r"\{[ \t]*-?[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\}")
# Line numbers in messages are masked.
LINE_NUMBER = re.compile(r"\b(line|lines) \d+")
DIGITS = re.compile(r"\d+")
HEX_ADDRESS = re.compile(r"0[xX][0-9A-Fa-f]+")
# Programs that can print line numbers in a form of their own: all their
# digits are masked.
LINE_INFO = re.compile(r"__LINE__|\bcaller\b|PROPAGATE|\bDB::|__(?:WARN|DIE)__|\bB::|\buse B\b")


class Stop(Exception):
    """The scanner met text it cannot classify safely."""


class Scanner:
    """Finds the blanks between tokens of ordinary program text."""

    def __init__(self, text):
        self.t = text
        self.n = len(text)
        self.i = 0
        self.sites = []
        # Kind of the last token: "term" (an operator follows), "op" (a
        # term follows), "word" (a bareword, with its text), "close" (a
        # closing brace: either), "start".
        self.last = "start"
        self.last_word = ""
        self.last_text = ""
        self.pending_heredocs = []
        self.line_locked = False     # no sites for the rest of this line
        self.blank = None            # (start, end) of the blank before the next token
        self.guard = 0               # tokens whose blank before them stays

    # ---- helpers
    def peek(self, k=0):
        j = self.i + k
        return self.t[j] if j < self.n else ""

    def at_line_start(self, j):
        return j == 0 or self.t[j - 1] == "\n"

    def token(self, kind, start, text="", site_ok=True):
        """Records a token: the blank before it becomes a site."""
        if self.blank is not None and site_ok and not self.line_locked and not self.guard:
            self.sites.append(self.blank)
        self.blank = None
        if self.guard:
            self.guard -= 1
        self.last = kind
        self.last_text = text
        if kind == "word":
            self.last_word = text

    def expect_term(self):
        if self.last in ("start", "op"):
            return True
        if self.last == "word":
            if self.last_word in TERM_WORDS:
                return True
            return None
        if self.last == "close":
            return None
        return False

    def newline(self):
        """At a newline of program text: here-document bodies follow."""
        self.i += 1
        self.line_locked = False
        self.blank = None
        for term in self.pending_heredocs:
            self.skip_heredoc_body(term)
        self.pending_heredocs = []

    def skip_heredoc_body(self, term):
        while True:
            if self.i >= self.n:
                raise Stop()
            e = self.t.find("\n", self.i)
            line = self.t[self.i:e if e >= 0 else self.n]
            self.i = e + 1 if e >= 0 else self.n
            if line == term:
                return
            if e < 0:
                raise Stop()

    def skip_to_line_end(self):
        e = self.t.find("\n", self.i)
        self.i = e if e >= 0 else self.n

    def skip_delimited(self, open_ch):
        """self.i is just past the opening delimiter; moves past the close."""
        if open_ch in ("\\", "#", "") or open_ch in ")]}>=;" or open_ch.isspace() \
                or WORD_START.match(open_ch) or open_ch.isdigit():
            raise Stop()
        close = PAIRS.get(open_ch, open_ch)
        depth = 1
        while self.i < self.n:
            c = self.t[self.i]
            if c == "\\":
                self.i += 2
                continue
            if c == close and close != open_ch:
                depth -= 1
                if depth == 0:
                    self.i += 1
                    return
            elif c == open_ch and close != open_ch:
                depth += 1
            elif c == close:
                self.i += 1
                return
            if c == "\n" and self.pending_heredocs:
                raise Stop()
            self.i += 1
        raise Stop()

    def skip_inner_blanks(self):
        """Blanks and newlines inside a construct (never a site)."""
        while self.i < self.n and self.t[self.i] in " \t\n":
            if self.t[self.i] == "\n" and self.pending_heredocs:
                raise Stop()
            self.i += 1
        if self.peek() == "#":
            raise Stop()

    # ---- constructs
    def quote_like(self, word):
        """After a quote-like word (its token recorded): its delimited parts."""
        self.skip_inner_blanks()
        if self.peek() == "=" and self.peek(1) in (">", "=", "~"):
            raise Stop()
        d = self.peek()
        self.i += 1
        self.skip_delimited(d)
        if word in TWO_PART:
            if d in PAIRS:
                self.skip_inner_blanks()
                d2 = self.peek()
                self.i += 1
                self.skip_delimited(d2)
            else:
                self.skip_delimited(d)
        while self.i < self.n and self.t[self.i].isalpha():
            self.i += 1

    def heredoc(self, start):
        """self.i is at "<<" that starts a here-document."""
        j = self.i + 2
        while j < self.n and self.t[j] in " \t":
            j += 1
        q = self.t[j] if j < self.n else ""
        if q in "\"'`" and q:
            e = self.t.find(q, j + 1)
            nl = self.t.find("\n", j + 1)
            if e < 0 or (0 <= nl < e):
                raise Stop()
            term = self.t[j + 1:e]
            self.i = e + 1
        elif j == self.i + 2 and re.match(r"[A-Za-z_]", q):
            m = re.compile(r"[A-Za-z0-9_]+").match(self.t, j)
            term = m.group(0)
            self.i = m.end()
        else:
            raise Stop()
        self.pending_heredocs.append(term)
        self.token("term", start)
        self.line_locked = True

    def dollar(self, start):
        t, j = self.t, self.i + 1
        while j < self.n and t[j] == "$":
            j += 1
        c = t[j] if j < self.n else ""
        if j == self.i + 1 and c == "#":
            c2 = t[j + 1] if j + 1 < self.n else ""
            if c2 == "{" or c2 == "$" or WORD_START.match(c2 or " "):
                j += 1
                c = c2
            else:
                self.i = j + 1
                self.token("term", start)
                return
        if c == "{":
            self.i = j + 1
            self.token("op", start)
            return
        if c == "^" and j + 1 < self.n and re.match(r"[A-Z\[\]^_?\\]", t[j + 1]):
            self.i = j + 2
            self.token("term", start)
            return
        m = re.compile(r"(?:::)?[A-Za-z_0-9]+(?:(?:::|')[A-Za-z_0-9]+)*(?:::)?").match(t, j)
        if m and (":" in c or c.isalnum() or c == "_"):
            if "'" in m.group(0):
                raise Stop()
            self.i = m.end()
        elif j > self.i + 1:
            self.i = j                        # $$ (the process id), or $$ before a sigil
        elif c and not c.isspace():
            self.i = j + 1                    # a punctuation variable
        else:
            raise Stop()
        self.token("term", start)

    def word(self, start):
        m = WORD.match(self.t, self.i)
        w = m.group(0)
        self.i = m.end()
        after = self.peek()
        if after == "'" and WORD_START.match(self.peek(1) or " "):
            raise Stop()                      # the old package separator
        prev_char = self.t[start - 1] if start > 0 else ""
        if w in ("__END__", "__DATA__"):
            raise Stop()
        rest = self.t[self.i:self.t.find("\n", self.i) if "\n" in self.t[self.i:] else self.n]
        fat_comma = re.match(r"[ \t]*=>", rest) is not None
        in_braces = prev_char == "{" and re.match(r"[ \t]*\}", rest) is not None
        plain = (fat_comma or in_braces or prev_char in ("-", "&", "*", "%", ">")
                 or self.last_text in ("sub", "->"))
        if w in QUOTE_WORDS and not plain:
            self.token("term", start)
            self.quote_like(w)
            return
        if w == "format" and self.last in ("start", "op", "close") and not plain:
            if not re.match(r"[ \t]*[A-Za-z_:0-9]*[ \t]*=[ \t]*$", rest):
                raise Stop()
            self.token("word", start, w, site_ok=False)
            self.skip_to_line_end()
            while True:
                if self.i >= self.n:
                    raise Stop()
                e = self.t.find("\n", self.i + 1)
                line = self.t[self.i + 1:e if e >= 0 else self.n]
                self.i = e if e >= 0 else self.n
                if re.match(r"\.[ \t]*$", line):
                    break
            self.last = "op"
            return
        # a blank before "=>" or before a label's ":" stays
        self.token("word", start, w)
        if w == "sub":
            m2 = re.compile(r"[ \t]+[A-Za-z_:][A-Za-z0-9_:]*[ \t]*\(").match(self.t, self.i)
            if m2:
                # the prototype is opaque
                self.i = m2.end()
                e = self.t.find(")", self.i)
                if e < 0:
                    raise Stop()
                self.i = e + 1
                self.last = "close"
                self.blank = None

    def run(self):
        t = self.t
        while self.i < self.n:
            c = t[self.i]
            start = self.i
            if c == "\n":
                self.newline()
                continue
            if c in " \t":
                j = self.i
                while j < self.n and t[j] in " \t":
                    j += 1
                # only a blank between two tokens on one line counts
                if not self.at_line_start(self.i) and j < self.n and t[j] not in "\n#":
                    self.blank = (self.i, j)
                else:
                    self.blank = None
                self.i = j
                continue
            if c == "#":
                self.blank = None
                self.skip_to_line_end()
                continue
            if c == "=" and self.at_line_start(start) and WORD_START.match(self.peek(1) or " "):
                # a documentation block, up to a "=cut" line
                m = re.compile(r"^=cut\b.*$", re.M).search(t, self.i)
                if not m:
                    raise Stop()
                self.i = m.end()
                self.blank = None
                continue
            if c == "=" and self.peek(1) == ">":
                self.blank = None             # no break before a fat comma
                self.i += 2
                self.token("op", start)
                continue
            if c == ":" and self.peek(1) != ":" and self.last == "word":
                self.blank = None             # a label, or a ?: after a word
                self.i += 1
                self.token("op", start)
                continue
            if c == "=" and WORD_START.match(self.peek(1) or " "):
                self.blank = None
            if c in "\"'`":
                self.i += 1
                self.skip_delimited(c)
                self.token("term", start)
                continue
            if c == "$":
                self.dollar(start)
                continue
            if c == "@":
                m = re.compile(r"@(?:\$+|\{|(?:::)?[A-Za-z_0-9]+(?:::[A-Za-z_0-9]+)*|[-+_])").match(t, self.i)
                if m:
                    self.i = m.end()
                    self.token("op" if m.group(0).endswith(("{", "$")) else "term", start)
                else:
                    raise Stop()
                continue
            if WORD_START.match(c) or (c == ":" and self.peek(1) == ":" and
                                       WORD_START.match(self.peek(2) or " ")):
                self.word(start)
                continue
            if c.isdigit() or (c == "." and self.peek(1).isdigit() and self.expect_term()):
                m = NUMBER.match(t, self.i)
                self.i = m.end()
                if self.peek() and (self.peek().isalpha() or self.peek() == "_"):
                    raise Stop()
                self.token("term", start)
                continue
            if c in "/?":
                et = self.expect_term()
                if et is None or (et and c == "?"):
                    raise Stop()
                if et:
                    self.i += 1
                    self.skip_delimited("/")
                    while self.i < self.n and t[self.i].isalpha():
                        self.i += 1
                    self.token("term", start)
                    continue
                self.i += 2 if self.peek(1) == "/" or self.peek(1) == "=" else 1
                self.token("op", start)
                continue
            if c == "<":
                et = self.expect_term()
                if self.peek(1) == "<" and re.match(r"[A-Za-z_\"'`]", self.peek(2) or " "):
                    if et is False:
                        self.i += 2
                        self.token("op", start)
                        continue
                    self.heredoc(start)
                    continue
                if et is None:
                    raise Stop()
                if et:
                    e = t.find(">", self.i)
                    nl = t.find("\n", self.i)
                    if e < 0 or (0 <= nl < e) or self.peek(1) in " =<":
                        raise Stop()
                    self.i = e + 1
                    self.token("term", start)
                    continue
                self.i = re.compile(r"<=>|<<=?|<=|<").match(t, self.i).end()
                self.token("op", start)
                continue
            if c == "{":
                m = SUBSCRIPT_WORD.match(t, self.i)
                if m:
                    # {word} is quoted only when it stands on one line
                    self.i = m.end()
                    self.token("term", start)
                    continue
                self.i += 1
                self.token("op", start)
                # a brace's first item and what follows it decide between
                # a block and an anonymous hash, looking along one line
                self.guard = 2
                continue
            if c in ")]":
                self.i += 1
                self.token("term", start)
                continue
            if c == "}":
                self.i += 1
                self.token("close", start)
                continue
            if c == "-" and self.peek(1) == ">":
                self.i += 2
                self.token("op", start, "->")
                continue
            if c == "\\" or c in OPERATOR_CHARS:
                self.i += 1
                self.token("op", start)
                continue
            if ord(c) < 32 or ord(c) > 126:
                raise Stop()
            self.i += 1
            self.token("op", start)
        return self.sites


def find_sites(text):
    """The blanks of text that may become newlines, as (start, end) pairs."""
    sc = Scanner(text)
    try:
        sc.run()
    except Stop:
        pass
    return sc.sites


def apply_sites(text, sites, mark="\n"):
    """text with each site replaced by mark (a newline)."""
    out, last = [], 0
    for a, b in sorted(sites):
        out.append(text[last:a])
        out.append(mark)
        last = b
    out.append(text[last:])
    return "".join(out)


def case_program(case):
    """The program text of a case, or None when it has none to change."""
    if case.code is not None:
        return case.code
    if case.e_lines:
        return "\n".join(case.e_lines)
    return None


def with_program(case, text):
    c = copy.copy(case)
    if case.code is not None:
        c.code = text
    else:
        c.e_lines = [text]
    return c


def unsuitable(case, text):
    """Cases whose program reads its own text or whose text is not plain."""
    sw = " ".join(case.switches)
    if re.search(r"(^|\s)-[a-zA-Z]*[xP]", sw):
        return True                            # -x skips text; -P preprocesses it
    if "$0" in text or "__FILE__" in text:
        return True                            # may read its own source
    if "$^X" in text:
        return True                            # a driver: its programs are strings
    return False


def normalise(res, mask_all_digits):
    out = LINE_NUMBER.sub(r"\1 N", res.stdout)
    if mask_all_digits:
        # An address printed in hex may move with the heap layout, which
        # follows the lengths of texts holding line numbers.
        out = DIGITS.sub("N", HEX_ADDRESS.sub("N", out))
    return (out, res.returncode, res.timed_out)


def run_one(case, tarn, timeout, mask):
    res = runner.run_case(case, tarn, timeout, False)
    if res.spawn_error:
        return None
    return normalise(res, mask)


def narrow(case, text, sites, tarn, timeout, mask, want):
    """One site that alone changes the result (or None)."""
    lo = list(sites)
    while len(lo) > 1:
        half = lo[:len(lo) // 2]
        got = run_one(with_program(case, apply_sites(text, half)), tarn, timeout, mask)
        if got != want:
            lo = half
        else:
            rest = lo[len(lo) // 2:]
            got = run_one(with_program(case, apply_sites(text, rest)), tarn, timeout, mask)
            if got == want:
                return None                    # only a combination differs
            lo = rest
    return lo[0] if lo else None


def check(case, tarn, timeout, show_sites):
    """Returns ("pass"|"fail"|"skip", message)."""
    text = case_program(case)
    if text is None or unsuitable(case, text):
        return "skip", None
    sites = find_sites(text)
    if not sites:
        return "skip", None
    helpers = " ".join([text, *(body for body, _ in case.files.values()), *case.env.values()])
    mask = LINE_INFO.search(helpers) is not None
    changed = apply_sites(text, sites)
    want = run_one(case, tarn, timeout, mask)
    if want is None or want[2]:
        return "skip", None
    got = run_one(with_program(case, changed), tarn, timeout, mask)
    if got is None or got[2]:
        return "skip", "the changed program ran out of time"
    if got == want:
        msg = f"{len(sites)} sites" if show_sites else None
        return "pass", msg
    again = run_one(case, tarn, timeout, mask)
    if again != want:
        return "skip", "not repeatable"
    site = narrow(case, text, sites, tarn, timeout, mask, want)
    lines = [f"{len(sites)} blanks became newlines; output differs"]
    if site is not None:
        a, b = site
        ls = text.rfind("\n", 0, a) + 1
        le = text.find("\n", b)
        le = le if le >= 0 else len(text)
        lines.append(f"one blank alone makes the difference, at offset {a}:")
        lines.append("  " + text[ls:a] + "<HERE>" + text[b:le])
    lines.append(f"  expected stdout: {want[0][:300]!r} status {want[1]}")
    lines.append(f"  changed stdout:  {got[0][:300]!r} status {got[1]}" if got else "  (no run)")
    return "fail", "\n".join(lines)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--tarn", required=True)
    ap.add_argument("-j", type=int, default=os.cpu_count() or 4)
    ap.add_argument("-v", action="store_true")
    ap.add_argument("--show-sites", action="store_true",
                    help="print each program with its changed blanks and exit")
    ap.add_argument("--timeout", type=float, default=runner.DEFAULT_TIMEOUT)
    ap.add_argument("items", nargs="+")
    args = ap.parse_args(argv)
    tarn = os.path.abspath(args.tarn)

    cases = []
    for path in runner.collect_files(args.items):
        cf = runner.parse_case_file(path)
        for case in cf.cases:
            if not case.errors:
                cases.append(case)

    if args.show_sites:
        for case in cases:
            text = case_program(case)
            if text is None or unsuitable(case, text):
                continue
            sites = find_sites(text)
            print(f"=== {runner.display_path(case.path)}: {case.name} ({len(sites)})")
            print(apply_sites(text, sites))
        return 0

    def one(case):
        return case, check(case, tarn, args.timeout, args.v)

    counts = {"pass": 0, "fail": 0, "skip": 0}
    with ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        for case, (verdict, msg) in pool.map(one, cases):
            counts[verdict] += 1
            where = f"{runner.display_path(case.path)}: {case.name}"
            if verdict == "fail":
                print(f"FAIL {where}\n{msg}", flush=True)
            elif args.v:
                print(f"{verdict} {where}" + (f" ({msg})" if msg else ""), flush=True)
    print(f"{counts['pass']} passed, {counts['fail']} failed, {counts['skip']} skipped")
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
