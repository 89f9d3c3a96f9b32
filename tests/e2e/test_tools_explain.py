"""natter-tools explain: the rule behind each reply of a conversation, and
the expectations an author writes for a knowledge base."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from natter_tmux import tools  # noqa: E402

KB = """\
/ a small knowledge base, with a group and a stem
>سلام
>درود
:سلام! خوش اومدی.
:باز هم سلام!
>خسته+
:خسته نباشی!
>چای
:چای تازه‌دم؟
?جالبه، بیشتر بگو.
*این رو همین الان گفتی!
!فقط یک کلمه؟
"""


class ExplainTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="natter-explain-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        for name, text in (("small.kb", KB), ("small.set", " Natter\n<small.kb\n>natter.log\n")):
            src = os.path.join(self.dir, name + ".txt")
            with open(src, "w", encoding="utf-8") as f:
                f.write(text)
            r = tools("import", src, "-o", os.path.join(self.dir, name))
            self.assertEqual(r.returncode, 0, r.stderr)

    def kb_line(self, keyword):
        """The line of small.kb on which `keyword`'s topic is defined."""
        with open(os.path.join(self.dir, "small.kb"), "rb") as f:
            lines = f.read().split(b"\r\n")
        # Export each topic line on its own to read it back.
        for number, line in enumerate(lines, 1):
            if not line.startswith(b">"):
                continue
            r = tools("export", "-", "--kb", stdin=line + b"\r\n")
            if r.stdout.decode().strip() == ">" + keyword:
                return number
        self.fail("no topic " + keyword)

    def test_each_line_with_its_rule_keyword_place_and_reply(self):
        before = sorted(os.listdir(self.dir))
        r = tools("explain", "small.set", cwd=self.dir,
                  stdin="درود\n123\nامروز خیلی خسته‌ام\nهوا سرده\nباران\nچای\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = [line.split("\t") for line in r.stdout.decode().splitlines()]
        # First chance test of the run: a recall of the oldest line that a
        # topic answered.
        self.assertEqual(len(rows), 6, rows)
        self.assertIn("درود", rows[3][4])
        recall = rows[3][4]
        self.assertEqual(rows, [
            ["درود", "topic", "درود", "small.kb:%d" % self.kb_line("درود"), "سلام! خوش اومدی."],
            ["123", "dropped", "", "", ""],
            ["امروز خیلی خسته‌ام", "topic", "خسته‌ام", "small.kb:%d" % self.kb_line("خسته‌ام"),
             "خسته نباشی!"],
            ["هوا سرده", "recall", "", "", recall],
            ["باران", "pool:!", "", "", "فقط یک کلمه؟"],
            ["چای", "topic", "چای", "small.kb:%d" % self.kb_line("چای"), "چای تازه‌دم؟"],
        ])
        # No log file is written, though the setup file names one.
        self.assertEqual(sorted(os.listdir(self.dir)), before)

    def test_the_place_is_found_from_another_folder(self):
        # Natter finds small.kb beside the setup file; so does explain.
        elsewhere = tempfile.mkdtemp(prefix="natter-explain-cwd-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        r = tools("explain", os.path.join(self.dir, "small.set"), cwd=elsewhere, stdin="چای\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().splitlines(),
                         ["چای\ttopic\tچای\tsmall.kb:%d\tچای تازه‌دم؟" % self.kb_line("چای")])

    def test_summary_counts_rules_and_lists_lines_without_a_topic(self):
        r = tools("explain", "small.set", "--summary", cwd=self.dir,
                  stdin="سلام\nهوا سرده\nباران\nچای\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().splitlines(), [
            "2\ttopic", "1\tpool:!", "1\trecall", "",
            "# lines that named no topic", "recall\tهوا سرده", "pool:!\tباران"])

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_expectations_pass_for_any_keyword_of_a_group(self):
        tsv = self.write("ok.tsv", "# one conversation\nدرود دوست\ttopic:سلام\n"
                         "خستم\ttopic:خسته\nچای می‌خوری؟\ttopic:چای\n۱۲\tnone\n")
        r = tools("explain", "small.set", "--expect", tsv, cwd=self.dir)
        self.assertEqual((r.returncode, r.stdout.decode()), (0, "4 passed, 0 failed\n"))

    def test_failed_expectations_are_named_and_exit_1(self):
        tsv = self.write("bad.tsv", "سلام\ttopic:چای\nچای\tnone\nخستم\ttopic:خسته\n")
        r = tools("explain", "small.set", "--expect", tsv, cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        out = r.stdout.decode().splitlines()
        self.assertEqual(len(out), 3, out)
        self.assertTrue(out[0].startswith(tsv + ":1: سلام: expected topic:چای, got topic سلام"),
                        out[0])
        self.assertTrue(out[1].startswith(tsv + ":2: چای: expected no topic, got topic چای"),
                        out[1])
        self.assertEqual(out[2], "1 passed, 2 failed")
        # A malformed file is a usage error, named with its line.
        bad = self.write("worse.tsv", "سلام\n")
        r = tools("explain", "small.set", "--expect", bad, cwd=self.dir)
        self.assertEqual(r.returncode, 2)
        self.assertIn(bad + ":1: no TAB", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
