"""natter-tools chat: Natter's conversation on standard input and output,
and the same conversation as the terminal program's."""

import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import natter_tmux  # noqa: E402
from natter_tmux import tools  # noqa: E402

BINARY_DIR = os.environ.get("NATTER_BINARY_DIR", "build")

GREETING = "بگو"
FAREWELL = "خداحافظ"

SMALL_KB = """\
/ a small knowledge base
>سلام
:سلام! خوش اومدی.
:باز هم سلام!
>چای
:چای تازه‌دم با ۲ حبه قند؟
?جالبه، بیشتر بگو.
*این رو همین الان گفتی!
!فقط یک کلمه؟
"""


def make_files(directory, kb=SMALL_KB, log=">natter.log\n"):
    for name, text in (("small.kb", kb), ("small.set", " Natter\n<small.kb\n" + log)):
        src = os.path.join(directory, name + ".txt")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        r = tools("import", src, "-o", os.path.join(directory, name))
        assert r.returncode == 0, r.stderr


def demo_copy(test, prefix):
    """A scratch directory with the built demo's files, removed after TEST."""
    work = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, work, True)
    demo = os.path.join(BINARY_DIR, "demo")
    for name in os.listdir(demo):
        if name.endswith((".kb", ".set")):
            shutil.copy(os.path.join(demo, name), work)
    return work


def read(path):
    with open(path, "rb") as f:
        return f.read()


def log_lines(path):
    data = read(path)
    assert data.endswith(b"\r\n"), data[-10:]
    return data[:-2].split(b"\r\n")


def mask_clock(log_bytes):
    """The log's date and time lines hold the clock; everything else of two
    runs of the same conversation must agree byte for byte."""
    return re.sub(rb"\d{4}/[ \d]\d/[ \d]\d|\d\d:\d\d:\d\d", b"<clock>", log_bytes)


class ChatTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="natter-chat-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def test_a_conversation_from_a_script(self):
        make_files(self.dir)
        # Lines without words (empty, digits only) are dropped, as in natter;
        # a repeated line gets a repeat reply; replies of a topic come in
        # turn; the end of the input is Esc, answered with the farewell word.
        r = tools("chat", "small.set", cwd=self.dir,
                  stdin="سلام\n\n123\nسلام\nچای داغ\nسلام دوست\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().splitlines(), [
            GREETING, "سلام! خوش اومدی.", "این رو همین الان گفتی!", "چای تازه‌دم با ۲ حبه قند؟",
            "باز هم سلام!", FAREWELL])
        lines = log_lines(os.path.join(self.dir, "natter.log"))
        # Header (5 lines), greeting, five exchanges (the Esc one included),
        # footer (3 lines); every line right-aligned to column 77.
        self.assertEqual(len(lines), 5 + 1 + 2 * 5 + 3)
        self.assertTrue(all(len(l) >= 77 for l in lines[:-1]), lines)
        self.assertEqual(lines[-1], b"-" * 77)
        self.assertEqual(sum(l.endswith(b" <") for l in lines), 5)
        self.assertEqual(lines[-5].strip(), b"<")  # Esc on an empty line

    def test_the_farewell_word_ends_the_conversation_and_the_log_appends(self):
        make_files(self.dir)
        for _ in range(2):
            r = tools("chat", "small.set", cwd=self.dir,
                      stdin="چای\n" + FAREWELL + " دوست\nسلام\n")
            self.assertEqual(r.returncode, 0, r.stderr)
            # The line after the farewell is never read.
            out = r.stdout.decode().splitlines()
            self.assertEqual(out[:2], [GREETING, "چای تازه‌دم با ۲ حبه قند؟"])
            self.assertEqual(len(out), 3)
        log = os.path.join(self.dir, "natter.log")
        self.assertEqual(sum(l == b"-" * 77 for l in log_lines(log)), 2)
        r = tools("chat", "small.set", "Ali", "NOAPPEND", cwd=self.dir, stdin="")
        self.assertEqual(r.stdout.decode().splitlines(), [GREETING, FAREWELL])
        lines = log_lines(log)
        self.assertEqual(sum(l == b"-" * 77 for l in lines), 1)
        self.assertTrue(lines[1].lstrip().startswith(b"Ali"), lines[1])

    def test_without_a_log_file_nothing_is_written(self):
        make_files(self.dir, log="")
        before = sorted(os.listdir(self.dir))
        r = tools("chat", "small.set", cwd=self.dir, stdin="سلام\n")
        self.assertEqual(r.stdout.decode().splitlines(), [GREETING, "سلام! خوش اومدی.", FAREWELL])
        self.assertEqual(sorted(os.listdir(self.dir)), before)

    def test_failures_end_with_natters_exit_code_and_message(self):
        make_files(self.dir, kb=">خالی\n?جالبه\n")
        r = tools("chat", "small.set", cwd=self.dir, stdin="خالی\n")
        self.assertEqual(r.returncode, 3)
        self.assertIn(b"AnalyzeTalk: topic without responce", r.stderr)
        r = tools("chat", "missing.set", cwd=self.dir)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"SetUpFile: can' open missing.set", r.stderr)


