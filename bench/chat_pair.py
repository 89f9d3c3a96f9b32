#!/usr/bin/env python3
"""Exchanges per second of two natter-tools builds, run in turn (A B A B).

    bench/chat_pair.py OLD_TOOLS NEW_TOOLS [--rounds N] [--lines N]
                       [--data DIR] [--sizes 1000,1000000] [--same-as REF_TOOLS]

For each generated brain (bench/peers/make_brain.py: 1,000 and 1,000,000
topics by default, the same typed lines for both) it first checks that the
two builds say the same: `chat` output on all the lines, and output and
conversation log byte for byte on the first 20,000 lines with a log file
(the log's date and time lines left out, since the clock moves; the log is
synced after every exchange, so a logged run is kept short). With --same-as
the check compares NEW with REF_TOOLS instead: a build that should say what
NEW says (NEW without the changes being measured) when OLD is older than
changes to what Natter says. Then, in
each round and for each build in turn, it runs `natter-tools chat` twice:
with the typed lines and with no input at all (the set-up alone). An
exchange costs (lines run - set-up run) / lines; the CPU time of each run
(user + system, from the kernel's accounting of the finished process) is
the measure, so that time the machine gives to others counts less. The
table gives each build's median over the rounds and the median of the
rounds' own NEW/OLD ratios, and the peak RSS of a whole run (GNU time,
/usr/bin/time, gives it).

The brains and lines are generated once into --data (default
build-bench/chat-data) and imported with NEW_TOOLS.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


TIME = "/usr/bin/time"


def run(tools, cwd, setup, stdin_path, out_path=os.devnull):
    """Runs chat once; returns (cpu seconds, wall seconds, peak RSS KiB).

    The peak comes from GNU time, which runs chat as its own child: the
    kernel's figure for a child of this script would count the memory of the
    script that it was forked from."""
    rss_file = os.path.abspath(os.path.join(cwd, "rss.txt"))
    with open(stdin_path, "rb") as fin, open(out_path, "wb") as fout:
        start = time.monotonic()
        proc = subprocess.Popen([TIME, "-f", "%M", "-o", rss_file, tools, "chat", setup],
                                cwd=cwd, stdin=fin, stdout=fout, stderr=subprocess.PIPE)
        # The usage of a reaped child includes its own reaped children.
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        err = proc.stderr.read()
        proc.stderr.close()
        proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit("%s chat %s failed (%d): %s" % (tools, setup, proc.returncode, err[:500]))
    with open(rss_file) as f:
        peak = int(f.read().split()[-1])
    return usage.ru_utime + usage.ru_stime, wall, peak


def prepare(data, topics, lines, tools):
    d = os.path.join(data, "brain_%d" % topics)
    nat = os.path.join(d, "natter")
    if not os.path.exists(os.path.join(nat, "brain.kb")):
        subprocess.run([sys.executable, os.path.join(HERE, "peers", "make_brain.py"), str(topics),
                        d, "--lines", str(lines), "--natter-only"], check=True)
        subprocess.run([tools, "import", "brain.kb.txt", "-o", "brain.kb"], cwd=nat, check=True)
        subprocess.run([tools, "import", "brain.set.txt", "-o", "brain.set"], cwd=nat, check=True)
        with open(os.path.join(nat, "logged.set.txt"), "w", encoding="utf-8") as f:
            f.write(" A generated brain, logged\n<brain.kb\n>chat.log\n")
        subprocess.run([tools, "import", "logged.set.txt", "-o", "logged.set"], cwd=nat,
                       check=True)
    return nat


def log_without_clock(path):
    """The log's lines less each conversation's date and start and end time."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    # Header: title, name, date, time, empty; footer: empty, end time, rule.
    return [l for i, l in enumerate(lines) if i not in (2, 3, len(lines) - 3)]


LOG_LINES = 20000  # a logged run syncs the log after every exchange: fewer lines


