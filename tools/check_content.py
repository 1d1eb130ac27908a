#!/usr/bin/env python3
"""Check that content/ is what the generator makes: regenerate into a temporary
folder and compare file by file. Exit 1, naming the files, when they differ
(edit the generator, re-run tools/gen_content.py and commit both).

Files this generator does not make live in content/ but are listed here: the
fonts, the sounds (tools/gen_sounds.py makes them; its --check compares) and the
models (glTF files made by tools/art/ with Blender, committed).
"""

import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "content"))
NOT_GENERATED = ("Fonts/", "Sounds/", "Models/")


def tree(root):
    out = set()
    for d, _, files in os.walk(root):
        for f in files:
            out.add(os.path.relpath(os.path.join(d, f), root))
    return out


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else CONTENT
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(HERE, "gen_content.py"), "--out", tmp], check=True,
                       stdout=subprocess.DEVNULL)
        made = tree(tmp)
        have = {p for p in tree(content) if not p.startswith(NOT_GENERATED)}
        problems = ["missing from content/: " + p for p in sorted(made - have)]
        problems += ["not made by the generator: " + p for p in sorted(have - made)]
        problems += ["differs from the generator's output: " + p for p in sorted(made & have)
                     if not filecmp.cmp(os.path.join(tmp, p), os.path.join(content, p), shallow=False)]
    for p in problems:
        print(p)
    if problems:
        print("content/ is out of date: run tools/gen_content.py and commit its output")
        return 1
    print("content/ matches the generator (%d files)" % len(made))
    return 0


if __name__ == "__main__":
    sys.exit(main())
