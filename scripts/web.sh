#!/usr/bin/env bash
# Builds the game for the browser and serves it on this machine: open the printed address.
# usage: scripts/web.sh [--build-only] [--port N] [--host ADDR]   (--host 0.0.0.0 for a phone on
# the same network; a phone's browser lets the game save only over https or on localhost)
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
serve_args=()
while (($#)); do
  case "$1" in
    --build-only) build_only=1 ;;
    --port | --host) serve_args+=("$1" "$2"); shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
SKY_WEB_PREFIX=$(./scripts/web-deps.sh | tail -1)
export SKY_WEB_PREFIX
cmake --preset web -DSKY_WEB_PREFIX="$SKY_WEB_PREFIX" >/dev/null
cmake --build build-web -j"$(nproc)" --target skyline
((build_only)) && exit 0
exec python3 scripts/web_serve.py build-web/bin "${serve_args[@]}"
