#!/usr/bin/env python3
"""Compare a native and a wasm event log: byte-identical, or with --pointer-tolerance PX equal
except that pointer positions may differ by at most PX pixels (the C libraries' float
trigonometry differs in the last bit, and the bot aims at points projected from 3D)."""
import json
import sys


def main():
    args = sys.argv[1:]
    tolerance = None
    if args and args[0] == "--pointer-tolerance":
        tolerance = float(args[1])
        args = args[2:]
    a, b = (open(p, "rb").read() for p in args)
    if a == b:
        print("identical")
        return 0
    if tolerance is None:
        print("the logs differ")
        return 1
    la, lb = a.splitlines(), b.splitlines()
    if len(la) != len(lb):
        print(f"the logs differ in length: {len(la)} and {len(lb)} lines")
        return 1
    worst, moved = 0.0, 0
    for n, (x, y) in enumerate(zip(la, lb), 1):
        if x == y:
            continue
        ex, ey = json.loads(x), json.loads(y)
        if ex.get("kind") != "pointer" or set(ex) != set(ey) or any(ex[k] != ey[k] for k in ex if k not in ("x", "y")):
            print(f"line {n} differs beyond pointer positions:\n  {x[:200]}\n  {y[:200]}")
            return 1
        d = max(abs(ex["x"] - ey["x"]), abs(ex["y"] - ey["y"]))
        if d > tolerance:
            print(f"line {n}: pointer positions {d} px apart (more than {tolerance})")
            return 1
        worst, moved = max(worst, d), moved + 1
    print(f"identical but for {moved} pointer position(s), at most {worst:.6f} px apart")
    return 0


if __name__ == "__main__":
    sys.exit(main())
