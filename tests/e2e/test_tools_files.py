"""natter-tools import, export and lint on real files, through the binary."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from natter_tmux import NATTER_TOOLS, limit, tools  # noqa: E402

SOURCE_DIR = os.environ.get("NATTER_SOURCE_DIR", ".")
BINARY_DIR = os.environ.get("NATTER_BINARY_DIR", "build")


class ToolsFilesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="natter-tools-")
        self.addCleanup(shutil.rmtree, self.dir, True)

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
        # Findings that cannot be written are no report: a full disk says so.
        with open("/dev/full", "wb") as full:
            r = subprocess.run([NATTER_TOOLS, "lint", "s.set"], cwd=self.dir, stdout=full,
                               stderr=subprocess.PIPE, timeout=limit(30))
        self.assertEqual((r.returncode, r.stderr.decode()),
                         (2, "natter-tools lint: standard output: No space left on device\n"))

    def test_what_is_missing_is_said_before_the_usage(self):
        for args, first in ((("import", "a.kb.txt"), "natter-tools import: missing -o OUT"),
                            (("import", "-o", "a.kb"), "natter-tools import: missing SRC"),
                            (("export",), "natter-tools export: missing FILE"),
                            (("lint",), "natter-tools lint: missing FILE"),
                            (("chat",), "natter-tools chat: missing SETUP"),
                            ((), "natter-tools: missing SUBCOMMAND")):
            with self.subTest(args=args):
                r = tools(*args, cwd=self.dir)
                self.assertEqual(r.returncode, 2)
                lines = r.stderr.decode().splitlines()
                self.assertEqual(lines[0], first)
                self.assertTrue(lines[1].startswith("usage: natter-tools"), lines[1])
        r = tools("--version")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"natter-tools 1.11\n", b""))

    def test_a_folder_or_fifo_in_place_of_a_file_is_refused_with_its_reason(self):
        os.mkfifo(self.path("pipe"))
        for name, reason in (("folder", "Is a directory"), ("pipe", "not a regular file")):
            if name == "folder":
                os.mkdir(self.path(name))
            for args in (("import", name, "-o", "out.kb"), ("export", name, "-o", "out.txt"),
                         ("lint", name)):
                with self.subTest(args=args):
                    r = tools(*args, cwd=self.dir)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    self.assertEqual(r.stderr.decode(),
                                     f"natter-tools {args[0]}: {name}: {reason}\n")
                    if "-o" in args:
                        self.assertFalse(os.path.exists(self.path(args[-1])))

    def test_import_refuses_what_natter_would_not_load(self):
        # (Consecutive keywords share their replies; a ">" alone is no keyword.)
        src = self.write("bad.kb.txt", ":زود\n>سلام\n>\n:خوبم\n\n#x\n>چای\n:بله\n")
        out = self.path("bad.kb")
        r = tools("import", src, "-o", out)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode().splitlines(), [
            src + ":1: error: reply line before the file's first topic line (Natter stops "
                  "loading here)",
            src + ":3: error: topic line where the topic before it has no reply yet (Natter "
                  "stops loading here)",
            src + ":5: error: blank line: a line end is no marker (Natter stops loading here)",
            src + ":6: error: unknown marker \"#\" (Natter stops loading here)"])
        self.assertFalse(os.path.exists(out))
        # What Natter loads but a conversation trips over is only a warning.
        src = self.write("odd.kb.txt", ">hello\n:سلام\n>خداحافظ\n")
        r = tools("import", src, "-o", out)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stderr.decode().splitlines(), [
            src + ':1: warning: keyword "hello" holds "h", which is not a letter; no typed word '
                  "can find it",
            src + ':3: warning: topic "خداحافظ" has no replies; the conversation ends with a '
                  "TalkError when it is typed"])
        self.assertTrue(os.path.exists(out))
        # A setup file: a blank line is only shown, so it is a warning.
        src = self.write("s.set.txt", " title\n\n<a.kb\n")
        r = tools("import", src, "-o", self.path("s.set"))
        self.assertEqual((r.returncode, r.stderr.decode()),
                         (0, src + ":2: warning: blank line; every setup-file line needs a "
                                   "marker\n"))

    def test_lint_given_a_knowledge_base_checks_it_alone(self):
        self.write("a.kb.txt", ">سلام\n:درود\n>hello\n:x\n")
        r = tools("import", self.path("a.kb.txt"), "-o", self.path("a.kb"))
        self.assertEqual(r.returncode, 0)
        r = tools("lint", "a.kb", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode().splitlines(), [
            'a.kb:3: keyword "hello" holds "h", which is not a letter; no typed word can find it'])
        demo_kb = os.path.join(BINARY_DIR, "demo", "greet.kb")
        self.assertEqual(tools("lint", demo_kb).returncode, 0)
        # --setup says otherwise: its lines are then setup-file lines.
        r = tools("lint", "--setup", "a.kb", cwd=self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no \"?\" replies", r.stdout.decode())

    def test_setup_files_work_from_any_folder(self):
        # The demo's knowledge bases are found beside its setup file; the log
        # is made there too when that folder is writable, else here.
        demo = os.path.join(self.dir, "demo")
        shutil.copytree(os.path.join(BINARY_DIR, "demo"), demo,
                        ignore=shutil.ignore_patterns("natter.log"))
        elsewhere = tempfile.mkdtemp(prefix="natter-cwd-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        r = tools("lint", os.path.join(demo, "demo.set"), cwd=elsewhere)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        r = tools("chat", os.path.join(demo, "demo.set"), cwd=elsewhere, stdin="سلام\n".encode())
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().splitlines()[0], "بگو")
        self.assertTrue(os.path.exists(os.path.join(demo, "natter.log")))
        self.assertFalse(os.path.exists(os.path.join(elsewhere, "natter.log")))
        if os.geteuid() != 0:  # root can write anywhere
            os.remove(os.path.join(demo, "natter.log"))
            os.chmod(demo, 0o555)
            try:
                r = tools("chat", os.path.join(demo, "demo.set"), cwd=elsewhere, stdin=b"")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(os.path.exists(os.path.join(elsewhere, "natter.log")))
            finally:
                os.chmod(demo, 0o755)


if __name__ == "__main__":
    unittest.main()
