#!/usr/bin/env python3
"""Fail on an include that runs against the layers.

Inside engine/ each folder has a level; a file may include its own folder and
folders of lower levels only, never a folder of its own level or above. The
one exception is the knot of scene, behaviour and tasks, which include each
other on purpose (objects own behaviours, behaviours own tasks, tasks resume
behaviours of the scene). Outside the engine: game code includes the engine
and the game only (never app/, never SDL, GL or Bullet); the engine includes
neither game code nor app/.

Usage: tools/check_includes.py [ROOT]   (ROOT defaults to the project root)
Prints each offending include as file:line and exits with status 1 when
there is one. The order is the one docs/engine.md gives.
"""

import re
import sys
from pathlib import Path

# Lower to higher, each folder on the lowest level above everything it
# includes; folders on one line share a level and never include each other.
ENGINE_LEVELS = [
    ["runtime", "math"],
    ["reflect", "prefs", "input"],
    ["tasks", "scene", "behaviour", "assets"],
    ["audio", "content", "anim", "render", "particles"],
    ["physics", "ui"],
    ["world"],
]
# Folders of one level that may include each other.
KNOT = {"tasks", "scene", "behaviour"}
GAME = ["core", "customers", "visit", "minigames", "singlecontroller"]
# Libraries only the engine and the front ends may use.
PLATFORM = re.compile(r"^(SDL|epoxy/|GL/|GLES|bullet/|btBullet|Bullet|BulletCollision/|LinearMath/)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def level_of():
    levels = {}
    for i, folders in enumerate(ENGINE_LEVELS):
        for f in folders:
            levels[f] = i
    return levels


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield n, m.group(1), m.group(2)


def check(root):
    levels = level_of()
    faults = []

    def fault(path, n, text):
        faults.append(f"{path.relative_to(root)}:{n}: {text}")

    engine = root / "engine"
    for path in sorted(engine.rglob("*")):
        if path.suffix not in SOURCES:
            continue
        parts = path.relative_to(engine).parts
        if len(parts) < 2:
            continue  # files at the top of engine/ (none today) belong to no folder
        here = parts[0]
        if here not in levels:
            fault(path, 0, f"engine/{here}/ has no level: add it to ENGINE_LEVELS and docs/engine.md")
            continue
        for n, kind, inc in includes(path):
            if kind == "<":
                continue
            top = inc.split("/")[0]
            if top in GAME or top == "app":
                fault(path, n, f'the engine includes "{inc}" ({top}/ is above the engine)')
                continue
            if top != "engine":
                continue
            there = inc.split("/")[1] if inc.count("/") >= 2 else ""
            if there == here:
                continue
            if there not in levels:
                fault(path, n, f'"{inc}" is in no engine folder with a level')
            elif here in KNOT and there in KNOT:
                continue
            elif levels[there] >= levels[here]:
                how = "on the same level as" if levels[there] == levels[here] else "above"
                fault(path, n, f'engine/{here}/ includes "{inc}": engine/{there}/ is {how} engine/{here}/')

    for folder in GAME:
        for path in sorted((root / folder).rglob("*")) if (root / folder).is_dir() else []:
            if path.suffix not in SOURCES:
                continue
            for n, kind, inc in includes(path):
                if kind == "<" and PLATFORM.match(inc):
                    fault(path, n, f"game code includes <{inc}>: game code uses the engine only")
                elif kind == '"' and inc.split("/")[0] == "app":
                    fault(path, n, f'game code includes "{inc}": app/ sits above the game')
    return faults


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent).resolve()
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) run against the layers (see docs/engine.md)")
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
