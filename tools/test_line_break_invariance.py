#!/usr/bin/env python3
"""Self-test of the blank finder in tools/line_break_invariance.py.

Each row is a program and the same program with the blanks the tool may
turn into newlines shown as "|".  Ends with "N passed, N failed"; exit
status 0 when every row passed.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import line_break_invariance as lbi  # noqa: E402

ROWS = [
    # plain tokens
    ('print "a", $b;', 'print|"a",|$b;'),
    ("my ($x, $y) = (1, 2);", "my|($x,|$y)|=|(1,|2);"),
    # indentation and blanks before comments or line ends are no sites
    ("  f(1);  # note x y\n  g 2;  \n", "  f(1);  # note x y\n  g|2;  \n"),
    # quoted text and quote-like constructs stay whole
    ("print 'a b', \"c d\", `e f`;", "print|'a b',|\"c d\",|`e f`;"),
    ("print q{a {b} c}, qq(x y), qw/a b/;", "print|q{a {b} c},|qq(x y),|qw/a b/;"),
    ("s{a b} {c d}g; tr/a b/c d/;", "s{a b} {c d}g;|tr/a b/c d/;"),
    ("$x =~ s/a b/c d/e; y/ a/ b/;", "$x|=~|s/a b/c d/e;|y/ a/ b/;"),
    # patterns after an operator, division after a term
    ("split / /, $x; $y = $a / $b;", "split|/ /,|$x;|$y|=|$a|/|$b;"),
    ("$n = grep { / x / } @a;", "$n|=|grep|{ / x / }|@a;"),
    # a word before a fat comma or a label's colon keeps its blank
    ("%h = (k => 1, y => 2);", "%h|=|(k =>|1,|y =>|2);"),
    ("L : for (1) { }", "L :|for|(1)|{ }"),
    # a subscript word and an anonymous hash's first item
    ("$h{ s } = $h{ q };", "$h{ s }|=|$h{ q };"),
    ("$r = { a => 1 };", "$r|=|{ a =>|1|};"),
    # variables with punctuation names
    ('$, = " "; $" = "-"; print $#a, $#{$r};', '$,|=|" ";|$"|=|"-";|print|$#a,|$#{$r};'),
    ("print $$, $$r[0];", "print|$$,|$$r[0];"),
    # file tests and sigils before quote-like words
    ("print -s $f, %s, &y;", "print|-s|$f,|%s,|&y;"),
    # here-documents: no sites after the operator on its line, none in the body
    ("print <<EOT . 'x';\na b\nEOT\nprint 1 ;\n", "print|<<EOT . 'x';\na b\nEOT\nprint|1|;\n"),
    ('print <<"A", <<\'B\';\n1 2\nA\n3 4\nB\nf 1;', "print|<<\"A\", <<'B';\n1 2\nA\n3 4\nB\nf|1;"),
    # formats, documentation blocks and the end of the code
    ("format STDOUT =\n@<< @>>\n$a, $b\n.\nwrite ;\n", "format STDOUT =\n@<< @>>\n$a, $b\n.\nwrite|;\n"),
    ("=head1 A B\n\nx y\n\n=cut\nprint 1;\n", "=head1 A B\n\nx y\n\n=cut\nprint|1;\n"),
    ("print 1;\n__END__\na b\n", "print|1;\n__END__\na b\n"),
    # a prototype stays whole
    ("sub f ($ $) { 1 }", "sub f ($ $)|{ 1 }"),
    # where the tool cannot tell, it stops
    ("foo / 2; print 1;", "foo / 2; print 1;"),
    ("$x = 1 ?2 : 3; f ?a? ; g 1;", "$x|=|1|?2|:|3;|f ?a? ; g 1;"),
    ("print $a'b, 1;", "print $a'b, 1;"),
    ("q #x#; print 1;", "q #x#; print 1;"),
]


def main():
    passed = failed = 0
    for text, want in ROWS:
        got = lbi.apply_sites(text, lbi.find_sites(text), "|")
        if got == want:
            passed += 1
        else:
            failed += 1
            print(f"FAIL {text!r}\n  want {want!r}\n  got  {got!r}")
    # the changed text puts newlines where the marks are
    text = "print 1, 2;"
    if lbi.apply_sites(text, lbi.find_sites(text)) == "print\n1,\n2;":
        passed += 1
    else:
        failed += 1
        print("FAIL apply_sites")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