def check_same(old, new, nat, lines_path):
    """Compares the builds' output on all lines (no log) and, on the first
    LOG_LINES lines, output and log; returns the bytes compared."""
    short = os.path.join(nat, "lines_logged.txt")
    with open(lines_path, "rb") as f, open(short, "wb") as g:
        for i, line in enumerate(f):
            if i >= LOG_LINES:
                break
            g.write(line)
    compared = [0, 0]
    for setup, lines, logged in (("brain.set", lines_path, False), ("logged.set", short, True)):
        outs, logs = [], []
        for tools in (old, new):
            log = os.path.join(nat, "chat.log")
            if os.path.exists(log):
                os.remove(log)
            out = os.path.join(nat, "out.txt")
            run(tools, nat, setup, lines, out)
            with open(out, "rb") as f:
                outs.append(f.read())
            logs.append(log_without_clock(log) if logged else [])
        if outs[0] != outs[1]:
            sys.exit("chat output differs between the builds in %s (%s)" % (nat, setup))
        if logs[0] != logs[1]:
            sys.exit("conversation log differs between the builds in " + nat)
        compared[0] += len(outs[0])
        compared[1] += sum(len(l) for l in logs[0])
    return compared


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--lines", type=int, default=200000)
    ap.add_argument("--data", default="build-bench/chat-data")
    ap.add_argument("--sizes", default="1000,1000000")
    ap.add_argument("--same-as", help="the build whose output NEW must match (default OLD)")
    a = ap.parse_args()
    old, new = os.path.abspath(a.old), os.path.abspath(a.new)
    sizes = [int(s) for s in a.sizes.split(",")]
    results = {}
    prepared = {}
    for topics in sizes:
        nat = prepare(a.data, topics, a.lines, new)
        lines_path = os.path.join(nat, "lines.txt")
        with open(lines_path, "rb") as f:
            n_lines = f.read().count(b"\n")
        ref = os.path.abspath(a.same_as) if a.same_as else old
        out_bytes, log_bytes = check_same(ref, new, nat, lines_path)
        print("%d topics: output (%d bytes; all lines, then the first %d logged) and log (%d "
              "bytes less the clock) the same as %s's" % (topics, out_bytes, LOG_LINES, log_bytes,
                                                        ref), flush=True)
        prepared[topics] = (nat, lines_path, n_lines)
        results[topics] = ({old: [], new: []}, {old: [], new: []}, [],
                           os.path.getsize(os.path.join(nat, "brain.kb")), n_lines)
    # Each round measures every size with both builds, so that the sizes
    # too are compared close in time.
    size_ratios = []
    for _ in range(a.rounds):
        for topics in sizes:
            nat, lines_path, n_lines = prepared[topics]
            per, rss, ratios, _, _ = results[topics]
            cost = {}
            for tools in (old, new):
                full, _, peak = run(tools, nat, "brain.set", lines_path)
                setup, _, _ = run(tools, nat, "brain.set", os.devnull)
                cost[tools] = (full - setup) / n_lines
                per[tools].append(cost[tools])
                rss[tools].append(peak)
            ratios.append(cost[new] / cost[old])
        if len(sizes) >= 2:
            size_ratios.append(results[sizes[-1]][0][new][-1] / results[sizes[0]][0][new][-1])
    print()
    print("| topics | lines | OLD exchanges/s | NEW exchanges/s | NEW/OLD time a line "
          "(median, range) | speed-up | NEW peak RSS / file |")
    print("|---:|---:|---:|---:|---|---:|---:|")
    for topics, (per, rss, ratios, size, n_lines) in results.items():
        o, n = statistics.median(per[old]), statistics.median(per[new])
        r = statistics.median(ratios)
        print("| {:,} | {:,} | {:,.0f} | {:,.0f} | {:.3f} ({:.3f}-{:.3f}) | {:.1f}x | {:.2f} "
              "({:.0f} MiB / {:.0f} MiB) |".format(
                  topics, n_lines, 1 / o, 1 / n, r, min(ratios), max(ratios), 1 / r,
                  max(rss[new]) * 1024 / size, max(rss[new]) / 1024, size / 2**20))
    if len(sizes) >= 2:
        print("\nNEW: a line at {:,} topics / at {:,} topics, median of the rounds: {:.2f} "
              "({:.2f}-{:.2f})".format(sizes[-1], sizes[0], statistics.median(size_ratios),
                                       min(size_ratios), max(size_ratios)))

if __name__ == "__main__":
    main()
