#!/usr/bin/env bash
# Installs the Debian packages the build needs, if any are missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev nlohmann-json3-dev libsqlite3-dev
  libglm-dev libcli11-dev libsdl2-dev libsdl2-ttf-dev libepoxy-dev libfontconfig-dev zlib1g-dev fonts-dejavu-core
  xvfb libgl1-mesa-dri glslang-tools python3 clang-format
  emscripten chromium dpkg-dev tcl file desktop-file-utils appstream lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
