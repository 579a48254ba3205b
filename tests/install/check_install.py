#!/usr/bin/env python3
"""Installs the build into a temporary prefix and runs the installed tarn.

Usage: check_install.py CMAKE BUILD_DIR SOURCE_DIR

Checks that PREFIX/bin/tarn and every file of the source tree's lib/
directory are installed, that the installed interpreter's built-in @INC
lies under PREFIX/lib, and that a script loading library modules (Carp,
Data::Dumper, and SDBM_File where the tree has it) runs with it.  The build
tree's interpreter must still use the source tree's library.
"""
import os
import shutil
import subprocess
import sys
import tempfile

ENV = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "TZ": "UTC"}
for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
    if name in os.environ:
        ENV[name] = os.environ[name]

SCRIPT = r'''
use Carp;
use Data::Dumper;
$Data::Dumper::Indent = 1;
print Dumper([1, 'two', [3]]);
eval { croak "croaked" };
print "carp: ", ($@ =~ /^croaked at /) ? "ok" : "not ok: $@", "\n";
'''
SCRIPT_DBM = r'''
use Fcntl;
use SDBM_File;
my %h;
tie(%h, 'SDBM_File', 'installed', O_RDWR|O_CREAT, 0666) or die "tie: $!";
$h{key} = 'value';
untie %h;
tie(%h, 'SDBM_File', 'installed', O_RDONLY, 0666) or die "tie: $!";
print "dbm: $h{key}\n";
untie %h;
'''
EXPECTED = """$VAR1 = [
  1,
  'two',
  [
    3
  ]
];
carp: ok
"""


def fail(text):
    sys.stdout.write("FAIL: %s\n" % text)
    sys.stdout.write("0 passed, 1 failed\n")
    sys.exit(1)


def run(cmd, cwd=None, stdin_text=None):
    return subprocess.run(cmd, cwd=cwd, env=ENV, input=stdin_text, capture_output=True,
                          text=True, timeout=120)


def inc_of(tarn, cwd):
    r = run([tarn, "-e", 'print join("\\n", @INC), "\\n"'], cwd=cwd)
    if r.returncode != 0:
        fail("%s -e failed: %s" % (tarn, r.stderr))
    return [line for line in r.stdout.splitlines() if line != "."]


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    cmake, build, source = argv[1], os.path.abspath(argv[2]), os.path.abspath(argv[3])
    work = tempfile.mkdtemp(prefix="tarn-install-")
    try:
        prefix = os.path.join(work, "prefix")
        r = run([cmake, "--install", build, "--prefix", prefix])
        if r.returncode != 0:
            fail("cmake --install failed:\n%s%s" % (r.stdout, r.stderr))
        tarn = os.path.join(prefix, "bin", "tarn")
        if not os.access(tarn, os.X_OK):
            fail("no executable %s" % tarn)
        src_lib = os.path.join(source, "lib")
        for dirpath, _, files in os.walk(src_lib):
            for name in files:
                rel = os.path.relpath(os.path.join(dirpath, name), src_lib)
                if not os.path.isfile(os.path.join(prefix, "lib", rel)):
                    fail("lib/%s was not installed" % rel)

        real_lib = os.path.realpath(os.path.join(prefix, "lib"))
        for d in inc_of(tarn, work):
            if not os.path.realpath(d).startswith(real_lib + os.sep):
                fail("installed @INC entry %s is not under %s" % (d, real_lib))
        for d in inc_of(os.path.join(build, "tarn"), work):
            if not os.path.realpath(d).startswith(os.path.realpath(src_lib) + os.sep):
                fail("build-tree @INC entry %s is not under %s" % (d, src_lib))

        script = SCRIPT
        expected = EXPECTED
        if os.path.isfile(os.path.join(src_lib, "tarn5", "5.00501", "SDBM_File.tm")):
            script += SCRIPT_DBM
            expected += "dbm: value\n"
        run_dir = os.path.join(work, "run")
        os.mkdir(run_dir)
        r = run([tarn, "-"], cwd=run_dir, stdin_text=script)
        if r.returncode != 0 or r.stdout != expected or r.stderr:
            fail("installed tarn gave status %d\nstdout:\n%s\nstderr:\n%s\nexpected:\n%s"
                 % (r.returncode, r.stdout, r.stderr, expected))
        sys.stdout.write("1 passed, 0 failed\n")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
