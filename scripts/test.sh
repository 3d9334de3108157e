#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: sanitizer builds first, the
# main build last so its summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

echo "== Source format"
./scripts/format.sh --check

echo "== AddressSanitizer + UBSan build"
cmake --preset asan >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan -j"$jobs" -LE slow

echo "== ThreadSanitizer build (ads SDK)"
cmake --preset tsan >/dev/null
cmake --build build-tsan -j"$jobs" --target ads_sdk_tests game_ads_tests
for t in ads_sdk_tests game_ads_tests; do
  TSAN_OPTIONS=halt_on_error=1 "build-tsan/bin/$t" --gtest_brief=1
done

if command -v clang++ >/dev/null && [ -f fuzz/CMakeLists.txt ]; then
  echo "== Short fuzz runs"
  cmake --preset fuzz >/dev/null
  cmake --build build-fuzz -j"$jobs"
  for f in build-fuzz/bin/*_fuzz; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="fuzz/corpus/${name%_fuzz}"
    mkdir -p "build-fuzz/corpus-$name"
    "$f" -max_total_time=20 -timeout=5 "build-fuzz/corpus-$name" "$corpus" >/dev/null 2>"build-fuzz/$name.log" ||
      { tail -30 "build-fuzz/$name.log"; exit 1; }
  done
fi

echo "== Browser build (WebAssembly) in headless Chromium"
web_rc=0
mkdir -p build-web
./scripts/web-deps.sh >/dev/null 2>build-web/deps.log || web_rc=$?
if [ "$web_rc" -eq 77 ]; then
  echo "SKIPPED: the browser build and its tests: emscripten could not be installed ($(tail -1 build-web/deps.log))"
elif [ "$web_rc" -ne 0 ]; then
  tail -40 build-web/deps.log
  exit "$web_rc"
else
  ./scripts/web.sh --build-only >build-web/build.log 2>&1 || { tail -40 build-web/build.log; exit 1; }
  python3 tests/web/check_web.py build-web/bin content
fi

echo "== Main build"
cmake --preset default >/dev/null
cmake --build build -j"$jobs"
# The window's screenshot tests need a display: with none (CI), run a virtual one for them.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
    echo "Xvfb on $DISPLAY for the screenshot tests"
    break
  done
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
echo "== Debian package (built, validated, run from the extracted tree)"
./scripts/package.sh >build/package.log 2>&1 || { tail -40 build/package.log; exit 1; }
grep -E '^(package|[0-9]+ passed)' build/package.log
ctest --test-dir build -j"$jobs"
