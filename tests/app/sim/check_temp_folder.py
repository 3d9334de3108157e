#!/usr/bin/env python3
"""The runner's temporary folder (skyline-sim-XXXXXX in TMPDIR) is gone after every way a run can
end that the runner sees: a finished file, a failed one, Ctrl-C, a hang-up and a plain kill.

usage: check_temp_folder.py SKYLINE_SIM
"""
import glob
import os
import signal
import subprocess
import sys
import tempfile
import time

ROWS = [
    # name, scenario text, signal to send after the folder appears (None: let it end)
    ("finished", "launch 1\nwait 1\n", None),
    ("failed check", "launch 1\nwait 1\nexpect scene.index == 2\n", None),
    ("bad line", "launch 1\nwobble\n", None),
    ("interrupted", "launch 1\nwait 100000\n", signal.SIGINT),
    ("hung up", "launch 1\nwait 100000\n", signal.SIGHUP),
    ("terminated", "launch 1\nwait 100000\n", signal.SIGTERM),
]


def main():
    sim = sys.argv[1]
    failed = 0
    for name, text, sig in ROWS:
        with tempfile.TemporaryDirectory(prefix="sky-tmp-") as tmp:
            script = os.path.join(tmp, "row.scenario")
            open(script, "w").write(text)
            runs = os.path.join(tmp, "runs")
            os.mkdir(runs)
            env = dict(os.environ, TMPDIR=runs)
            proc = subprocess.Popen([sim, script], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            if sig is not None:
                for _ in range(200):
                    if glob.glob(os.path.join(runs, "skyline-sim-*")):
                        break
                    time.sleep(0.05)
                time.sleep(0.3)
                proc.send_signal(sig)
            proc.wait(timeout=120)
            left = glob.glob(os.path.join(runs, "skyline-sim-*"))
            if left:
                print("FAIL %s: left %s (exit %d)" % (name, left, proc.returncode))
                failed += 1
            else:
                print("ok   %s (exit %d)" % (name, proc.returncode))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