class TerminalEquivalenceTest(unittest.TestCase):
    """The same lines typed into natter in a terminal and given to chat give
    the same replies and the same log bytes (the clock aside)."""

    LINES = ["سلام", "خوبی؟", "مادرم مریضه", "امروز هوا خیلی سرده", "چای", "چای",
             "کتاب Natter را ۲ بار خواندم", FAREWELL]

    def test_chat_and_the_terminal_program_agree(self):
        work = demo_copy(self, "natter-equiv-")
        with natter_tmux.Session(cwd=work) as s:
            s.run_natter("demo.set", "سارا", "NOAPPEND")
            s.wait_for("┌")          # the banner
            s.keys("Space")          # ends the banner's pause
            log = os.path.join(work, "natter.log")
            s.wait_for(lambda _: os.path.exists(log) and b" :\r\n" in read(log),
                       what="the greeting in the log")
            for n, line in enumerate(self.LINES, start=1):
                s.type(line)
                s.keys("Enter")
                # Each exchange is synced to the log before the next line.
                s.wait_for(lambda _: read(log).count(b" :\r\n") >= n + 1,
                           what=f"the reply to line {n}")
            self.assertEqual(s.exit_status(), 0)
            terminal_log = read(log)
        os.remove(log)

        r = tools("chat", "demo.set", "سارا", "NOAPPEND", cwd=work, stdin="\n".join(self.LINES) + "\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        chat_log = read(log)
        self.assertEqual(mask_clock(chat_log), mask_clock(terminal_log))
        # What chat printed is what the terminal program said: its lines of
        # the log, in reading order.
        said = [l[:-2].lstrip(b" ") for l in terminal_log.split(b"\r\n") if l.endswith(b" :")]
        printed = os.path.join(work, "printed.kb.txt")
        with open(printed, "wb") as f:
            # (As comment lines: a file of replies alone is no knowledge base.)
            f.write(b"".join(b"-" + l + b"\n" for l in r.stdout.splitlines()))
        self.assertEqual(tools("import", printed, "-o", printed[:-4]).returncode, 0)
        self.assertEqual([l[1:] for l in read(printed[:-4]).split(b"\r\n")[:-1]], said)
        self.assertEqual(len(said), len(self.LINES) + 1)


class ReadmeConversationTest(unittest.TestCase):
    """The sample conversation in README.md is what the bundled demo says."""

    def test_the_readme_conversation_is_the_demos(self):
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        section = text.split("## A short conversation", 1)[1].split("\n## ", 1)[0]
        rows = [line.split("|")[1:3] for line in section.splitlines() if line.startswith("| ")]
        said = [(who.strip(), persian.strip()) for who, persian in rows]
        typed = [p for who, p in said if who == "You"]
        replies = [p for who, p in said if who == "Natter"]
        self.assertEqual(len(replies), len(typed) + 1, said)
        # The script shown under the table types the same lines.
        script = re.search(r"printf '([^']*)'", section).group(1)
        self.assertEqual(script.split("\\n")[:-1], typed)

        work = demo_copy(self, "natter-readme-")
        r = tools("chat", "demo.set", cwd=work, stdin="\n".join(typed) + "\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().splitlines(), replies)


if __name__ == "__main__":
    unittest.main()
