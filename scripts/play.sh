#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)"
set +e
build/bin/skyline-stunts "$@"
code=$?
set -e
if [ "$code" -eq 77 ]; then
  # No display or no OpenGL 3.3 here: walk the splash to the menu headless instead.
  echo "No window can be opened here; playing the headless demo instead."
  exec build/bin/skyline-sim --verbose tests/scenarios/demo_splash_to_menu.scenario
fi
exit "$code"
