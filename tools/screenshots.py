#!/usr/bin/env python3
"""Write screenshots of every stage of both visits and of the Demo scene to docs/screenshots/.

Builds nothing: give it the release binary (default build/release/app/salon). For each run it
first plays the visit headless (`salon sim --autoplay --seed 1 --events`), reads the game times of
the stages from the event log, then draws each moment with the viewer under Xvfb (`salon play
--autoplay --seed 1 --screenshot F --seconds T`). Both runs play the same fixed steps, so the
frame drawn is the frame the log describes. Every run gets a fresh settings file of its own
(the game writes the next customer's gender into it), so the user's settings are never touched.

    python3 tools/screenshots.py [--salon build/release/app/salon] [--out docs/screenshots] [--jobs 4]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# The runs: name, prefs (None: no settings file needed), scene. The "firstPlay"
# keys say both genders were met before, so the stages show without the
# first-visit hand (docs/first-visit.md has its own pictures).
SEEN = {"firstPlay0": 1, "firstPlay1": 1}
RUNS = [("boy", {"gender": 1, **SEEN}, None), ("girl", {"gender": 0, **SEEN}, None), ("demo", None, "Demo")]


class Log:
    """The event log of one run, with look-ups of the moments the shots are taken at."""

    def __init__(self, path):
        with open(path) as f:
            self.events = [json.loads(line) for line in f if line.strip()]

    def first(self, **match):
        for e in self.events:
            if all(e.get(k) == v for k, v in match.items()):
                return e["t"]
        raise SystemExit("screenshots: no event %s in the log" % match)

    def stage(self, n):
        return self.first(kind="stage", stage=n)

    def end(self):
        return self.first(kind="end")


def between(a, b, f=0.5):
    return a + (b - a) * f


def boy_shots(log):
    bubble = log.first(kind="animState", state="PreviewBulle")
    closed = [log.first(kind="message", name="Transition%dClosed" % k) for k in (1, 2, 3)]
    choose = log.first(kind="click", call="ChooseGoodTopCut.ReadyCutTop")
    stop = log.first(kind="click", call="SliderCutTop.StopArrow")
    bottle = log.first(kind="click", call="Coloring.Clic")
    door = log.first(kind="message", name="OpenDoorAnim")
    return [("boy-0-door", door + 0.3),
            ("boy-1-arrival", bubble + 0.15),
            ("boy-2-shaving", between(closed[0], log.stage(1), 0.6)),
            ("boy-3-topcut-choice", between(closed[1], choose)),
            ("boy-4-topcut-slider", between(choose, stop, 0.6)),
            ("boy-5-topcut-cut", between(stop, log.stage(2), 0.5)),
            ("boy-6-colouring-bottles", between(closed[2], bottle, 0.8)),
            ("boy-7-colouring", between(bottle, log.stage(3), 0.6)),
            ("boy-8-end-menu", log.end() - 0.05)]


def girl_shots(log):
    bubble = log.first(kind="animState", state="PreviewBulle")
    closed1 = log.first(kind="message", name="Transition1Closed")
    shown = log.first(kind="message", name="ShowHair")
    extend = log.first(kind="animState", object="LancePierre", state="extend")
    return [("girl-1-arrival", bubble + 0.15),
            ("girl-2-brushing", between(closed1, log.stage(1), 0.5)),
            ("girl-3-axe", between(shown, log.stage(2), 0.3)),
            ("girl-4-slingshot", between(extend, log.stage(3), 0.3)),
            ("girl-5-end-menu", log.end() - 0.05)]


def demo_shots(log):
    bubble = log.first(kind="animState", state="PreviewBulle")
    closes = [e["t"] for e in log.events if e.get("kind") == "click" and e.get("object") == "Close"]
    checked1 = log.first(kind="trigger", trigger="Checked1")
    choose = log.first(kind="click", call="GameManager.ReadyCutTop")
    stop = log.first(kind="click", call="SliderCutTop.StopArrow")
    ready = log.first(kind="message", name="ReadyToColoring")
    bottle = log.first(kind="click", call="GameManager.Coloring")
    return [("demo-1-arrival", bubble + 0.15),
            ("demo-2-shaving", between(closes[0], checked1, 0.6)),
            ("demo-3-topcut", between(choose, stop, 0.6)),
            ("demo-4-colouring", between(ready, bottle, 0.8)),
            ("demo-5-end-menu", log.end() - 0.05)]


SHOTS = {"boy": boy_shots, "girl": girl_shots, "demo": demo_shots}


def run_args(prefs_file, scene):
    args = ["--autoplay", "--seed", "1"]
    if scene:
        args += ["--scene", scene]
    if prefs_file:
        args += ["--prefs", prefs_file]
    return args


def fresh_prefs(tmp, prefs, tag):
    """A settings file holding only `prefs`, written anew for each run."""
    if prefs is None:
        return None
    path = os.path.join(tmp, "%s.prefs.json" % tag)
    with open(path, "w") as f:
        json.dump(prefs, f)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--salon", default=os.path.join(ROOT, "build", "release", "app", "salon"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", help="take only the shots whose name starts with this")
    args = parser.parse_args()
    salon = os.path.abspath(args.salon)
    if not os.access(salon, os.X_OK):
        raise SystemExit("screenshots: %s is not an executable (build the release preset first)" % salon)
    if not shutil.which("xvfb-run"):
        raise SystemExit("screenshots: xvfb-run is not installed (Debian package xvfb)")
    os.makedirs(args.out, exist_ok=True)
    jobs = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, prefs, scene in RUNS:
            events = os.path.join(tmp, name + ".jsonl")
            subprocess.run([salon, "sim", "--events", events] + run_args(fresh_prefs(tmp, prefs, name), scene),
                           check=True, stdout=subprocess.DEVNULL)
            for shot, t in SHOTS[name](Log(events)):
                if not args.only or shot.startswith(args.only):
                    jobs.append((name, prefs, scene, shot, round(t, 3)))

        def take(job):
            name, prefs, scene, shot, t = job
            png = os.path.join(os.path.abspath(args.out), shot + ".png")
            cmd = ["xvfb-run", "-a", salon, "play", "--screenshot", png, "--seconds", str(t)]
            cmd += run_args(fresh_prefs(tmp, prefs, shot), scene)
            r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            return shot, t, r.returncode, r.stderr.strip()

        failed = 0
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for shot, t, rc, err in pool.map(take, jobs):
                print("%-28s t=%7.3f  %s" % (shot, t, "ok" if rc == 0 else "failed (%d): %s" % (rc, err)))
                failed += rc != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
