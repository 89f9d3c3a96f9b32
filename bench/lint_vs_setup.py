#!/usr/bin/env python3
"""`natter-tools lint` against the set-up of `chat` on the same base, in turn.

    bench/lint_vs_setup.py TOOLS KB_FILE [--old OLD_TOOLS] [--rounds 7]

Writes a setup file naming KB_FILE beside it, then runs, in each round, the
two in turn as whole processes: `TOOLS lint SETUP` (its findings to a file)
and `TOOLS chat SETUP < /dev/null` (the set-up and an empty conversation).
Prints each one's median wall and CPU time, the median of the rounds' own
lint / set-up ratios, and the peak RSS of each (GNU time). With --old, first
checks that OLD_TOOLS lint gives the same findings byte for byte, and times
it once. The 1,000,000-topic file of `make bench` (build-bench/bench-data/
kb_1000000_random.kb) gives lint a finding for every topic: its keywords
hold glyph codes that are not letters.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"


def run(cmd, cwd, out_path=os.devnull):
    with tempfile.NamedTemporaryFile("r") as rss, open(out_path, "wb") as out:
        start = time.monotonic()
        p = subprocess.Popen([TIME, "-f", "%M", "-o", rss.name] + cmd, cwd=cwd,
                             stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
        p.stderr.close()
        code = os.waitstatus_to_exitcode(status)
        if code not in (0, 1):  # lint exits 1 when it reported findings
            sys.exit("%s failed (%d)" % (" ".join(cmd), code))
        peak = int(rss.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, peak


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tools")
    ap.add_argument("kb")
    ap.add_argument("--old")
    ap.add_argument("--rounds", type=int, default=7)
    a = ap.parse_args()
    tools = os.path.abspath(a.tools)
    d, name = os.path.split(os.path.abspath(a.kb))
    setup = "lint_vs_setup.set"
    with open(os.path.join(d, setup), "wb") as f:
        f.write(b" lint against set-up\r\n<" + name.encode() + b"\r\n>\r\n")
    new_out = os.path.join(d, "lint_new.txt")
    if a.old:
        old_out = os.path.join(d, "lint_old.txt")
        wall, cpu, peak = run([os.path.abspath(a.old), "lint", setup], d, old_out)
        run([tools, "lint", setup], d, new_out)
        with open(old_out, "rb") as f1, open(new_out, "rb") as f2:
            o, n = f1.read(), f2.read()
        if o != n:
            sys.exit("the findings differ")
        print("findings the same as OLD's: %d lines, %d bytes; OLD lint: %.2f s wall, %.0f MiB"
              % (o.count(b"\n"), len(o), wall, peak / 1024))
    lint, chat, ratios = [], [], []
    for _ in range(a.rounds):
        lint.append(run([tools, "lint", setup], d, new_out))
        chat.append(run([tools, "chat", setup], d))
        ratios.append(lint[-1][0] / chat[-1][0])
    for label, rs in (("lint", lint), ("chat set-up", chat)):
        print("%-12s wall median %.3f s (%.3f-%.3f), cpu median %.3f s, peak %.0f MiB"
              % (label, statistics.median(r[0] for r in rs), min(r[0] for r in rs),
                 max(r[0] for r in rs), statistics.median(r[1] for r in rs),
                 max(r[2] for r in rs) / 1024))
    print("lint / set-up (wall), median of the rounds: %.2f (%.2f-%.2f)"
          % (statistics.median(ratios), min(ratios), max(ratios)))


if __name__ == "__main__":
    main()
