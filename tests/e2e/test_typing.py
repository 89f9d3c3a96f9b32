"""Typing Persian on the editor row of the real natter binary, in tmux.

A person types a few Persian words, once by the key positions of the Latin
layout and once as UTF-8 from a Persian keyboard layout. The pane must show
each word joined exactly as GNU FriBidi joins and shapes the same words (its
Arabic joining and presentation forms in a right-to-left paragraph), on the
editor row while typing and in the transcript after Enter. The reference is
FriBidi itself, called through ctypes, not Natter's own tables.
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import natter_tmux  # noqa: E402

TOOLS = os.environ.get("NATTER_TOOLS", "build/natter-tools")

# Words, and the keys of the Latin layout at the positions of their letters
# on the standard Persian layout.
WORDS = [
    ("سلام", "sghl"),
    ("کتاب", ";jhf"),
    ("عینک", "udk;"),
    ("پژوهش", "mC,ia"),
    ("بچه", "f]i"),
    ("شیء", "adM"),
    ("قهوه", "ri,i"),
    ("سلام دنیا", "sghl nkdh"),
]

FRIBIDI_TYPE_RTL = 0x111  # FRIBIDI_PAR_RTL
FRIBIDI_FLAG_SHAPE_ARAB_PRES = 0x100


def _fribidi():
    name = ctypes.util.find_library("fribidi")
    if name is None:
        raise unittest.SkipTest("libfribidi is not installed")
    lib = ctypes.CDLL(name)
    lib.fribidi_get_par_embedding_levels_ex.restype = ctypes.c_byte
    lib.fribidi_reorder_line.restype = ctypes.c_byte
    return lib


def fribidi_shaped(logical):
    """The word as FriBidi draws it: joined, shaped to presentation forms (no
    ligatures), reordered for a right-to-left paragraph; left to right."""
    lib = _fribidi()
    n = len(logical)
    Chars = ctypes.c_uint32 * n
    text = Chars(*[ord(c) for c in logical])
    types = (ctypes.c_uint32 * n)()
    lib.fribidi_get_bidi_types(text, n, types)
    brackets = (ctypes.c_uint32 * n)()
    lib.fribidi_get_bracket_types(text, n, types, brackets)
    base = ctypes.c_uint32(FRIBIDI_TYPE_RTL)
    levels = (ctypes.c_byte * n)()
    if lib.fribidi_get_par_embedding_levels_ex(types, brackets, n, ctypes.byref(base), levels) == 0:
        raise AssertionError("fribidi could not resolve the levels")
    props = (ctypes.c_uint8 * n)()
    lib.fribidi_get_joining_types(text, n, props)
    lib.fribidi_join_arabic(types, n, levels, props)
    lib.fribidi_shape(FRIBIDI_FLAG_SHAPE_ARAB_PRES, levels, n, props, text)
    if lib.fribidi_reorder_line(0, types, n, 0, base, levels, text, None) == 0:
        raise AssertionError("fribidi could not reorder the line")
    out = "".join(chr(c) for c in text)
    # Hamza never joins and FriBidi leaves it as the letter; its one
    # presentation form draws the same.
    return out.replace("\u0621", "\ufe80")


def write_setup(session):
    # No knowledge base: the built-in replies answer. The log goes beside it.
    with open(session.path("t.set"), "wb") as f:
        f.write(b">t.log\r\n")


def type_bytes(session, text):
    """Sends `text` as its UTF-8 bytes. (tmux takes an argument that ends in
    ";" as the end of a command, so send-keys -l would lose the keheh key.)"""
    session._tmux("send-keys", "-H", *["%02x" % b for b in text.encode("utf-8")])


def cursor(session):
    """The terminal cursor's column and row, counted from 1."""
    x, y = session._tmux("display", "-p", "#{cursor_x} #{cursor_y}").stdout.split()
    return int(x) + 1, int(y) + 1


def editor_row(lines):
    return lines[24] if len(lines) > 24 else ""


