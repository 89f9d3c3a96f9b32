"""Whole conversations with the real natter binary in a real terminal (tmux).

The person types Persian as a Persian keyboard layout sends it (UTF-8); the
knowledge base is tests/e2e/fixtures/talk.kb. The screen and the log are
compared with fixtures made from their UTF-8 sources (see
src/talk/conversation_fixtures_test.cc): conversation.screen.txt is the
screen after the fifth exchange, conversation.log the log of the whole
conversation, with D, W and T standing for the date, the day's name and the
times.
"""

import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import natter_tmux  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

# The person's lines, in reading order, and the farewell word.
LINES = ["سلام", "هوا سرد است", "هوا سرد است", "کتاب", "باران"]
FAREWELL = "خداحافظ"
GREETING_ROW = "ﻮﮕﺑ :"  # the greeting as the terminal shows it


def fixture(name, mode="rb"):
    with open(os.path.join(FIXTURES, name), mode) as f:
        return f.read()


def log_lines(data):
    """The log's lines, each with its CR LF."""
    lines = data.split(b"\r\n")
    assert lines[-1] == b"", "the log does not end with CR LF"
    return [line + b"\r\n" for line in lines[:-1]]


DATE = re.compile(rb"\d{4}/[ 1]\d/[ 123]\d$")
TIME = re.compile(rb"\d\d:\d\d:\d\d$")


def mask(actual, expected):
    """The actual log lines with the date, day and time fields masked where
    the expected lines have D, W and T; each masked field must look like
    what it stands for."""
    out = []
    for a, e in zip(actual, expected):
        if len(a) != len(e) or not any(m in e for m in (b"DDDDDDDDDD", b"TTTTTTTT")):
            out.append(a)
            continue
        masked = bytearray(a)
        for letter, pattern in ((b"D", DATE), (b"T", TIME), (b"W", None)):
            start = e.find(letter * (10 if letter == b"D" else 8))
            if start < 0:
                continue
            end = start + (10 if letter == b"D" else 8)
            if pattern is not None and not pattern.match(a[start:end]):
                out.append(a)  # left as it is: the comparison shows it
                break
            masked[start:end] = letter * (end - start)
        else:
            out.append(bytes(masked))
    return out + actual[len(expected):]


class Conversation:
    """One natter run in a session whose directory holds the fixtures."""

    def __init__(self, session):
        self.s = session
        for name in ("talk.kb", "talk.set"):
            shutil.copy(os.path.join(FIXTURES, name), session.cwd)

    def start(self, *args):
        # A screen left by an earlier run must not satisfy the waits below.
        self.s.shell("clear")
        self.s.wait_for(lambda lines: not any("┌" in line for line in lines), what="a clear screen")
        self.s.run_natter("talk.set", "Sara", *args)
        self.s.wait_for("┌")
        self.s.keys("Enter")  # ends the banner pause
        # The setup file's line stays up until a key, which is not typed.
        self.s.wait_for("Loading the test knowledge base")
        self.s.keys("Enter")
        self.s.wait_for(lambda lines: len(lines) > 24 and lines[24].endswith("<")
                        and GREETING_ROW in lines[23], what="the greeting")
        self.exchanges = 0

    def transcript_rows(self, lines):
        return [line for line in lines[6:24] if line.strip()]

    def say(self, text):
        """Types a line and Enter; waits until its reply is shown."""
        self.s.type(text)
        self.s.keys("Enter")
        self.exchanges += 1
        want = 1 + 2 * self.exchanges
        self.s.wait_for(lambda lines: len(self.transcript_rows(lines)) == want
                        and lines[24].endswith("<"), what=f"reply {self.exchanges}")

    def log(self):
        with open(self.s.path("talk.log"), "rb") as f:
            return log_lines(f.read())


