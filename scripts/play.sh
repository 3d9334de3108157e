#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/bin/skyline-stunts ]; then
  exec build/bin/skyline-stunts "$@"
fi
# No desktop front end yet: play the demo walk from the splash to the menu headless.
exec build/bin/skyline-sim --verbose tests/scenarios/demo_splash_to_menu.scenario
