#!/usr/bin/env python3
"""Natter beside other keyword chatbot engines, on the same generated brains.

    bench/peers/run_peers.py NATTER_TOOLS [--sizes 1000,10000,100000]
                             [--seconds 20] [--out bench/peers/out]

For each size, make_brain.py writes one brain (TOPICS topics of three
replies, and the general replies) in each engine's own format, and the typed
lines (the same for every size and engine). Each engine then loads the brain
and answers the lines, in a process of its own under GNU time:

  - Natter: `natter-tools chat` (the whole program: set-up, then one
    exchange per line through the line editor, the log watched, the replies
    printed). Load time: a run with no input. Replies per second: the lines
    over the difference between a run with all lines and one without (the
    fastest of three each);
  - RiveScript for JavaScript (npm `rivescript`), one `+ [*] keyword [*]`
    trigger per topic and `+ *` for the general replies;
  - elizabot (npm `elizabot`), one keyword rule `* keyword *` per topic and
    `xnone` for the general replies;
  - RiveScript for Perl (Debian `librivescript-perl`), the same .rive file.

The other engines time their own loading and replies inside the process,
and answer lines until all are answered or --seconds have passed. Peak
memory is the whole process's (for the JavaScript engines that includes
Node's own, given in the "no brain" row). "From a topic" counts the replies
that are not general replies. Prints a Markdown table.

Needs `npm ci` in bench/peers and `scripts/install-deps --peers`.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = "/usr/bin/time"


def timed(cmd, cwd=None, stdin=None):
    """Runs cmd under GNU time; returns (stdout bytes, wall seconds, peak RSS KiB)."""
    with tempfile.NamedTemporaryFile("r") as rss:
        fin = open(stdin, "rb") if stdin else subprocess.DEVNULL
        start = time.monotonic()
        p = subprocess.run([TIME, "-f", "%M", "-o", rss.name] + cmd, cwd=cwd, stdin=fin,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        wall = time.monotonic() - start
        if stdin:
            fin.close()
        if p.returncode != 0:
            sys.exit("%s failed (%d): %s" % (" ".join(cmd), p.returncode, p.stderr[-500:]))
        peak = int(rss.read().split()[-1])
    return p.stdout, wall, peak


def natter(tools, brain):
    nat = os.path.join(brain, "natter")
    if not os.path.exists(os.path.join(nat, "brain.kb")):
        subprocess.run([tools, "import", "brain.kb.txt", "-o", "brain.kb"], cwd=nat, check=True)
        subprocess.run([tools, "import", "brain.set.txt", "-o", "brain.set"], cwd=nat, check=True)
    lines = os.path.join(nat, "lines.txt")
    with open(lines, "rb") as f:
        n = f.read().count(b"\n")
    empty = min(timed([tools, "chat", "brain.set"], cwd=nat)[1] for _ in range(3))
    runs = [timed([tools, "chat", "brain.set"], cwd=nat, stdin=lines) for _ in range(3)]
    out, full, peak = min(runs, key=lambda r: r[1])
    # Replies that are a topic's (the ":" lines of the source).
    with open(os.path.join(nat, "brain.kb.txt"), encoding="utf-8") as f:
        topic_replies = {l[1:].rstrip("\n") for l in f if l.startswith(":")}
    said = out.decode("utf-8").split("\n")[1:n + 1]  # after the greeting
    from_topic = sum(1 for l in said if l in topic_replies)
    return {"load": empty, "replies": n, "seconds": full - empty, "from_topic": from_topic,
            "peak": peak}


def Rate(per_second):
    """Replies a second: whole numbers, two figures below 10."""
    return "{:,.0f}".format(per_second) if per_second >= 10 else "{:.2g}".format(per_second)


def peer(cmd, brain_file, lines, seconds, cwd=HERE):
    out, _, peak = timed(cmd + [brain_file, lines, str(seconds)], cwd=cwd)
    r = json.loads(out.decode().strip().splitlines()[-1])
    r["peak"] = peak
    return r


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tools")
    ap.add_argument("--sizes", default="1000,10000,100000")
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--lines", type=int, default=200000)
    ap.add_argument("--out", default=os.path.join(HERE, "out"))
    a = ap.parse_args()
    tools = os.path.abspath(a.tools)
    engines = {
        "Natter (natter-tools chat)": None,
        "RiveScript, JavaScript": (["node", "rivescript_js.js"], "brain.rive"),
        "elizabot, JavaScript": (["node", "elizabot.js"], "elizadata.js"),
        "RiveScript, Perl": (["perl", "rivescript_perl.pl"], "brain.rive"),
    }
    rows = []
    sizes = [int(s) for s in a.sizes.split(",")]
    for topics in sizes:
        brain = os.path.join(a.out, "brain_%d" % topics)
        if not os.path.exists(os.path.join(brain, "brain.rive")):
            subprocess.run([sys.executable, os.path.join(HERE, "make_brain.py"), str(topics), brain,
                            "--lines", str(a.lines)], check=True)
        lines = os.path.join(brain, "lines.latin.txt")
        for name, how in engines.items():
            if how is None:
                r = natter(tools, brain)
            else:
                r = peer(how[0], os.path.join(brain, how[1]), lines, a.seconds)
            r["engine"], r["topics"] = name, topics
            r["size"] = os.path.getsize(os.path.join(brain, "natter/brain.kb") if how is None
                                        else os.path.join(brain, how[1]))
            rows.append(r)
            print(json.dumps(r), file=sys.stderr, flush=True)
    # Node's own floor: the JavaScript runner with an empty brain.
    empty = os.path.join(a.out, "empty")
    os.makedirs(empty, exist_ok=True)
    with open(os.path.join(empty, "lines.txt"), "w") as f:
        f.write("a\n")
    with open(os.path.join(empty, "empty.rive"), "w") as f:
        f.write("! version = 2.0\n\n+ *\n- a\n")
    floor = peer(["node", "rivescript_js.js"], os.path.join(empty, "empty.rive"),
                 os.path.join(empty, "lines.txt"), 1)

    print("| engine | topics | brain file | load time | replies / s | lines answered "
          "| from a topic | peak RSS |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for r in rows:
        print("| {} | {:,} | {:.1f} MiB | {:.3f} s | {} | {:,} | {:.0%} | {:.0f} MiB |".format(
            r["engine"], r["topics"], r["size"] / 2**20, r["load"],
            Rate(r["replies"] / r["seconds"]), r["replies"], r["from_topic"] / r["replies"],
            r["peak"] / 1024))
    print("| Node with an empty RiveScript brain (the floor of both JavaScript rows) | 0 | "
          "| | | | | {:.0f} MiB |".format(floor["peak"] / 1024))
    print()
    print("Growth from {:,} to {:,} topics (x{:g} topics):".format(
        sizes[0], sizes[-1], sizes[-1] / sizes[0]))
    print()
    print("| engine | load time | time a reply | peak RSS |")
    print("|---|---:|---:|---:|")
    for name in engines:
        lo = next(r for r in rows if r["engine"] == name and r["topics"] == sizes[0])
        hi = next(r for r in rows if r["engine"] == name and r["topics"] == sizes[-1])
        print("| {} | x{:.1f} | x{:.1f} | x{:.1f} |".format(
            name, hi["load"] / lo["load"],
            (hi["seconds"] / hi["replies"]) / (lo["seconds"] / lo["replies"]),
            hi["peak"] / lo["peak"]))


if __name__ == "__main__":
    main()
