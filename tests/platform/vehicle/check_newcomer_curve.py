#!/usr/bin/env python3
"""The newcomer's difficulty curve over all twenty levels: every level finished, within its bound
(levels 1-3 at most 1 reset, 4-10 at most 3, 11-20 at most 8), and rising rather than jumping:

  - no level has more than 2 resets over the most of the two levels before it,
  - no level has more than 1 reset under the fewest of the two levels before it,
  - the three-level moving average never falls by more than 1.

    check_newcomer_curve.py SIM CONTENT          # play the twenty levels and check the curve
    check_newcomer_curve.py --curve 0,0,...,7,0  # check a curve given by hand
"""
import argparse
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

LEVELS = 20
FIGURES = re.compile(r"^course(\d\d) newcomer: (finished|not finished)[^,]*, resets (\d+)", re.M)


def bound(level):  # 1-based
    return 1 if level <= 3 else 3 if level <= 10 else 8


def problems(resets, finished):
    out = []
    for i, r in enumerate(resets):
        level = i + 1
        if not finished[i]:
            out.append(f"level {level}: not finished")
        if r > bound(level):
            out.append(f"level {level}: {r} resets, at most {bound(level)}")
        before = resets[max(0, i - 2):i]
        if before and r > max(before) + 2:
            out.append(f"level {level}: {r} resets jumps over the {max(before)} before it")
        if before and r < min(before) - 1:
            out.append(f"level {level}: {r} resets drops under the {min(before)} before it")
        if i >= 3:
            now, then = sum(resets[i - 2:i + 1]) / 3, sum(resets[i - 3:i]) / 3
            if now < then - 1:
                out.append(f"levels {level - 2}-{level}: the moving average falls from {then:.2f} to {now:.2f}")
    return out


def play(sim, content, level):
    run = subprocess.run([sim, "--autoplay", str(level), "--newcomer", "--content", content],
                         capture_output=True, text=True, check=False)
    found = FIGURES.search(run.stdout)
    if not found:
        sys.exit(f"level {level + 1}: no figures from the newcomer:\n{run.stdout}{run.stderr}")
    return found.group(2) == "finished", int(found.group(3))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("sim", nargs="?")
    ap.add_argument("content", nargs="?")
    ap.add_argument("--curve", help="comma-separated resets for levels 1-20, all finished")
    args = ap.parse_args()
    if args.curve:
        resets = [int(x) for x in args.curve.split(",")]
        if len(resets) != LEVELS:
            sys.exit(f"--curve: {len(resets)} values, not {LEVELS}")
        finished = [True] * LEVELS
    else:
        with ThreadPoolExecutor(max_workers=4) as pool:
            runs = list(pool.map(lambda level: play(args.sim, args.content, level), range(LEVELS)))
        finished = [f for f, _ in runs]
        resets = [r for _, r in runs]
    print("newcomer resets, levels 1-20:", ",".join(map(str, resets[:10])), "|", ",".join(map(str, resets[10:])))
    found = problems(resets, finished)
    for line in found:
        print(line)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
