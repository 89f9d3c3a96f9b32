#!/usr/bin/env python3
"""Writes one generated brain, and the lines typed to it, for every engine.

    make_brain.py TOPICS OUT_DIR [--lines N] [--seed S] [--natter-only]

The brain has TOPICS topics, each a one-word keyword with three replies,
and the three general pools (no topic named, a repeated line, a lone word).
Keywords are two random letters followed by the topic's number written in
28 letters, so every keyword is distinct; filler words always hold one of
four letters that no keyword uses, so they never name a topic. The typed
lines (the same for every brain of 1,000 topics or more) mix words of the
first 1,000 topics and filler: about two lines in three name a topic,
one in ten is the line before it again, one in twenty is a lone filler
word, the rest name no topic.

Natter gets the brain in Persian (UTF-8 source files in reading order, to
be turned into its own files by `natter-tools import`). The other engines
match words with ASCII-only rules (a JavaScript `\\b`, RiveScript's
non-UTF-8 mode), so they get the same words letter for letter in a Latin
transliteration of one ASCII letter or digit per Persian letter: the same
keywords, lengths, replies and lines.

Files written into OUT_DIR:
  natter/brain.kb.txt, natter/brain.set.txt  Natter's sources
  natter/lines.txt                           the typed lines, in Persian
  brain.rive                                 RiveScript
  elizadata.js                               elizabot's data module
  lines.latin.txt                            the typed lines, transliterated
"""
import argparse
import os
import random

# 28 letters for keywords and 4 kept for filler words only.
KEY_LETTERS = "ابپتجچحخدرزسشصضطعغفقکگلمنوهی"
FILLER_LETTERS = "ثذژظ"
LATIN = "abcdefghijklmnopqrstuvwxyz01" + "2345"
assert len(KEY_LETTERS) == 28 and len(set(KEY_LETTERS)) == 28
TO_LATIN = {p: l for p, l in zip(KEY_LETTERS + FILLER_LETTERS, LATIN)}
# The farewell word ends a Natter conversation: no typed line may hold it.
FAREWELL = "خداحافظ"
# The lines name topics among the first 1,000 (the same in every brain of
# at least that size), so every size gets the same lines; filler words
# still look up keywords all over a large brain's index.
LINE_TOPICS = 1000


def latin(text):
    return "".join(TO_LATIN.get(c, c) for c in text)


def keyword(rng, number):
    k = rng.choice(KEY_LETTERS) + rng.choice(KEY_LETTERS)
    while True:
        k += KEY_LETTERS[number % 28]
        number //= 28
        if number == 0:
            return k


def word(rng, letters, lo, hi):
    return "".join(rng.choice(letters) for _ in range(rng.randint(lo, hi)))


def filler(rng):
    while True:
        w = word(rng, KEY_LETTERS, 1, 5)
        i = rng.randint(0, len(w))
        w = w[:i] + rng.choice(FILLER_LETTERS) + w[i:]
        if w != FAREWELL:
            return w


def sentence(rng, lo, hi):
    return " ".join(word(rng, KEY_LETTERS + FILLER_LETTERS, 2, 7) for _ in range(rng.randint(lo, hi)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("topics", type=int)
    ap.add_argument("out")
    ap.add_argument("--lines", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=17)
    ap.add_argument("--natter-only", action="store_true")
    a = ap.parse_args()
    # Separate streams, each drawn in topic order: the first topics of every
    # size are the same, and so are the pools and the lines.
    key_rng = random.Random(a.seed)
    reply_rng = random.Random(a.seed + 1)
    pool_rng = random.Random(a.seed + 2)
    rng = random.Random(a.seed + 3)

    keys = [keyword(key_rng, n) for n in range(a.topics)]
    replies = [[sentence(reply_rng, 3, 9) for _ in range(3)] for _ in range(a.topics)]
    pools = {m: [sentence(pool_rng, 3, 8) for _ in range(6)] for m in "?*!"}
    line_keys = keys[:LINE_TOPICS]

    lines = []
    for _ in range(a.lines):
        r = rng.random()
        if lines and r < 0.10:
            lines.append(lines[-1])
        elif r < 0.15:
            lines.append(filler(rng))
        else:
            words = [filler(rng) for _ in range(rng.randint(2, 7))]
            if r < 0.80:
                for _ in range(rng.randint(1, 2)):
                    words[rng.randrange(len(words))] = rng.choice(line_keys)
            lines.append(" ".join(words))

    nat = os.path.join(a.out, "natter")
    os.makedirs(nat, exist_ok=True)
    with open(os.path.join(nat, "brain.kb.txt"), "w", encoding="utf-8") as f:
        for k, rs in zip(keys, replies):
            f.write(">" + k + "\n")
            for r in rs:
                f.write(":" + r + "\n")
        for m, rs in pools.items():
            for r in rs:
                f.write(m + r + "\n")
    with open(os.path.join(nat, "brain.set.txt"), "w", encoding="utf-8") as f:
        f.write(" A generated brain of %d topics\n<brain.kb\n>\n" % a.topics)
    with open(os.path.join(nat, "lines.txt"), "w", encoding="utf-8") as f:
        f.writelines(l + "\n" for l in lines)
    if a.natter_only:
        return

    with open(os.path.join(a.out, "lines.latin.txt"), "w", encoding="ascii") as f:
        f.writelines(latin(l) + "\n" for l in lines)
    # RiveScript: one trigger per keyword anywhere in the line, a random
    # reply of three; the catch-all trigger answers from the "?" pool.
    with open(os.path.join(a.out, "brain.rive"), "w", encoding="ascii") as f:
        f.write("! version = 2.0\n\n")
        for k, rs in zip(keys, replies):
            f.write("+ [*] %s [*]\n" % latin(k))
            for r in rs:
                f.write("- %s\n" % latin(r))
            f.write("\n")
        f.write("+ *\n")
        for r in pools["?"]:
            f.write("- %s\n" % latin(r))
    # elizabot: one keyword rule per topic ("* key *" with its three
    # reassemblies); "xnone" is its reply when no keyword matches.
    with open(os.path.join(a.out, "elizadata.js"), "w", encoding="ascii") as f:
        f.write('"use strict";\n')
        f.write("exports.elizaInitials = [%r];\n" % latin(pools["?"][0]))
        f.write("exports.elizaFinals = [%r];\n" % latin(pools["?"][1]))
        f.write("exports.elizaQuits = [];\nexports.elizaPres = [];\nexports.elizaPosts = [];\n")
        f.write("exports.elizaSynons = {};\nexports.elizaPostTransforms = [];\n")
        f.write("exports.elizaKeywords = [\n")
        f.write('["xnone", 0, [["*", [%s]]]],\n' % ", ".join(repr(latin(r)) for r in pools["?"]))
        for k, rs in zip(keys, replies):
            f.write('["%s", 1, [["* %s *", [%s]]]],\n'
                    % (latin(k), latin(k), ", ".join(repr(latin(r)) for r in rs)))
        f.write("];\n")


if __name__ == "__main__":
    main()
