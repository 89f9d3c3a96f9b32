"""The documents say what the programs do: the README's conversation and the
knowledge-base guide's worked example are run, and the Persian documents
name the same commands and options as the English ones they follow."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from natter_tmux import limit  # noqa: E402

TOOLS = os.path.abspath(os.environ.get("NATTER_TOOLS", "build/natter-tools"))
SOURCE_DIR = os.environ.get("NATTER_SOURCE_DIR", ".")
BINARY_DIR = os.environ.get("NATTER_BINARY_DIR", "build")


def read(*path):
    with open(os.path.join(SOURCE_DIR, *path), encoding="utf-8") as f:
        return f.read()


def chat(setup, lines, cwd):
    r = subprocess.run([TOOLS, "chat", setup], input="".join(l + "\n" for l in lines).encode(),
                       cwd=cwd, capture_output=True, timeout=limit(30))
    assert r.returncode == 0, r.stderr
    return r.stdout.decode().splitlines()


def block_after(text, marker, including=False):
    """The indented block (four spaces) that follows the first line holding
    `marker` (or starts with it), without its indentation."""
    lines = text.splitlines()
    start = next(i for i, l in enumerate(lines) if marker in l) + (0 if including else 1)
    while not lines[start].startswith("    "):
        start += 1
    block = []
    for line in lines[start:]:
        if not line.startswith("    ") and line.strip():
            break
        block.append(line[4:])
    while block and not block[-1].strip():
        block.pop()
    return block


def code_words(text):
    """The commands and options that the code of a Markdown text names."""
    code = " ".join(re.findall(r"`([^`\n]+)`", text))
    code += " " + " ".join(l for l in text.splitlines() if l.startswith("    "))
    words = set(re.findall(r"\bnatter-tools(?: (?:import|export|lint|chat|glyph-table|font-sheet))?"
                           r"|\bnatter(?= |$)|\bmake [a-z-]+", code))
    words |= set(re.findall(r"(?<![\w/-])--?[a-z][a-z-]*", code))
    words |= set(re.findall(r"NOAPPEND|/&[A-Z]+|/\?|[A-Z]+=", code))
    return words


class DocsTest(unittest.TestCase):
    def test_the_readme_conversation_is_what_the_demo_says(self):
        for name in ("README.md", "README.fa.md"):
            with self.subTest(doc=name):
                rows = [l.split("|") for l in read(name).splitlines()
                        if re.match(r"\| (Natter|You|ناتر|شما) \|", l)]
                said = [(r[1].strip(), r[2].strip()) for r in rows]
                person = [text for who, text in said if who in ("You", "شما")]
                natter = [text for who, text in said if who in ("Natter", "ناتر")]
                self.assertEqual(len(person), 5)
                work = tempfile.mkdtemp(prefix="natter-docs-")
                self.assertEqual(chat(os.path.join(os.path.abspath(BINARY_DIR), "demo", "demo.set"),
                                      person, work), natter)
                # The scripted command shown below the table types the same lines.
                command = next(l for l in read(name).splitlines() if "natter-tools chat" in l)
                typed = re.search(r"printf '([^']*)'", command).group(1).split("\\n")
                self.assertEqual([t for t in typed if t], person)

    def test_the_worked_example_gives_what_the_guide_says(self):
        for name in (("docs", "knowledge-base.md"), ("docs", "fa", "knowledge-base.md")):
            with self.subTest(doc=os.path.join(*name)):
                guide = read(*name)
                work = tempfile.mkdtemp(prefix="natter-example-")
                os.mkdir(os.path.join(work, "src"))
                for src in ("small.kb.txt", "small.set.txt"):
                    with open(os.path.join(work, "src", src), "w", encoding="utf-8") as f:
                        f.write("\n".join(block_after(guide, "`src/" + src + "`")) + "\n")
                for src, out in (("src/small.kb.txt", "small.kb"),
                                 ("src/small.set.txt", "small.set")):
                    r = subprocess.run([TOOLS, "import", src, "-o", out], cwd=work,
                                       capture_output=True)
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                r = subprocess.run([TOOLS, "lint", "small.set"], cwd=work, capture_output=True)
                self.assertEqual((r.returncode, r.stdout), (0, b""))
                session = block_after(guide, "| natter-tools chat small.set", including=True)
                typed = re.search(r"printf '([^']*)'", session[0]).group(1).split("\\n")
                self.assertEqual(chat("small.set", [t for t in typed if t], work), session[1:])
                # The echo that the third line gets on its own.
                echo = re.search(r"`(منظورت اینه :\"امروز هوا سرده\")`", guide).group(1)
                self.assertEqual(chat("small.set", ["امروز هوا سرده"], work)[1], echo)

    def test_the_exported_log_in_the_tools_guide_is_what_export_prints(self):
        shown = block_after(read("docs", "tools.md"), "$ natter-tools export build/demo/natter.log")
        typed = [l[3:] for l in shown if l.startswith(" > ")]
        self.assertEqual(len(typed), 3)
        work = tempfile.mkdtemp(prefix="natter-log-")
        for name in os.listdir(os.path.join(BINARY_DIR, "demo")):
            if name != "natter.log":
                shutil.copy(os.path.join(BINARY_DIR, "demo", name), work)
        r = subprocess.run([TOOLS, "chat", "demo.set", "Sara"], cwd=work, capture_output=True,
                           input="".join(t + "\n" for t in typed).encode(), timeout=limit(30))
        self.assertEqual(r.returncode, 0, r.stderr)
        r = subprocess.run([TOOLS, "export", "natter.log"], cwd=work, capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        clock = re.compile(r"\d\d:\d\d:\d\d|\d{4}/[ \d]\d/[ \d]\d|  \S+ +(?=\d{4}/)")
        printed = [clock.sub("#", l.rstrip()) for l in r.stdout.decode().splitlines()]
        self.assertEqual(printed, [clock.sub("#", l) for l in shown])

    def test_the_persian_documents_name_the_same_commands_and_options(self):
        english_readme = read("README.md").split("\n## Development")[0]
        for english, persian in ((english_readme, read("README.fa.md")),
                                 (read("docs", "knowledge-base.md"),
                                  read("docs", "fa", "knowledge-base.md"))):
            with self.subTest(persian=persian.splitlines()[2]):
                en, fa = code_words(english), code_words(persian)
                self.assertGreater(len(en), 5)
                self.assertEqual(sorted(en - fa), [], "named only in English")
                self.assertEqual(sorted(fa - en), [], "named only in Persian")


if __name__ == "__main__":
    unittest.main()
