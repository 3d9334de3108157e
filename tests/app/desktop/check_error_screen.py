#!/usr/bin/env python3
"""Content that cannot be loaded, each row a copy of the content folder with one value broken:
played headless, the runner's output names the file and key; played in the window, the error
screen shows (its red panel and yellow button found by pixel samples in the screenshot).
The window part needs a display (DISPLAY set) and is skipped without one.

usage: check_error_screen.py SKYLINE_SIM SKYLINE_STUNTS CONTENT_DIR OUT_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screens import load_png, pixel  # noqa: E402

# name, file, pattern, replacement, scene to start in, words the output must hold
ROWS = [
    ("splash video of 1e30 s", "scenes/splash.json", r'("type": "VideoPlayer"[^}]*"length": )[0-9.]+', r'\g<1>1e30', 0,
     ["scenes/splash.json", "VideoPlayer.length", "not 1e+30"]),
    ("negative time budget", "courses/course01.json", r'"timeBudget": [0-9.]+', '"timeBudget": -5.0', 2,
     ["courses/course01.json", "RacingLine.timeBudget", "not -5"]),
    ("one waypoint", "courses/course01.json", r'"waypoints": \[\[([^\]]*)\], \[[^\]]*\](, \[[^\]]*\])*\]',
     r'"waypoints": [[\1]]', 2, ["courses/course01.json", "RacingLine.waypoints: needs at least two"]),
    ("vehicle mass of 1e30", "vehicles/vehicle01.json", r'"mass": [0-9.]+', '"mass": 1e30', 2,
     ["vehicles/vehicle01.json", "VehicleController.mass", "not 1e+30"]),
]


def broken_copy(content, rel, pattern, repl, into):
    shutil.copytree(content, into)
    path = os.path.join(into, rel)
    text = open(path).read()
    new, n = re.subn(pattern, repl, text, count=1)
    if n != 1:
        raise SystemExit("%s: pattern %r not found" % (rel, pattern))
    open(path, "w").write(new)


def main():
    sim, stunts, content, out = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)
    display = os.environ.get("DISPLAY")
    failed = 0
    for i, (name, rel, pattern, repl, scene, words) in enumerate(ROWS):
        with tempfile.TemporaryDirectory(prefix="sky-bad-") as tmp:
            root = os.path.join(tmp, "content")
            broken_copy(content, rel, pattern, repl, root)
            script = os.path.join(tmp, "row.scenario")
            open(script, "w").write(("launch %d\n" % scene) + "wait 1\n")
            run = subprocess.run([sim, "--content", root, script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, timeout=120)
            missing = [w for w in words if w not in run.stdout]
            if run.returncode == 0 or missing:
                print("FAIL %s (headless): exit %d, missing %s\n%s" % (name, run.returncode, missing, run.stdout))
                failed += 1
            else:
                print("ok   %s (headless)" % name)
            if not display:
                continue
            shot = os.path.join(out, "error_%d.png" % i)
            env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=os.path.join(tmp, "data"))
            args = [stunts, "--content", root, "--size", "1280", "--height", "720", "--screenshot", shot, "--after", "1"]
            if scene == 2:
                args += ["--level", "0"]
            subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=120)
            img = load_png(shot)
            red = pixel(img, 200, 300)  # inside the panel, left of any text
            yellow = [y for y in range(0, 720, 4) if pixel(img, 640, y)[0] > 200 and pixel(img, 640, y)[2] < 90]
            if not (red[0] > 90 and red[1] < 40 and red[2] < 40) or not yellow:
                print("FAIL %s (window): panel pixel %s, button rows %s; see %s" % (name, red, yellow[:3], shot))
                failed += 1
            else:
                print("ok   %s (window)" % name)
    if not display:
        print("window rows SKIPPED: no display")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
