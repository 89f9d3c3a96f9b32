"""Natter against crafted files, odd paths, full disks, low memory and
signals: the real binaries, as a careful tester would try them."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import natter_tmux  # noqa: E402
from test_tools_chat import SMALL_KB, make_files, read, tools  # noqa: E402

TOOLS = os.environ.get("NATTER_TOOLS", "build/natter-tools")
BINARY_DIR = os.environ.get("NATTER_BINARY_DIR", "build")
DEMO = os.path.join(BINARY_DIR, "demo")

DEMO_LINES = "سلام\nامروز خیلی خسته‌ام\nهوا هم خیلی سرد بود\nیه چای داغ می‌خوام\nخداحافظ\n"


def chat(directory, *args, stdin="", env=None, timeout=30, limit_kb=None):
    def limit():
        if limit_kb is not None:
            import resource
            resource.setrlimit(resource.RLIMIT_AS, (limit_kb * 1024, limit_kb * 1024))
    return subprocess.run([TOOLS, "chat"] + list(args), cwd=directory, input=stdin.encode(),
                          capture_output=True, timeout=natter_tmux.limit(timeout),
                          env=dict(os.environ, **(env or {})), preexec_fn=limit)


def log_without_times(data):
    """A log's lines with the date and time lines of every header and
    footer left out: those are all that two runs may differ in."""
    lines = data.split(b"\r\n")
    # Header lines 3 and 4 (date, time), footer line "last - 1" (end time).
    out, i = [], 0
    while i < len(lines):
        if lines[i].strip().endswith(lines[0].strip()[-5:]) and i + 4 < len(lines):
            out += [lines[i], lines[i + 1], b"<date>", b"<time>", lines[i + 4]]
            i += 5
            continue
        if i + 1 < len(lines) and lines[i + 1] == b"-" * 77:
            out += [b"<end time>", lines[i + 1]]
            i += 2
            continue
        out.append(lines[i])
        i += 1
    return out


class HardeningTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="natter-hard-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_two_hash_seeds_give_the_same_bytes(self):
        for f in os.listdir(DEMO):
            if f.endswith(".kb") or f.endswith(".set"):
                shutil.copy(os.path.join(DEMO, f), self.dir)
        outputs = []
        for seed in ("1", "0xfeedface"):
            if os.path.exists(self.path("natter.log")):
                os.remove(self.path("natter.log"))
            r = chat(self.dir, "demo.set", stdin=DEMO_LINES, env={"NATTER_HASH_SEED": seed})
            self.assertEqual(r.returncode, 0, r.stderr)
            lint = subprocess.run([TOOLS, "lint", "demo.set"], cwd=self.dir, capture_output=True,
                                  env=dict(os.environ, NATTER_HASH_SEED=seed),
                                  timeout=natter_tmux.limit(30))
            outputs.append((r.stdout, log_without_times(read(self.path("natter.log"))),
                            lint.returncode, lint.stdout))
        self.assertEqual(outputs[0], outputs[1])
        self.assertGreater(len(outputs[0][0].splitlines()), 5)

    def test_chat_prints_a_reply_of_any_length(self):
        long_reply = "ب" * 254
        make_files(self.dir, kb=">سلام\n:" + long_reply + "\n:کوتاه\n")
        r = chat(self.dir, "small.set", stdin="سلام\nسلام خوبی\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().split("\n"),
                         ["بگو", long_reply, "کوتاه", "خداحافظ", ""])

    def test_signals_end_the_conversation_with_its_footer(self):
        make_files(self.dir)
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig):
                if os.path.exists(self.path("natter.log")):
                    os.remove(self.path("natter.log"))
                p = subprocess.Popen([TOOLS, "chat", "small.set"], cwd=self.dir,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
                p.stdin.write("سلام\n".encode())
                p.stdin.flush()
                p.stdout.readline()
                p.stdout.readline()  # the greeting and the reply: the exchange is logged
                p.send_signal(sig)
                self.assertEqual(p.wait(10), -sig)
                p.stdin.close()
                p.stdout.close()
                lines = read(self.path("natter.log")).split(b"\r\n")
                self.assertEqual(lines[-1], b"")  # ends in a line end
                self.assertEqual(lines[-2], b"-" * 77)
                self.assertEqual(lines[-4], b" " * 77)
                self.assertEqual(len(lines), 5 + 3 + 3 + 1)

    def test_natter_writes_the_footer_on_a_signal(self):
        with natter_tmux.Session() as s:
            make_files(s.cwd)
            for signame, status in (("TERM", 128 + 15), ("HUP", 128 + 1)):
                with self.subTest(signal=signame):
                    s.run_natter("small.set")
                    s.wait_for("┌")
                    s.keys("Enter")
                    s.wait_for(lambda lines: len(lines) > 24 and lines[24].endswith("<"),
                               what="the editor")
                    s.signal(signame)
                    self.assertEqual(s.exit_status(), status)
                    lines = read(s.path("natter.log")).split(b"\r\n")
                    self.assertEqual(lines[-2], b"-" * 77)
                    s.assert_terminal_restored()

    def test_a_terminal_without_cursor_addressing_is_refused(self):
        with natter_tmux.Session() as s:
            make_files(s.cwd)
            s.shell("export TERM=dumb")
            s.run_natter("small.set")
            self.assertEqual(s.exit_status(), 2)
            s.wait_for("has no cursor addressing")

    def test_a_fifo_or_device_is_refused_at_once(self):
        os.mkfifo(self.path("fifo"))
        make_files(self.dir, log=">fifo\n")
        r = chat(self.dir, "small.set", stdin="سلام\n", timeout=10)
        self.assertEqual(r.returncode, 4)
        self.assertIn(b"StartTalk: can' open file for output fifo (not a regular file)", r.stderr)
        for kb, setup in (("/dev/zero", "z.set"), ("fifo", "f.set")):
            with open(self.path(setup), "wb") as f:
                f.write(b"<" + kb.encode() + b"\r\n")
            r = chat(self.dir, setup, timeout=10)
            self.assertEqual(r.returncode, 2, kb)
            self.assertIn(b"File not found (" + kb.encode() + b": not a regular file)", r.stderr)
        r = chat(self.dir, "fifo", timeout=10)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"SetUpFile: can' open fifo (not a regular file)", r.stderr)
        # natter itself, on the set-up screen in raw mode, does not hang
        with natter_tmux.Session(cwd=self.dir) as s:
            s.run_natter("small.set")
            s.wait_for("┌")
            s.keys("Enter")
            self.assertEqual(s.exit_status(), 4)
            s.assert_terminal_restored()

    def test_the_log_is_written_only_where_a_log_belongs(self):
        bashrc = b"echo hello\n"
        with open(self.path("bashrc"), "wb") as f:
            f.write(bashrc)
        os.symlink("bashrc", self.path("link.log"))
        for log, extra in (("../" + os.path.basename(self.dir) + "/bashrc", ()),
                           ("link.log", ("NOAPPEND",))):
            make_files(self.dir, log=">" + log + "\n")
            r = chat(self.dir, "small.set", "Sara", *extra, stdin="سلام\n")
            self.assertEqual(r.returncode, 4, log)
            self.assertIn(b"(not a conversation log)", r.stderr)
            self.assertEqual(read(self.path("bashrc")), bashrc)
        make_files(self.dir, log=">../.bashrc\n")
        lint = subprocess.run([TOOLS, "lint", "small.set"], cwd=self.dir, capture_output=True)
        self.assertIn(b'climbs out of its directory with ".."', lint.stdout)
        self.assertIn(b"is a hidden file", lint.stdout)

    def test_running_out_of_memory_ends_with_the_memory_message(self):
        ldd = subprocess.run(["ldd", TOOLS], capture_output=True)
        if b"libasan" in ldd.stdout:
            self.skipTest("AddressSanitizer cannot start under an address-space limit")
        # A knowledge base far larger than the address space allowed.
        with open(self.path("big.kb"), "wb") as f:
            for i in range(200000):
                f.write(b">\x8d\x8e\x90%d\r\n:%s\r\n:%s\r\n" % (i, b"\xa1" * 90, b"\xa2" * 90))
        with open(self.path("big.set"), "wb") as f:
            f.write(b"<big.kb\r\n")
        r = chat(self.dir, "big.set", limit_kb=40000)
        self.assertEqual(r.returncode, 1, r.stderr[-300:])
        self.assertIn(b"String operation error: StrGetMem: Not enough memory",
                      r.stderr.replace(b"\n", b""))
        for args in (("lint", "big.set"), ("export", "big.kb", "-o", "big.txt")):
            r = subprocess.run([TOOLS] + list(args), cwd=self.dir, capture_output=True,
                               preexec_fn=lambda: __import__("resource").setrlimit(
                                   __import__("resource").RLIMIT_AS, (30000 * 1024,) * 2))
            if r.returncode == 0:
                continue  # it fitted
            self.assertEqual(r.returncode, 1, args)
            self.assertIn(b"natter-tools: out of memory", r.stderr)

    def test_a_full_disk_leaves_whole_lines(self):
        mount = self.path("tiny")
        os.mkdir(mount)
        m = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", mount],
                           capture_output=True)
        if m.returncode != 0:
            self.skipTest("cannot mount a tiny tmpfs here (needs root): "
                          + m.stderr.decode().strip())
        try:
            make_files(self.dir, log=">tiny/natter.log\n")
            # Fill the disk up to a few bytes less than a line's worth.
            many = "سلام\n" * 400
            r = chat(self.dir, "small.set", stdin=many)
            self.assertEqual(r.returncode, 4)
            self.assertIn(b"No space left on device", r.stderr)
            data = read(os.path.join(mount, "natter.log"))
            self.assertTrue(data.endswith(b"\r\n"))
            self.assertTrue(all(len(line) >= 77 for line in data[:-2].split(b"\r\n")))
            # With room again, the next run's header starts a line of its own.
            with open(os.path.join(mount, "natter.log"), "r+b") as f:
                f.truncate(len(data) // 2)
                f.seek(0, 2)
                f.write(b"  fragment")  # as if another run's line had been cut
            r = chat(self.dir, "small.set", stdin="سلام\n")
            self.assertEqual(r.returncode, 0, r.stderr)
            data = read(os.path.join(mount, "natter.log"))
            self.assertIn(b"  fragment\r\n" + b" " * 28, data)
        finally:
            subprocess.run(["umount", mount], capture_output=True)


if __name__ == "__main__":
    unittest.main()
