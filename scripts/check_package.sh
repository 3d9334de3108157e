#!/usr/bin/env bash
# Checks a built package: its menu entry and metainfo validate, lintian finds no error, and the
# game runs from the extracted tree alone: skyline-sim plays a scenario, and (with a display) the
# window saves a screenshot. The binaries find their content beside themselves there.
# usage: check_package.sh DEB [SCENARIO]
set -euo pipefail
deb=$1
scenario=${2:+$(realpath "$2")}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg"
desktop-file-validate "$root"/pkg/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$root"/pkg/usr/share/metainfo/*.metainfo.xml >/dev/null
# Errors fail the check; warnings are printed for whoever reads the log.
lintian --tag-display-limit 0 "$deb" 2>/dev/null | tee "$root/lintian.txt" >&2 || true
if grep -q '^E:' "$root/lintian.txt"; then
  echo "lintian reports errors in $deb" >&2
  exit 1
fi
games="$root/pkg/usr/games"
export XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" XDG_PICTURES_DIR="$root/pictures"
cd "$root"
"$games/skyline-sim" --version
if [ -n "$scenario" ]; then
  cp "$scenario" "$root/run.scenario"
  "$games/skyline-sim" run.scenario | tail -1
fi
if [ -n "${DISPLAY:-}" ]; then
  SDL_AUDIODRIVER=dummy "$games/skyline-stunts" --level 0 --screenshot shot.png --after 2 --size 640 >/dev/null
  python3 - shot.png <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
at, idat = 8, b""
while at < len(data):
    n, = struct.unpack(">I", data[at:at + 4])
    if data[at + 4:at + 8] == b"IDAT":
        idat += data[at + 8:at + 8 + n]
    at += 12 + n
raw = zlib.decompress(idat)
# A level on screen has many colours; a window that found no content would be one flat fill.
assert len(set(raw[i:i + 3] for i in range(1, len(raw) - 3, 4 * 97))) > 20, "the screenshot is flat"
print("package window screenshot:", len(data), "bytes")
PY
fi
echo "package $(basename "$deb") checked"
