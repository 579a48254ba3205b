#!/usr/bin/env python3
r"""Stand-in interpreter for the script test runner's self-test.

Command line as the real one: switches, then "-e TEXT" (repeatable) or a
program file (or the program on stdin), then arguments.  The program is
one command per line:

  out TEXT      write TEXT to stdout (\n \t \\ \xHH decoded, no newline added)
  err TEXT      the same to stderr
  print "TEXT"  write TEXT to stdout, escapes decoded
  repeat N TEXT write TEXT to stdout N times
  argv          each argument as "[arg]" on its own line
  switches      each switch as "[switch]" on its own line
  progname      the program file name, or "-e"
  cat NAME      copy a file to stdout; "cat -" copies stdin
  env NAME      "NAME=VALUE", or "NAME unset"
  ls            every path below the working directory, sorted
  mode NAME     the permission bits of NAME in octal
  stdin-null    whether stdin is /dev/null
  sleep SECS    sleep
  spawn SECS    leave a background child sleeping that long, holding stdout;
                its pid goes to the file "spawned.pid"
  signal NAME   send this process a signal
  exit N        exit with status N
"""
import os
import signal
import stat
import subprocess
import sys
import time


def unescape(text):
    out = bytearray()
    i = 0
    b = text.encode("latin-1")
    while i < len(b):
        c = b[i]
        if c == 0x5C and i + 1 < len(b):
            n = chr(b[i + 1])
            if n == "x":
                out.append(int(b[i + 2:i + 4], 16))
                i += 4
                continue
            out += {"n": b"\n", "t": b"\t", "\\": b"\\", "0": b"\0", '"': b'"'}[n]
            i += 2
            continue
        out.append(c)
        i += 1
    return bytes(out)


def main():
    argv = sys.argv[1:]
    switches, e_lines = [], []
    i = 0
    while i < len(argv) and argv[i].startswith("-"):
        a = argv[i]
        i += 1
        if a == "--":
            break
        if a == "-e":
            e_lines.append(argv[i])
            i += 1
        else:
            switches.append(a)
    rest = argv[i:]
    if e_lines:
        program, name = "\n".join(e_lines), "-e"
    elif rest:
        name = rest.pop(0)
        with open(name, "rb") as f:
            program = f.read().decode("latin-1")
    else:
        program, name = sys.stdin.buffer.read().decode("latin-1"), "-"

    out = sys.stdout.buffer
    for line in program.split("\n"):
        cmd, _, arg = line.partition(" ")
        if cmd == "out":
            out.write(unescape(arg))
        elif cmd == "err":
            out.flush()
            sys.stderr.buffer.write(unescape(arg))
            sys.stderr.buffer.flush()
        elif cmd == "print":
            out.write(unescape(arg.strip()[1:-1]))
        elif cmd == "repeat":
            n, _, text = arg.partition(" ")
            out.write(unescape(text) * int(n))
        elif cmd == "argv":
            for a in rest:
                out.write(f"[{a}]\n".encode("latin-1"))
        elif cmd == "switches":
            for a in switches:
                out.write(f"[{a}]\n".encode("latin-1"))
        elif cmd == "progname":
            out.write(name.encode() + b"\n")
        elif cmd == "cat":
            if arg == "-":
                out.write(sys.stdin.buffer.read())
            else:
                with open(arg, "rb") as f:
                    out.write(f.read())
        elif cmd == "env":
            v = os.environb.get(arg.encode())
            out.write(arg.encode() + (b"=" + v if v is not None else b" unset") + b"\n")
        elif cmd == "ls":
            found = []
            for d, dirs, files in os.walk("."):
                found += [os.path.join(d, x)[2:] for x in dirs + files]
            for p in sorted(found):
                out.write(p.encode() + b"\n")
        elif cmd == "mode":
            out.write(b"%o\n" % stat.S_IMODE(os.stat(arg).st_mode))
        elif cmd == "stdin-null":
            a, b = os.fstat(0), os.stat("/dev/null")
            same = (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)
            out.write(b"stdin is /dev/null\n" if same else b"stdin is not /dev/null\n")
        elif cmd == "sleep":
            out.flush()
            time.sleep(float(arg))
        elif cmd == "spawn":
            out.flush()
            child = subprocess.Popen(["sleep", arg], stdin=subprocess.DEVNULL)
            with open("spawned.pid", "w") as f:
                f.write(f"{child.pid}\n")
        elif cmd == "signal":
            out.flush()
            os.kill(os.getpid(), getattr(signal, "SIG" + arg))
            time.sleep(5)
        elif cmd == "exit":
            out.flush()
            sys.exit(int(arg))
        elif cmd and not cmd.startswith("#"):
            sys.stderr.write(f"fake_tarn: unknown command {cmd!r}\n")
            sys.exit(99)
    out.flush()


if __name__ == "__main__":
    main()
