#!/usr/bin/env python3
"""Natter in real terminal windows, compared pixel by pixel with what its
cells say the terminal should show.

Under a virtual X display (Xvfb), for each of xterm, xfce4-terminal (VTE) and
mlterm, with DejaVu Sans Mono at a fixed size:

1. Natter runs the bundled demo in the terminal, started without the MLTERM
   variable. A short Persian conversation is typed with xdotool: UTF-8 as a
   Persian layout sends it, a line by Latin key positions, a ZWNJ, a number.
   The live screen before the farewell and the screen left after exit are
   taken as screenshots of the window.
2. The same run in tmux, with the TERM and COLORTERM the terminal gave, holds
   the cells Natter shows. At each of the two moments a fresh window of the
   same terminal switches its own reordering off (CSI 8 l, and mlterm's
   use_ctl=false) and attaches to that tmux session, which writes every cell
   as it holds it; its screenshot is the reference.

A screenshot that differs from its reference in any pixel fails, but for the
two pixel columns where neighbouring cells meet (see differing_pixels); both
pictures and a picture of the differences are kept under the output folder.
Before each screenshot every window repaints itself whole (xrefresh).
The closing line counts the comparisons: "N passed, N failed".

    tests/terminals/terminal_screens.py [--build build] [--out DIR] [--only NAME]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FONT = "DejaVu Sans Mono"
HERE = os.path.dirname(os.path.abspath(__file__))

# The lines typed, each as pieces (how, text): "utf8" goes through the
# keysyms of the characters, as a Persian keyboard layout sends them; "latin"
# are keys of a Latin layout, which Natter maps by position. Each line ends
# with Enter; the farewell ends the run.
CONVERSATION = [
    [("utf8", "سلام")],
    # امروز خیلی خسته‌ام: by key position, its ZWNJ as a Persian layout sends it
    [("latin", "hlv,c odgd osji"), ("utf8", "\u200c"), ("latin", "hl")],
    [("utf8", "ساعت ۵ بیدار شدم")],
]
FAREWELL = [("utf8", "خداحافظ")]


def xterm_command(argv):
    # One cursor colour: by default the cursor takes the colour of the
    # cell's foreground, which a blank cell shows nowhere else.
    return ["xterm", "-fa", FONT, "-fs", "12", "-geometry", "80x25+0+0",
            "-xrm", "XTerm*cursorBlink: false", "-cr", "gray", "-e"] + argv


def xfce_command(argv):
    return ["dbus-run-session", "--", "xfce4-terminal", "--disable-server",
            "--geometry=80x25+0+0", "--font=" + FONT + " 12", "--hide-menubar",
            "--hide-toolbar", "--hide-scrollbar", "-x"] + argv


def mlterm_command(argv):
    # mlterm draws its cursor in the colour of the cell's foreground unless
    # told otherwise, and a blank cell's foreground shows nowhere else: one
    # cursor colour keeps the pictures about what the cells show.
    return ["mlterm", "--type=xft", "-w", "16", "-g", "80x25+0+0", "--sb=false",
            "--blink=false", "--crfg=black", "--crbg=gray", "-e"] + argv


TERMINALS = {
    "xterm": (xterm_command, "xterm"),
    "xfce4-terminal": (xfce_command, "xfce4-terminal"),
    "mlterm": (mlterm_command, "mlterm"),
}

# Run in a terminal: records what the terminal says it is, then runs the
# program given and keeps the window open.
WRAPPER = r"""#!/bin/sh
unset MLTERM
cd "$1" || exit 1
shift
printf '%s\n%s\n' "$TERM" "${COLORTERM:-}" > env.txt
"$@"
echo $? > status.txt
exec sleep 600
"""

# Shows the tmux session's cells in the terminal with the terminal's own
# reordering switched off: tmux writes every cell as it holds it.
ATTACH = r"""printf '\033[8l\033]5379;use_ctl=false\007'; exec tmux -u -S "$0" attach"""


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def settled(take, what, timeout=10.0):
    """What take() gives once two takes 0.3 s apart are the same."""
    time.sleep(0.3)
    last = take()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        time.sleep(0.3)
        now = take()
        if now == last:
            return now
        last = now
    raise RuntimeError(what + " did not settle")


class Display:
    """A private Xvfb server; its number is chosen by the server itself."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Window:
    """One terminal window running `argv` through the wrapper in `cwd`."""

    def __init__(self, env, terminal, cwd, argv):
        command, self.wm_class = TERMINALS[terminal]
        self.env = env
        wrapper = os.path.join(cwd, "wrapper.sh")
        with open(wrapper, "w") as f:
            f.write(WRAPPER)
        self.proc = subprocess.Popen(command(["sh", wrapper, cwd] + argv), env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        self.id = self._find()
        self.xdo("mousemove", "--window", self.id, "20", "20")
        self.xdo("windowfocus", "--sync", self.id)

    def xdo(self, *args):
        return run(["xdotool"] + list(args), env=self.env).stdout.decode()

    def _find(self, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", self.wm_class],
                               env=self.env, capture_output=True)
            ids = r.stdout.decode().split()
            if ids:
                return ids[-1]
            time.sleep(0.1)
        raise RuntimeError("no window of " + self.wm_class)

    def shot(self):
        """The window's pixels as PPM bytes, after the X server has had every
        window repaint itself whole: what a terminal shows then comes from its
        cells alone, not from how its updates happened to be drawn."""
        run(["xrefresh"], env=self.env)
        time.sleep(0.1)
        return run(["import", "-silent", "-window", self.id, "-depth", "8", "ppm:-"],
                   env=self.env).stdout

    def settled(self, timeout=10.0):
        """A screenshot once two taken 0.3 s apart are the same."""
        return settled(self.shot, "the window", timeout)

    def type(self, how, text):
        if how == "key":
            self.xdo("key", "--delay", "60", text)
        else:
            self.xdo("type", "--delay", "60", text)

    def close(self):
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.proc.wait()


class Tmux:
    """The same run in tmux, for the cells."""

    def __init__(self, cwd, term, colorterm, argv):
        self.socket = os.path.join(cwd, "tmux.sock")
        conf = os.path.join(cwd, "tmux.conf")
        with open(conf, "w") as f:
            f.write(f'set -g default-terminal "{term}"\nset -s escape-time 0\n'
                    "set -g status off\n")
        env = {k: v for k, v in os.environ.items() if k not in ("MLTERM", "TMUX", "DISPLAY")}
        env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if colorterm:
            env["COLORTERM"] = colorterm
        else:
            env.pop("COLORTERM", None)
        self.env = env
        wrapper = os.path.join(cwd, "wrapper.sh")
        with open(wrapper, "w") as f:
            f.write(WRAPPER)
        command = " ".join(["sh", wrapper, cwd] + argv)
        self.tmux("-f", conf, "new-session", "-d", "-x", "80", "-y", "25", command)

    def tmux(self, *args):
        return run(["tmux", "-u", "-S", self.socket] + list(args), env=self.env).stdout

    def capture(self):
        cells = self.tmux("capture-pane", "-p", "-e", "-N")
        cursor = self.tmux("display", "-p", "#{cursor_x} #{cursor_y} #{cursor_flag}")
        return cursor.strip() + b"\n" + cells

    def settled(self, timeout=10.0):
        return settled(self.capture, "tmux", timeout)

    def type(self, how, text):
        if how == "key":
            self.tmux("send-keys", {"space": "Space", "Return": "Enter"}[text])
        else:
            self.tmux("send-keys", "-H", *(f"{b:02x}" for b in text.encode()))

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], env=self.env,
                       capture_output=True)


