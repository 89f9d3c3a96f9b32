#!/usr/bin/env python3
"""Start-up time of natter on the demo: from exec to the first prompt.

    bench/startup.py NATTER DEMO_DIR [--runs 20]

Runs NATTER demo.set on a copy of DEMO_DIR (its log removed before every
run, so each run starts a new one) on a pseudo-terminal of 80x25 (TERM
xterm-256color), with Enter already typed when it starts, so the banner's
pause ends at once. The clock starts just before the exec and stops at the
last byte the program writes before it falls silent waiting for the next
key: the first prompt, drawn with the greeting above it. Each run then ends
the conversation with Esc. Prints the minimum, median and maximum over the
runs, and for one more run under callgrind the share of the instructions
that each phase of the start-up takes.
"""
import argparse
import os
import pty
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

QUIET = 0.25  # seconds without output that count as waiting for a key


def run_once(natter, demo, prefix=()):
    log = os.path.join(demo, "natter.log")
    if os.path.exists(log):
        os.remove(log)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(demo)
        os.environ["TERM"] = "xterm-256color"
        argv = list(prefix) + [natter, "demo.set"]
        os.execvp(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = time.monotonic()
    # The keys that end the banner's pause and the set-up screen's (it stays up
    # for a key when the setup file wrote text lines).
    os.write(fd, b"\r\r")
    last = start
    got = bytearray()
    while True:
        r, _, _ = select.select([fd], [], [], QUIET)
        if not r:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
        last = time.monotonic()
    os.write(fd, b"\x1b")  # Esc: the farewell, then the end
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                os.read(fd, 65536)
            except OSError:
                pass
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    os.close(fd)
    return last - start, bytes(got)


# Functions whose inclusive instructions tell the phases apart.
PHASES = [
    ("the dynamic loader (before main)", None),
    ("terminal opened (ncurses set up)", "TerminalPlatform::Open"),
    ("banner pause: the banner drawn, the key read", "platform::WaitKey"),
    ("setup file read", "app::SetUpFile"),
    ("  of it, the knowledge bases loaded", "kb::GetDB"),
    ("header drawn", "screen::ShowHeader"),
    ("conversation up to the first prompt: log, greeting, the screen drawn "
     "before the wait for a key", "talk::StartTalk"),
    ("after the Esc: farewell, log closed, terminal restored", "TerminalPlatform::EndProcess"),
    ("of all the phases: the screen's cells handed to ncurses and sent",
     "TerminalPlatform::Draw()"),
]


def phases(natter, demo):
    """Instructions of each phase, by callgrind, for one run."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        run_once(natter, demo, prefix=("valgrind", "--tool=callgrind", "--callgrind-out-file=" + out))
        ann = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                             capture_output=True, text=True).stdout
    total = main = None
    found = {}
    for line in ann.splitlines():
        m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)", line)
        if not m:
            continue
        n, what = int(m.group(1).replace(",", "")), m.group(2)
        if "PROGRAM TOTALS" in what:
            total = n
        elif re.search(r":main \[", what) and main is None:
            main = n
        for key in [k for _, k in PHASES if k] + ["_dl_start"]:
            if key in what and key not in found:
                found[key] = n
    rows = [(PHASES[0][0], found.get("_dl_start", total - main))]
    rows += [(name, found.get(key, 0)) for name, key in PHASES[1:]]
    return total, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("natter")
    ap.add_argument("demo")
    ap.add_argument("--runs", type=int, default=20)
    a = ap.parse_args()
    natter = os.path.abspath(a.natter)
    tmp = tempfile.TemporaryDirectory()
    demo = os.path.join(tmp.name, "demo")
    shutil.copytree(os.path.abspath(a.demo), demo)
    times = []
    for _ in range(a.runs):
        t, out = run_once(natter, demo)
        if b"<" not in out:
            sys.exit("no prompt drawn: %r" % out[-200:])
        times.append(t)
    print("exec to first prompt, %d runs: min %.1f ms, median %.1f ms, max %.1f ms"
          % (len(times), 1000 * min(times), 1000 * statistics.median(times),
             1000 * max(times)))
    tools = os.path.join(os.path.dirname(natter), "natter-tools")
    if os.path.exists(tools):
        # The same set-up without a terminal: the setup file and the knowledge
        # bases loaded, no screen drawn.
        setups = []
        for _ in range(a.runs):
            start = time.monotonic()
            subprocess.run([tools, "chat", "demo.set"], cwd=demo, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            setups.append(time.monotonic() - start)
        print("natter-tools chat demo.set < /dev/null (exec, set-up, greeting, farewell, no "
              "terminal): median %.1f ms" % (1000 * statistics.median(setups)))
    if shutil.which("valgrind"):
        total, rows = phases(natter, demo)
        print("\none run under callgrind: %s instructions (the screen is redrawn at most every "
              "frame of wall time, and callgrind's run is slower, so it draws more often)"
              % format(total, ","))
        for name, n in rows:
            print("  %5.1f %%  %s" % (100 * n / total, name))

if __name__ == "__main__":
    main()
