"""Drives Natter's real binaries inside tmux for the end-to-end tests.

Each Session is a private tmux server (its own socket, no user config) with
one 80x25 pane running a plain bash. Tests type commands and keys into it and
read the pane back with capture-pane, as a person would see it. The pane's
own flags say whether a program left the alternate screen on or the cursor
hidden, and `stty -g` before and after a run says whether the terminal modes
came back.

tools() runs natter-tools outside tmux, for the tests that only need its
output.
"""

import os
import shlex
import signal as signal_module
import subprocess
import tempfile
import time
import uuid

NATTER = os.environ.get("NATTER", "build/natter")
NATTER_TOOLS = os.environ.get("NATTER_TOOLS", "build/natter-tools")
SOURCE_DIR = os.environ.get("NATTER_SOURCE_DIR", ".")
BINARY_DIR = os.environ.get("NATTER_BINARY_DIR", "build")
TIMEOUT_SCALE = float(os.environ.get("NATTER_TIMEOUT_SCALE", "1"))


def limit(seconds):
    """A time limit against a hang, longer in the sanitizer build, where the
    programs run many times slower (the build sets NATTER_TIMEOUT_SCALE)."""
    return seconds * TIMEOUT_SCALE


def tools(*args, cwd=None, stdin=b""):
    """natter-tools ARGS with STDIN (text or bytes) as its standard input."""
    if isinstance(stdin, str):
        stdin = stdin.encode()
    return subprocess.run([NATTER_TOOLS, *args], cwd=cwd, input=stdin, capture_output=True,
                          timeout=limit(30))


class Session:
    def __init__(self, width=80, height=25, cwd=None):
        self.socket = os.path.join(tempfile.gettempdir(), "natter-e2e-" + uuid.uuid4().hex[:12])
        self.cwd = cwd or tempfile.mkdtemp(prefix="natter-e2e-")
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color")
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(width), "-y", str(height),
                   "-c", self.cwd, "bash --norc --noprofile")
        self._tmux("set", "-s", "escape-time", "0")
        self._tmux("set", "-g", "status", "off")
        self.shell("export PS1='$ ' LANG=C.UTF-8 LC_ALL=C.UTF-8; stty -g > .stty-before; clear")
        self.wait_for(lambda lines: lines and lines[0].startswith("$"), what="shell prompt")

    # -- tmux plumbing -------------------------------------------------
    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-u", "-S", self.socket] + list(args), env=self.env,
                              check=check, capture_output=True, text=True)

    def close(self):
        self._tmux("kill-server", check=False)
        try:
            os.unlink(self.socket)
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- input ------------------------------------------------------------
    def shell(self, command):
        """Types a shell command line and Enter."""
        self.type(command)
        self._tmux("send-keys", "Enter")

    def keys(self, *names):
        """Sends tmux key names (Enter, Escape, Left, F8, C-y, BSpace ...)."""
        for name in names:
            self._tmux("send-keys", name)

    def type(self, text):
        """Sends text literally (UTF-8 as it is). The bytes go as hex, since
        tmux would read an argument's trailing ";" as a command separator."""
        data = text.encode("utf-8") if isinstance(text, str) else bytes(text)
        for i in range(0, len(data), 256):
            self._tmux("send-keys", "-H", *(f"{b:02x}" for b in data[i:i + 256]))

    def run_natter(self, *args, binary=None):
        """Starts natter with args; its exit status lands in .exit-status."""
        # A wrapper shell records the status: an interactive bash would drop
        # the rest of the command line when the program dies of SIGINT.
        cmd = " ".join(shlex.quote(a) for a in [binary or NATTER] + list(args))
        wrapper = shlex.quote(cmd + "; echo $? > .exit-status")
        self.shell(f"rm -f .exit-status; sh -c {wrapper}")

    def program_pids(self, name="natter"):
        """Pids of processes called `name` running under this pane."""
        root = int(self._tmux("display", "-p", "#{pane_pid}").stdout.strip())
        parent, comm = {}, {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            # comm may hold spaces; it is the text between the parentheses.
            comm[int(entry)] = stat[stat.index("(") + 1:stat.rindex(")")]
            parent[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
        found = []
        for pid, c in comm.items():
            if c != name:
                continue
            p = pid
            while p in parent and p != root and p > 1:
                p = parent[p]
            if p == root:
                found.append(pid)
        return found

    def signal(self, signame, name="natter"):
        pids = self.program_pids(name)
        if not pids:
            raise AssertionError(f"no {name} process to signal; screen:\n" + self.screen())
        for pid in pids:
            os.kill(pid, getattr(signal_module, "SIG" + signame))

    # -- output -----------------------------------------------------------
    def lines(self):
        out = self._tmux("capture-pane", "-p").stdout
        return out.split("\n")

    def screen(self):
        return "\n".join(self.lines())

    def flags(self):
        out = self._tmux("display", "-p", "#{alternate_on} #{cursor_flag}").stdout.split()
        return {"alternate_on": out[0] == "1", "cursor_visible": out[1] == "1"}

    def wait_for(self, predicate, timeout=10.0, what="condition"):
        """Polls the pane until predicate(lines) is true; raises with the
        screen on timeout. A string predicate waits for that text."""
        if isinstance(predicate, str):
            text = predicate
            predicate = lambda lines: any(text in line for line in lines)
            what = repr(text)
        deadline = time.time() + limit(timeout)
        while True:
            lines = self.lines()
            if predicate(lines):
                return lines
            if time.time() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen:\n" + "\n".join(lines))
            time.sleep(0.05)

    def exit_status(self, timeout=10.0):
        path = os.path.join(self.cwd, ".exit-status")
        deadline = time.time() + limit(timeout)
        while time.time() < deadline:
            if os.path.exists(path):
                with open(path) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise AssertionError("program did not end; screen:\n" + self.screen())

    def assert_terminal_restored(self):
        """The shell works as before: modes as before the run, normal screen,
        cursor visible."""
        self.shell("stty -g > .stty-after; echo restored-check")
        self.wait_for("restored-check")
        time.sleep(0.1)
        with open(os.path.join(self.cwd, ".stty-before")) as f:
            before = f.read().strip()
        with open(os.path.join(self.cwd, ".stty-after")) as f:
            after = f.read().strip()
        flags = self.flags()
        problems = []
        if before != after:
            problems.append(f"terminal modes changed: {before} -> {after}")
        if flags["alternate_on"]:
            problems.append("left in the alternate screen")
        if not flags["cursor_visible"]:
            problems.append("cursor left hidden")
        if problems:
            raise AssertionError("; ".join(problems) + "\nscreen:\n" + self.screen())

    def path(self, name):
        return os.path.join(self.cwd, name)
