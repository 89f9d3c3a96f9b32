"""scripts/check-includes: passes on a tree whose includes point down, fails on
one upward include or an unplaced folder and names the file and line."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-includes"


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, "src", name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        r = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
        return r.returncode, r.stdout


class CheckIncludesTest(unittest.TestCase):
    def test_downward_and_sideways_includes_pass(self):
        code, out = run({
            "base/text.h": "#pragma once\n#include <string>\n",
            "kb/store.h": '#include "base/text.h"\n#include "kb/other.h"\n',
            "platform/terminal/backend.cc": '#include "platform/platform.h"\n#include <curses.h>\n',
        })
        self.assertEqual(code, 0, out)

    def test_a_planted_upward_include_fails_with_file_and_line(self):
        code, out = run({
            "base/text.h": "#pragma once\n",
            "kb/store.cc": '#include "base/text.h"\n\n#include "app/fatal.h"\n',
        })
        self.assertEqual(code, 1)
        self.assertIn("src/kb/store.cc:3: kb/ includes app/fatal.h, a layer above it", out)

    def test_an_upward_include_in_a_test_counts_too(self):
        code, out = run({"lettering/shaping_test.cc": '#include "platform/memory_platform.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("src/lettering/shaping_test.cc:1:", out)

    def test_a_folder_outside_the_order_fails(self):
        code, out = run({"widgets/button.h": '#include "base/text.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("folder 'widgets' has no place in the layer order", out)


if __name__ == "__main__":
    unittest.main()
