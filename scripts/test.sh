#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: sanitizer builds first, the
# main build last so its summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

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

echo "== Main build"
cmake --preset default >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs"