class TypingTest(unittest.TestCase):
    def start_conversation(self, s):
        write_setup(s)
        s.run_natter("t.set")
        s.wait_for("┌")
        s.keys("Enter")  # ends the pause after the banner

        # The greeting goes into the transcript and the editor waits on row 25.
        s.wait_for(lambda lines: editor_row(lines) == " " * 79 + "<", what="the editor's prompt")

    def check_word(self, s, word, type_it):
        want = fribidi_shaped(word).replace("\u200c", "")  # a ZWNJ takes no cell
        s.keys("C-y")  # an empty line, whatever a failed word before left
        type_it()
        # A space settles the last letter's form as Enter does; the editor
        # row then shows the word exactly as FriBidi draws it.
        s.type(" ")
        row = s.wait_for(lambda lines: editor_row(lines).endswith(" " + want + " <"),
                         what=f"{word!r} on the editor row as {want!r}")[24]
        self.assertEqual(row, " " * (78 - len(want)) + want + " <")
        s.keys("BSpace")  # the space again; the word stays as it is
        s.keys("Enter")
        # After Enter the line moves up into the transcript, shaped the same.
        lines = s.wait_for(lambda lines: any(l.endswith(" " + want + " <") for l in lines[6:24]),
                           what=f"{word!r} in the transcript")
        entered = [l for l in lines[6:24] if l.endswith(" " + want + " <")][-1]
        self.assertEqual(entered.strip(), want + " <")

    def test_words_typed_by_latin_keys_join_as_fribidi_joins_them(self):
        with natter_tmux.Session() as s:
            self.start_conversation(s)
            for word, keys in WORDS:
                with self.subTest(word=word):
                    self.check_word(s, word, lambda: type_bytes(s, keys))
            # F8 recalls the last line as it was shaped, F9 puts it left of
            # the line again.
            last = fribidi_shaped(WORDS[-1][0])
            s.keys("C-y", "F8")
            s.wait_for(lambda lines: editor_row(lines) == " " * (78 - len(last)) + last + " <",
                       what="the recalled line")
            s.keys("F9")
            s.wait_for(lambda lines: editor_row(lines).endswith(" " + last + last + " <"),
                       what="the recalled line twice")
            s.keys("Escape")
            self.assertEqual(s.exit_status(), 0)
            s.assert_terminal_restored()

    def test_words_typed_in_utf8_join_as_fribidi_joins_them(self):
        with natter_tmux.Session() as s:
            self.start_conversation(s)
            for word, _ in WORDS:
                with self.subTest(word=word):
                    self.check_word(s, word, lambda: type_bytes(s, word))
            s.keys("Escape")
            self.assertEqual(s.exit_status(), 0)
            s.assert_terminal_restored()

    def test_zwnj_and_numbers_typed_in_utf8_show_and_log_as_written(self):
        # A ZWNJ takes no cell but keeps the letters on its sides apart; a
        # number reads left to right inside the right-to-left line.
        lines = ["خسته\u200cام", "می\u200cخوام برم", "من ۲۵ سالمه", "قیمتش ۲.۵ تومنه",
                 "سال ۱۴۰۳"]
        with natter_tmux.Session() as s:
            self.start_conversation(s)
            for line in lines:
                with self.subTest(line=line):
                    self.check_word(s, line, lambda: type_bytes(s, line))
            # Backspace after a number takes its last digit: ۲۵ becomes ۲۳.
            s.keys("C-y")
            type_bytes(s, "عدد ۲۵")
            s.keys("BSpace")
            type_bytes(s, "۳")
            want = fribidi_shaped("عدد ۲۳")
            s.wait_for(lambda l: editor_row(l).endswith(" " + want + " <"),
                       what="the number corrected")
            s.keys("Escape")
            self.assertEqual(s.exit_status(), 0)
            # The log keeps each line as the same glyph-code bytes that
            # import makes of the text.
            with open(s.path("t.log"), "rb") as f:
                logged = [l[:-2].strip() for l in f.read().split(b"\r\n") if l.endswith(b" <")]
            for line in lines:
                src = s.path("line.kb.txt")
                with open(src, "w", encoding="utf-8") as f:
                    f.write(">x\n:" + line + "\n")
                r = subprocess.run([TOOLS, "import", src, "-o", "-"], capture_output=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                reply = r.stdout.split(b"\r\n")[1]
                self.assertIn(reply[1:], logged, line)

    def test_a_long_paste_and_invalid_utf8_leave_the_editor_working(self):
        with natter_tmux.Session() as s:
            self.start_conversation(s)
            # Bytes that are no UTF-8 at all (a stray continuation, an
            # overlong form, a surrogate, bytes never used) type nothing.
            s._tmux("send-keys", "-H", "ff", "fe", "80", "bf", "c0", "af", "ed", "a0", "80")
            # A pasted text far longer than a line: the first 75 characters
            # are typed, the rest dropped, and the editor goes on working.
            paste = "سلام " * 60
            s._tmux("set-buffer", "-b", "natter-paste", paste)
            s._tmux("paste-buffer", "-p", "-b", "natter-paste")
            want = fribidi_shaped(paste[:75])
            s.wait_for(lambda lines: editor_row(lines) == "   " + want + " <",
                       what="the first 75 characters of the paste")
            s.keys("C-y")
            s.wait_for(lambda lines: editor_row(lines) == " " * 79 + "<", what="an empty field")
            s.type("sghl ")
            want = fribidi_shaped("سلام")
            s.wait_for(lambda lines: editor_row(lines).endswith(" " + want + " <"),
                       what="the editor working after the paste")
            # The terminal's cursor stands on the cell left of the line
            # (column 73 of row 25 after five characters), and Home puts it
            # on the line's rightmost character.
            self.assertEqual(cursor(s), (73, 25))
            s.keys("Home")
            s.wait_for(lambda lines: cursor(s) == (78, 25), what="the cursor at column 78")
            s.keys("Escape")
            self.assertEqual(s.exit_status(), 0)
            s.assert_terminal_restored()


if __name__ == "__main__":
    unittest.main()
