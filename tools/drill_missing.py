#!/usr/bin/env python3
"""The missing-content drill: take away one thing at a time from a copy of the
content tree and run `salon check` on each copy.

The cases: every resource file (materials, textures, meshes and the files of
the resource folders), every object template, every object of the salon scene
whose name the game's code looks up (the names written in its sources) and
every root object of that scene.
A case passes when `salon check` exits non-zero with a line that names what was
taken away, without crashing and within the time limit. A file taken from a
resource folder that still holds others of its kind may go unnoticed when the
game only draws one of them at random: such cases are counted as "pool".

  tools/drill_missing.py [--salon BIN] [--content DIR] [--jobs N] [--sample N] [--timeout S]

Prints one line per case that did not pass and the counts; exits 1 when any
case did not pass.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the game's code lives (its lookups by name are string constants there).
GAME_SOURCES = ["core", "customers", "visit", "minigames", "app/Bot.cpp"]
# Asset folders outside the resource folders; fonts are read by the window only.
ASSET_FOLDERS = ["Materials", "Textures", "Meshes", "Resources"]
SALON_SCENE = "Scenes/Salon.scene.json"
ASSET_EXTENSIONS = [".template.json", ".material.json", ".mesh.glb", ".png"]


def stem(rel):
    for ext in ASSET_EXTENSIONS:
        if rel.endswith(ext):
            return rel[: -len(ext)]
    return rel


def kind_ext(rel):
    return next(e for e in ASSET_EXTENSIONS if rel.endswith(e))


def file_cases(content):
    cases = []
    for folder in ASSET_FOLDERS:
        base = os.path.join(content, folder)
        for dirpath, _, files in os.walk(base):
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(dirpath, f), content).replace(os.sep, "/")
                if not any(rel.endswith(e) for e in ASSET_EXTENSIONS):
                    continue
                kind = "template" if rel.endswith(".template.json") else "resource file"
                parts = stem(rel).split("/")
                # A line names the file's asset path, its name, or the resource folder it was listed from.
                names = {stem(rel), parts[-1]}
                if parts[0] == "Resources" and len(parts) > 2:
                    names.add("/".join(parts[1:-1]))
                # Others of its kind stay in its resource folder: the game may still draw among them.
                pool = parts[0] == "Resources" and len(parts) > 2 and any(
                    g != f and g.endswith(kind_ext(rel)) for g in files)
                cases.append({"kind": kind, "what": rel, "names": sorted(names), "remove_file": rel, "pool": pool})
    for dirpath, _, files in os.walk(os.path.join(content, "Templates")):
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(dirpath, f), content).replace(os.sep, "/")
            if rel.endswith(".template.json"):
                cases.append({"kind": "template", "what": rel, "names": [stem(rel), stem(f)], "remove_file": rel})
    return cases


def looked_up_names():
    """Return the string constants of the game's code that may name an object:
    plain names, and the paths of names ("Canvas/Menu Fin/Panel/Next")."""
    names, paths = set(), set()
    literal = re.compile(r'"((?:[^"\\]|\\.)*)"')
    for src in GAME_SOURCES:
        path = os.path.join(ROOT, src)
        files = [path] if os.path.isfile(path) else [
            os.path.join(d, f) for d, _, fs in os.walk(path) for f in fs if f.endswith((".cpp", ".h"))]
        for f in files:
            with open(f, encoding="utf-8") as fh:
                for line in fh:
                    if line.lstrip().startswith("//"):
                        continue
                    for m in literal.finditer(line):
                        text = m.group(1)
                        if "/" in text:
                            paths.add(text)
                        elif text:
                            names.add(text)
    return names, paths


def object_cases(content):
    with open(os.path.join(content, SALON_SCENE), encoding="utf-8") as fh:
        scene = json.load(fh)
    names, paths = looked_up_names()
    cases = []

    def looked_up(name, full):
        # A plain name anywhere, or an object on the way of a path the code looks up.
        return name in names or any(p == full or p.startswith(full + "/") for p in paths)

    def walk(objs, path, parent):
        for i, o in enumerate(objs):
            name = o.get("name", "")
            here = path + [i]
            full = parent + "/" + name if parent else name
            # The roots too: the controllers' objects and the camera rig, found through their components.
            if looked_up(name, full) or not path:
                # A line names the object, a component of it that was looked for, or, for a
                # lookup by index, its parent and the index.
                said = [name, f"no child named {name}"] + [c["type"] for c in o.get("components", [])
                                                             if c.get("type") in names]
                if parent:
                    said.append(f"{parent}: no child at index {i}")
                cases.append({"kind": "scene object", "what": full, "names": said, "remove_object": here})
            walk(o.get("children", []), here + ["children"], full)

    walk(scene.get("objects", []), [], "")
    return cases


def remove_object(scene, at):
    node = scene["objects"]
    for step in at[:-1]:
        node = node[step]
    del node[at[-1]]


def run_case(case, salon, content, timeout):
    tmp = tempfile.mkdtemp(prefix="salon-drill-")
    try:
        copy = os.path.join(tmp, "content")
        shutil.copytree(content, copy, symlinks=True)
        if "remove_file" in case:
            os.remove(os.path.join(copy, case["remove_file"]))
        else:
            path = os.path.join(copy, SALON_SCENE)
            with open(path, encoding="utf-8") as fh:
                scene = json.load(fh)
            remove_object(scene, case["remove_object"])
            with open(path, "w", encoding="utf-8") as fh:
                json.dump(scene, fh)
        try:
            p = subprocess.run([salon, "check", "--content", copy], capture_output=True, text=True,
                               timeout=timeout, errors="replace")
        except subprocess.TimeoutExpired:
            return dict(case, outcome="hang", detail=f"no answer within {timeout} s")
        out = p.stdout + p.stderr
        if p.returncode < 0 or p.returncode > 64 or "Sanitizer" in out:
            return dict(case, outcome="crash", detail=f"status {p.returncode}: {out[-600:]}")
        if p.returncode == 0:
            if case.get("pool"):
                return dict(case, outcome="pool", detail="exit 0: the game draws from the rest of the folder")
            return dict(case, outcome="unnoticed", detail="exit 0")
        problems = [l for l in p.stdout.splitlines() if not l.startswith("salon check:") and
                    not l.endswith("played to the end")]
        if not any(n in l for l in problems for n in case["names"]):
            return dict(case, outcome="unnamed", detail=f"exit {p.returncode}; lines: " + " | ".join(problems[:4]))
        return dict(case, outcome="named", detail=f"exit {p.returncode}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--salon", default=os.path.join(ROOT, "build/release/app/salon"))
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--sample", type=int, default=0, help="run only this many cases, drawn with a fixed seed")
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("--verbose", action="store_true", help="one line per case")
    a = ap.parse_args()

    cases = file_cases(a.content) + object_cases(a.content)
    # A template in a resource folder is listed once, as a template.
    seen, unique = set(), []
    for c in cases:
        key = (c.get("remove_file"), str(c.get("remove_object")))
        if key not in seen:
            seen.add(key)
            unique.append(c)
    cases = unique
    if a.sample:
        cases = random.Random(14).sample(cases, min(a.sample, len(cases)))

    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for r in pool.map(lambda c: run_case(c, a.salon, a.content, a.timeout), cases):
            results.append(r)
            if a.verbose or r["outcome"] not in ("named", "pool"):
                print(f"{r['outcome']:9} {r['kind']:13} {r['what']}: {r['detail']}", flush=True)

    kinds = ["resource file", "template", "scene object"]
    outcomes = ["named", "unnamed", "pool", "unnoticed", "crash", "hang"]
    print("drill: %d cases" % len(results))
    for k in kinds:
        rs = [r for r in results if r["kind"] == k]
        print("  %-13s %3d: " % (k, len(rs)) + ", ".join(f"{o} {sum(r['outcome'] == o for r in rs)}" for o in outcomes))
    return 0 if all(r["outcome"] in ("named", "pool") for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