class ConversationTest(unittest.TestCase):
    def test_a_whole_conversation_on_the_screen_and_in_the_log(self):
        expected_log = log_lines(fixture("conversation.log"))
        expected_screen = fixture("conversation.screen.txt", "r").split("\n")[:25]
        with natter_tmux.Session() as s:
            c = Conversation(s)
            c.start()
            for line in LINES:
                c.say(line)
            self.assertEqual(s.lines()[:25], expected_screen)
            s.type(FAREWELL)
            s.keys("Enter")
            self.assertEqual(s.exit_status(), 0)
            self.assertEqual(mask(c.log(), expected_log), expected_log)
            s.assert_terminal_restored()

    def test_the_log_appends_unless_noappend(self):
        full = log_lines(fixture("conversation.log"))
        # A conversation of one line, the farewell word: being equal to the
        # previous input (the farewell word before the first line), it is
        # answered from the repeat pool, and it ends the conversation.
        short = full[:6] + [full[16], full[11]] + full[-3:]
        # Natter writes only to a log: the earlier one begins with a header.
        earlier = [full[0], b"an earlier log line\r\n"]
        with natter_tmux.Session() as s:
            with open(s.path("talk.log"), "wb") as f:
                f.write(b"".join(earlier))
            c = Conversation(s)
            for args, expected in (((), earlier + short),
                                   ((), earlier + short + short),
                                   (("NOAPPEND",), short)):
                c.start(*args)
                s.type(FAREWELL)
                s.keys("Enter")
                self.assertEqual(s.exit_status(), 0)
                self.assertEqual(mask(c.log(), expected), expected, args)

    def test_a_killed_run_keeps_every_finished_exchange(self):
        expected = log_lines(fixture("conversation.log"))
        with natter_tmux.Session() as s:
            c = Conversation(s)
            c.start()
            c.say(LINES[0])
            c.say(LINES[1])
            s.signal("KILL")
            self.assertEqual(s.exit_status(), 128 + 9)
            # The header, the greeting and both exchanges, each line whole.
            self.assertEqual(mask(c.log(), expected), expected[:10])

    def test_escape_ends_with_the_farewell_word(self):
        expected = log_lines(fixture("conversation.log"))
        with natter_tmux.Session() as s:
            c = Conversation(s)
            c.start()
            s.type("هوا")
            s.keys("Escape")
            self.assertEqual(s.exit_status(), 0)
            # "هوا" in screen order (alef, waw, heh) is the same typed or
            # shaped, so Esc, which skips the line-end shaping, logs it so.
            typed = b"\x8e\xf6\xf9 <\r\n"
            farewell = expected[16][:-4] + b" :\r\n"  # the farewell word, marked " :"
            want = expected[:6] + [b" " * (79 - len(typed)) + typed, farewell] + expected[-3:]
            self.assertEqual(mask(c.log(), want), want)
            s.assert_terminal_restored()

    def test_the_set_up_screen_stays_up_two_seconds_without_a_key(self):
        with natter_tmux.Session() as s:
            Conversation(s)
            s.run_natter("talk.set")
            s.wait_for("┌")
            s.keys("Enter")  # ends the banner pause
            s.wait_for("Loading the test knowledge base")
            shown = time.monotonic()
            lines = s.wait_for(lambda lines: len(lines) > 24 and GREETING_ROW in lines[23],
                               what="the greeting")
            self.assertGreaterEqual(time.monotonic() - shown, 1.5)
            self.assertEqual(lines[24].strip(), "<")  # nothing typed
            s.keys("Escape")
            self.assertEqual(s.exit_status(), 0)

    def test_a_device_as_the_log_ends_with_exit_code_4(self):
        with natter_tmux.Session() as s:
            Conversation(s)
            with open(s.path("full.set"), "wb") as f:
                f.write(b"<talk.kb\r\n>/dev/full\r\n")
            s.run_natter("full.set")
            s.wait_for("┌")
            s.keys("Enter")
            self.assertEqual(s.exit_status(), 4)
            s.wait_for("StartTalk: can' open file for output /dev/full (not a regular file)")
            s.assert_terminal_restored()


class HelpTest(unittest.TestCase):
    def test_help_shows_the_usage_and_exits_0(self):
        with natter_tmux.Session() as s:
            s.run_natter("/?", "/&ETEXT")
            self.assertEqual(s.exit_status(), 0)
            lines = s.wait_for("C:\\> Natter")
            text = "\n".join(lines)
            self.assertIn("│Natter version 1.11", text)
            usage = lines.index("Usage:")
            self.assertEqual(lines[usage + 1], "       C:\\> Natter")
            self.assertTrue(lines[usage - 1].startswith("└"))
            s.assert_terminal_restored()

    def test_national_help_heading_is_right_aligned(self):
        with natter_tmux.Session() as s:
            s.run_natter("/?")
            self.assertEqual(s.exit_status(), 0)
            lines = s.wait_for("C:\\> Natter")
            program = lines.index("       C:\\> Natter")
            heading = lines[program - 1]
            self.assertEqual(len(heading), 79)  # ends in column 79
            self.assertTrue(heading.startswith(" "))
            self.assertNotIn("Usage", heading)


if __name__ == "__main__":
    unittest.main()
