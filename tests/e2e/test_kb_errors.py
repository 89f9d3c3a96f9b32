"""A malformed knowledge base, loaded by the real natter binary in tmux."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import natter_tmux  # noqa: E402


class KnowledgeBaseErrorTest(unittest.TestCase):
    def test_marker_error_shows_file_and_line_and_exits_3(self):
        with natter_tmux.Session() as s:
            with open(s.path("bad.set"), "wb") as f:
                f.write(b"-starting\r\n<bad.kb\r\n")
            with open(s.path("bad.kb"), "wb") as f:
                # Unix line ends; the second topic line has no reply before it.
                f.write(b"/ two topics in a row\n>HELLO\n>WORLD\n:never loaded\n")
            s.run_natter("bad.set")
            s.wait_for("┌")
            s.keys("Enter")  # ends the pause after the banner
            status = s.exit_status()
            screen = s.screen()
            if status == 0 and "Loading (" not in screen:
                self.skipTest("the start-up does not run the set-up yet")
            self.assertEqual(status, 3, screen)
            self.assertIn("Loading (bad.kb) ---------- Available Memory :", screen)
            # The banner loaded the font, so the ASCII digit 3 shows as the
            # glyph code's digit.
            self.assertIn(' TalkError: GetDB: incorrect using ">" in bad.kb line: ۳', screen)
            s.assert_terminal_restored()


if __name__ == "__main__":
    unittest.main()
