"""Start-up paths of the real natter binary in a real terminal (tmux)."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import natter_tmux  # noqa: E402

USAGE = "Usage: C:\\>Natter  input.ext  [your-name]"


class StartupTest(unittest.TestCase):
    def test_no_argument_shows_usage_exits_2_and_restores_the_terminal(self):
        with natter_tmux.Session() as s:
            s.run_natter()
            self.assertEqual(s.exit_status(), 2)
            lines = s.wait_for(USAGE)
            # The banner box stays readable above the usage line.
            text = "\n".join(lines)
            self.assertIn("┌" + "─" * 77 + "┐", text)
            self.assertIn("└" + "─" * 77 + "┘", text)
            self.assertLess(text.index("└"), text.index(USAGE))
            s.assert_terminal_restored()

    def test_signals_restore_the_terminal_and_end_with_the_signal(self):
        for signame, status in (("TERM", 128 + 15), ("HUP", 128 + 1), ("INT", 128 + 2)):
            with self.subTest(signal=signame), natter_tmux.Session() as s:
                s.run_natter("missing.set")  # waits in the banner pause
                s.wait_for("┌")
                s.signal(signame)
                self.assertEqual(s.exit_status(), status)
                s.assert_terminal_restored()

    def test_ctrl_c_interrupts_like_any_terminal_program(self):
        with natter_tmux.Session() as s:
            s.run_natter("missing.set")
            s.wait_for("┌")
            s.keys("C-c")
            self.assertEqual(s.exit_status(), 130)
            s.assert_terminal_restored()

    def test_too_small_terminal_gets_a_notice_and_continues_when_enlarged(self):
        with natter_tmux.Session(width=60, height=20) as s:
            s.run_natter("missing.set")  # waits in the banner pause
            s.wait_for("needs a terminal of at least 80x25")
            s._tmux("resize-window", "-x", "80", "-y", "25")
            s.wait_for("┌" + "─" * 77 + "┐")
            s.keys("Enter")  # ends the pause; the set-up then cannot open the file
            self.assertEqual(s.exit_status(), 2)
            s.wait_for("SetUpFile: can' open missing.set")
            s.assert_terminal_restored()

    def test_the_notice_wraps_to_a_narrow_terminal(self):
        for width in (40, 20):
            with self.subTest(width=width), natter_tmux.Session(width=width, height=10) as s:
                s.run_natter("missing.set")
                notice = (f"Natter needs a terminal of at least 80x25; this one is {width}x10. "
                          "Please enlarge it.")
                lines = s.wait_for(lambda lines: " ".join(l.strip() for l in lines if l.strip())
                                   == notice, what="the whole notice")
                self.assertTrue(all(len(l) <= width for l in lines))
                s.keys("C-c")
                s.exit_status()

    def test_help_goes_to_standard_output_when_it_is_not_a_terminal(self):
        r = subprocess.run([natter_tmux.NATTER, "/?", "/&ETEXT"], stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=natter_tmux.limit(10))
        self.assertEqual(r.returncode, 0)
        self.assertIn("Natter version 1.11", r.stdout)
        self.assertIn("Usage:", r.stdout)
        self.assertIn("       C:\\> Natter", r.stdout)

    def test_help_and_version_are_plain_lines_without_the_banner(self):
        for arg, first in (("--help", "Usage: natter SETUP-FILE [YOUR-NAME] [NOAPPEND]"),
                           ("--version", "natter 1.11")):
            with self.subTest(arg=arg):
                start = time.monotonic()
                r = subprocess.run([natter_tmux.NATTER, arg], stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True, timeout=natter_tmux.limit(10))
                self.assertLess(time.monotonic() - start, 5)  # no banner pause
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertEqual(r.stdout.splitlines()[0], first)
                self.assertNotIn("┌", r.stdout)
        help_text = subprocess.run([natter_tmux.NATTER, "--help"], capture_output=True,
                                   text=True).stdout
        for word in ("NOAPPEND", "/&ETEXT", "/&FTEXT", "/?", "Esc", "F8", "Exit status",
                     "natter(1)"):
            self.assertIn(word, help_text)
        # In a terminal too, and the terminal is left as it was.
        with natter_tmux.Session() as s:
            s.run_natter("--version")
            self.assertEqual(s.exit_status(), 0)
            self.assertIn("natter 1.11", s.lines())
            s.assert_terminal_restored()

    def test_a_setup_file_that_cannot_be_opened_says_why(self):
        with natter_tmux.Session() as s:
            s.run_natter("missing.set")
            s.wait_for("┌")
            s.keys("Space")  # ends the banner's pause
            self.assertEqual(s.exit_status(), 2)
            s.wait_for("SetUpFile: can' open missing.set (No such file or directory)")

    def test_not_a_terminal_is_a_clear_error(self):
        r = subprocess.run([natter_tmux.NATTER, "demo.set"], stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=natter_tmux.limit(10))
        self.assertEqual(r.returncode, 2)
        self.assertIn("must be a terminal", r.stderr)
        self.assertEqual(r.stdout, "")


if __name__ == "__main__":
    unittest.main()
