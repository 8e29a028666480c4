#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. With --sanitize the
# tests run from the clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that the fuzz targets share
# (tools/build-sanitized.sh). The options are given in full each time, so
# that what an earlier run configured in the folder does not matter; a run
# that finds no tests fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # the sanitizers only run the tests: the program itself is not built again
  bash tools/build-sanitized.sh qv_tests
else
  dir=build
  bash tools/build.sh "$dir" -DQV_BUILD_TESTS=ON -DQV_BUILD_FUZZ=OFF -DQV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600 -LE x11
# The X11 smoke run: its script starts a private server with xvfb-run -a
# (and says it skipped when xvfb-run is missing).
ctest --test-dir "$dir" --output-on-failure --no-tests=error --timeout 600 -L x11