def wait_for_file(path, timeout=15.0):
    end = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > end:
            raise RuntimeError("no " + path)
        time.sleep(0.05)


def converse(screen, status_path, on_live=None):
    """Types the conversation into a Window or Tmux; returns the live and the
    after-exit screen. `on_live`, when given, is called at the live moment
    and its result returned for it."""
    screen.settled()                  # the banner
    screen.type("key", "space")       # ends the banner's pause
    time.sleep(0.5)
    screen.type("key", "space")       # ends the set-up screen's pause
    screen.settled()
    for line in CONVERSATION:
        for how, text in line:
            screen.type(how, text)
        screen.type("key", "Return")
        screen.settled()
    live = screen.settled()
    if on_live is not None:
        live = on_live()
    for how, text in FAREWELL:
        screen.type(how, text)
    screen.type("key", "Return")
    wait_for_file(status_path)
    return live, screen.settled()


def ppm_pixels(data):
    """Width, height and RGB bytes of a binary PPM ("P6 W H 255" and one
    whitespace byte before the pixels, which may start with any byte)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise RuntimeError("not an 8-bit PPM picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def differing_pixels(a, b):
    """How many pixels differ, leaving out the two pixel columns where two
    cells of an 80-column row meet. A glyph that reaches past its cell (many
    Arabic ones do) is cut there or not depending on how the terminal groups
    cells into runs when it draws them, and that grouping follows the
    foreground colour of blank cells too, which shows nowhere else and which
    tmux, clearing with its own colours, does not keep. Anything a cell shows
    is wider than those two columns."""
    wa, ha, pa = ppm_pixels(a)
    wb, hb, pb = ppm_pixels(b)
    if (wa, ha) != (wb, hb):
        return max(wa * ha, wb * hb)
    cell = wa // 80
    pad = (wa - 80 * cell) // 2
    seams = set()
    for k in range(1, 80):
        seams.update((pad + k * cell - 1, pad + k * cell))
    count = 0
    for y in range(ha):
        row = y * wa * 3
        for x in range(wa):
            i = row + 3 * x
            if pa[i:i + 3] != pb[i:i + 3] and x not in seams:
                count += 1
    return count


def save_png(data, path, env):
    subprocess.run(["convert", "ppm:-", path], input=data, check=True, env=env)


def test_terminal(name, display, natter, demo_dir, out_dir):
    env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for var in ("MLTERM", "TMUX", "COLORTERM", "TERM", "KITTY_WINDOW_ID", "NO_COLOR"):
        env.pop(var, None)
    work = tempfile.mkdtemp(prefix=f"natter-{name}-")
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, ".mlterm"))
    with open(os.path.join(home, ".mlterm", "aafont"), "w") as f:
        f.write(f"DEFAULT = {FONT}\nISO10646_UCS4_1 = {FONT}\n")
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    try:
        runs = {}
        for run_name in ("terminal", "tmux"):
            d = os.path.join(work, run_name)
            os.makedirs(d)
            for f in os.listdir(demo_dir):
                if f.endswith((".kb", ".set")):
                    shutil.copy(os.path.join(demo_dir, f), d)
            runs[run_name] = d

        t0 = time.monotonic()
        w = Window(env, name, runs["terminal"], [natter, "demo.set"])
        try:
            live, after = converse(w, os.path.join(runs["terminal"], "status.txt"))
        finally:
            w.close()
        with open(os.path.join(runs["terminal"], "env.txt")) as f:
            term, colorterm = (f.read().split("\n") + [""])[:2]

        # The same run in tmux; at each of the two moments a fresh window of
        # the terminal shows its cells.
        t = Tmux(runs["tmux"], term, colorterm, [natter, "demo.set"])
        try:
            def reference(shot):
                # A window that differs is drawn once more before it counts:
                # now and then xfce4-terminal shows the attached session with
                # its own reordering still on, which says nothing of Natter.
                for _ in range(2):
                    w = Window(env, name, work, ["sh", "-c", ATTACH, t.socket])
                    try:
                        ref = w.settled()
                    finally:
                        w.close()
                    if differing_pixels(shot, ref) == 0:
                        break
                return ref
            ref_live, ref_after = converse(t, os.path.join(runs["tmux"], "status.txt"),
                                           on_live=lambda: reference(live))
            ref_after = reference(after)
        finally:
            t.close()

        results = []
        for moment, shot, ref in (("live", live, ref_live), ("after-exit", after, ref_after)):
            diff = differing_pixels(shot, ref)
            label = f"{name} {moment} (TERM={term}{' COLORTERM=' + colorterm if colorterm else ''})"
            if diff == 0:
                results.append((True, label))
                continue
            base = os.path.join(out_dir, f"{name}-{moment}")
            save_png(shot, base + "-natter.png", env)
            save_png(ref, base + "-reference.png", env)
            subprocess.run(["compare", base + "-natter.png", base + "-reference.png",
                            base + "-diff.png"], env=env, capture_output=True)
            results.append((False, f"{label}: {diff} pixels differ; see {base}-*.png"))
        print(f"{name}: {time.monotonic() - t0:.1f} s", flush=True)
        return results
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", default=None)
    parser.add_argument("--only", action="append", choices=sorted(TERMINALS))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    natter = os.path.join(build, "natter")
    demo_dir = os.path.join(build, "demo")
    out_dir = os.path.abspath(args.out or os.path.join(build, "test-terminals"))
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    tools = ["Xvfb", "xdotool", "xrefresh", "import", "convert", "compare", "tmux",
             "dbus-run-session"]
    for tool in tools + sorted(TERMINALS):
        if shutil.which(tool) is None:
            sys.exit(f"test-terminals: {tool} is missing (scripts/install-deps --terminals)")

    display = Display()
    passed = failed = 0
    try:
        for name in args.only or TERMINALS:
            try:
                results = test_terminal(name, display.name, natter, demo_dir, out_dir)
            except RuntimeError as e:
                results = [(False, f"{name}: {e}")]
            for ok, text in results:
                print(("ok    " if ok else "FAIL  ") + text, flush=True)
                passed += ok
                failed += not ok
    finally:
        display.close()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
