#!/usr/bin/env python3
"""Sets each course's gold, silver and bronze times from the autopilot's time on it, and keeps its run.

The autopilot drives every course with vehicle 0 (build/bin/skyline-sim --autoplay L); its finish
time sets the medals (the formula is medal_times below, and only there). The times go into the
course file as a CourseMedals component on the course's root object, one line, so the rest of
the generated file is untouched.

The autopilot's run itself is kept as content/ghosts/courseNN.ghost (a ghost file, one pose per
physics step): the game time-scales it into the bronze, silver and gold ghosts a player can race,
each finishing at its medal's time.

Run from the repository root after building, and again whenever a course or the car changes:
    python3 tools/medals/medals.py                 # all twenty courses
    python3 tools/medals/medals.py --levels 0-2    # some of them
    python3 tools/medals/medals.py --check         # fail if a course's medals are out of date
Then regenerate the menu, which shows them: python3 tools/scenegen/menu.py
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS = 20
FINISH = re.compile(r"^finish at ([0-9]+(?:\.[0-9]+)?) s", re.M)
MEDAL_LINE = re.compile(r'^\s*\{"type": "CourseMedals".*\},?\n', re.M)


def medal_times(autopilot):
    """Gold a little slower than the autopilot, silver and bronze further off; whole tenths,
    rounded up so that matching the autopilot's pace always earns gold."""
    def up(seconds):
        return math.ceil(round(seconds * 10, 6)) / 10
    return {"gold": up(autopilot * 1.10), "silver": up(autopilot * 1.25), "bronze": up(autopilot * 1.50)}


def autopilot_run(sim, level):
    """The autopilot's finish time on the course and its run as ghost file bytes."""
    with tempfile.TemporaryDirectory() as tmp:
        ghost = os.path.join(tmp, "run.ghost")
        run = subprocess.run([sim, "--autoplay", str(level), "--record-ghost", ghost], capture_output=True, text=True,
                             check=False)
        found = FINISH.search(run.stdout)
        if run.returncode != 0 or not found or not os.path.exists(ghost):
            sys.exit("level %d: the autopilot did not finish:\n%s%s" % (level, run.stdout, run.stderr))
        with open(ghost, "rb") as f:
            return float(found.group(1)), f.read()


def ghost_file(level):
    return os.path.join(ROOT, "content", "ghosts", "course%02d.ghost" % (level + 1))


def course_file(level):
    return os.path.join(ROOT, "content", "courses", "course%02d.json" % (level + 1))


def with_medals(text, medals):
    line = '        {"type": "CourseMedals", "gold": %s, "silver": %s, "bronze": %s},\n' % (
        medals["gold"], medals["silver"], medals["bronze"])
    text = MEDAL_LINE.sub("", text, count=1)
    # The first component list in the file is the course root's.
    at = text.find('"components": [\n')
    if at < 0:
        raise ValueError("no component list on the course's root object")
    at += len('"components": [\n')
    return text[:at] + line + text[at:]


def levels_arg(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += range(int(a), int(b or a) + 1)
    if any(l < 0 or l >= LEVELS for l in out):
        raise argparse.ArgumentTypeError("levels are 0 to %d" % (LEVELS - 1))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--sim", default=os.path.join(ROOT, "build", "bin", "skyline-sim"))
    ap.add_argument("--levels", type=levels_arg, default=list(range(LEVELS)))
    ap.add_argument("--check", action="store_true", help="write nothing; fail if a file would change")
    args = ap.parse_args()
    stale = []
    for level in args.levels:
        t, run = autopilot_run(args.sim, level)
        kept = ghost_file(level)
        old_run = open(kept, "rb").read() if os.path.exists(kept) else None
        if old_run != run:
            stale.append(kept)
            if not args.check:
                os.makedirs(os.path.dirname(kept), exist_ok=True)
                with open(kept, "wb") as f:
                    f.write(run)
        medals = medal_times(t)
        path = course_file(level)
        with open(path) as f:
            old = f.read()
        try:
            new = with_medals(old, medals)
        except ValueError as e:
            sys.exit("%s: %s" % (path, e))
        print("level %2d: autopilot %6.2f s -> gold %s, silver %s, bronze %s"
              % (level, t, medals["gold"], medals["silver"], medals["bronze"]))
        if new != old:
            stale.append(path)
            if not args.check:
                with open(path, "w") as f:
                    f.write(new)
    if args.check and stale:
        sys.exit("medal times or runs out of date in %s: run python3 tools/medals/medals.py" % ", ".join(stale))


if __name__ == "__main__":
    main()
