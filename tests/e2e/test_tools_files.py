"""natter-tools import, export and lint on real files, through the binary."""

import glob
import os
import subprocess
import tempfile
import unittest

TOOLS = os.environ.get("NATTER_TOOLS", "build/natter-tools")
SOURCE_DIR = os.environ.get("NATTER_SOURCE_DIR", ".")
BINARY_DIR = os.environ.get("NATTER_BINARY_DIR", "build")


def tools(*args, cwd=None, stdin=None):
    return subprocess.run([TOOLS] + list(args), cwd=cwd, input=stdin, capture_output=True)


class ToolsFilesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="natter-tools-")

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        return self.path(name)

    def test_every_subcommand_has_help_and_rejects_bad_usage(self):
        for sub in ("import", "export", "lint", "chat"):
            with self.subTest(sub=sub):
                r = tools(sub, "--help")
                self.assertEqual(r.returncode, 0)
                self.assertIn(b"usage: natter-tools " + sub.encode(), r.stdout)
                self.assertEqual(tools(sub).returncode, 2)
                self.assertEqual(tools(sub, "--no-such-option").returncode, 2)
        self.assertEqual(tools("import", self.path("missing.txt"), "-o", self.path("x")).returncode, 2)
        self.assertEqual(tools("export", self.path("missing.kb")).returncode, 2)
        self.assertEqual(tools("lint", self.path("missing.set")).returncode, 2)

    def test_demo_sources_come_back_from_export_exactly(self):
        sources = sorted(glob.glob(os.path.join(SOURCE_DIR, "examples", "src", "*.txt")))
        self.assertGreater(len(sources), 2)
        for src in sources:
            with self.subTest(src=os.path.basename(src)):
                out = self.path(os.path.basename(src)[:-4])
                r = tools("import", src, "-o", out)
                self.assertEqual(r.returncode, 0, r.stderr)
                data = open(out, "rb").read()
                self.assertTrue(all(l.endswith(b"\r") for l in data.split(b"\n")[:-1]))
                self.assertTrue(data.endswith(b"\r\n"))
                back = tools("export", out)
                self.assertEqual(back.returncode, 0)
                self.assertEqual(back.stdout, open(src, "rb").read())

    def test_import_reports_file_line_and_column_and_writes_nothing(self):
        src = self.write("bad.kb.txt", ">سلام\n:خوبی 😀\n:ok\n:\u00abبله\n")
        out = self.path("bad.kb")
        r = tools("import", src, "-o", out)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode().splitlines(), [
            src + ":2:7: error: U+1F600 has no glyph code",
            src + ":4:2: error: U+00AB has no glyph code"])
        self.assertFalse(os.path.exists(out))
        r = tools("import", src, "-o", out, "--drop-unknown")
        self.assertEqual(r.returncode, 0)
        self.assertEqual(tools("export", out).stdout.decode(), ">سلام\n:خوبی \n:ok\n:بله\n")

    def test_the_built_demo_lints_clean(self):
        demo = os.path.join(BINARY_DIR, "demo")
        r = tools("lint", "demo.set", cwd=demo)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        # And it is a demo worth talking to: enough topics, each with 2-5
        # replies, and all three pools.
        topics, replies, pools = 0, [], set()
        for kb in glob.glob(os.path.join(demo, "*.kb")):
            for line in open(kb, "rb").read().split(b"\r\n"):
                if line.startswith(b">"):
                    topics += 1
                    replies.append(0)
                elif line.startswith(b":"):
                    replies[-1] += 1
                elif line[:1] in (b"?", b"*", b"!"):
                    pools.add(line[:1])
        self.assertGreaterEqual(topics, 150)
        self.assertTrue(all(2 <= n <= 5 for n in replies), replies)
        self.assertEqual(pools, {b"?", b"*", b"!"})

    def test_lint_exit_status_follows_its_findings(self):
        self.write("a.kb.txt", ">سلام\n")
        self.write("s.set.txt", "<a.kb\n")
        for name in ("a.kb", "s.set"):
            self.assertEqual(tools("import", self.path(name + ".txt"), "-o", self.path(name)).returncode, 0)
        r = tools("lint", "s.set", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        lines = r.stdout.decode().splitlines()
        self.assertIn('a.kb:1: topic "سلام" has no replies; the conversation ends with a '
                      "TalkError when it is typed", lines)
        self.assertEqual(len(lines), 4)  # and the three empty pools


if __name__ == "__main__":
    unittest.main()
