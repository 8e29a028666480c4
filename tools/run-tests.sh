#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. With --sanitize the
# build uses AddressSanitizer and UndefinedBehaviorSanitizer. The options are
# given in full each time, so that what an earlier run configured in the
# folder does not matter; a run that finds no tests fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
dir=build
targets=""
args=(-DQV_BUILD_TESTS=ON -DQV_BUILD_FUZZ=OFF -DQV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  args=(-DQV_BUILD_TESTS=ON -DQV_BUILD_FUZZ=OFF -DQV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  # the sanitizers only run the tests: the program itself is not built again
  targets=qv_tests
fi
QV_TARGETS="$targets" bash tools/build.sh "$dir" "${args[@]}"
ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 600 -LE x11
# The X11 smoke run: its script starts a private server with xvfb-run -a
# (and says it skipped when xvfb-run is missing).
ctest --test-dir "$dir" --output-on-failure --no-tests=error --timeout 600 -L x11
