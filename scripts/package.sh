#!/usr/bin/env bash
# Builds the Debian package build/skyline-stunts_<version>_amd64.deb and checks it: the menu
# entry, the metainfo, lintian, and a run of the game from the extracted package.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)" --target skyline-stunts skyline-sim sky_packaging_pages
rm -f build/skyline-stunts_*_amd64.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/skyline-stunts_*_amd64.deb)
./scripts/check_package.sh "$deb" tests/scenarios/demo_splash_to_menu.scenario
echo "$deb"
