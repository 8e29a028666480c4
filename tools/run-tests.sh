#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. With --sanitize the
# build uses AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
dir=build
args=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  args=(-DQV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
bash tools/build.sh "$dir" "${args[@]}"
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600 -LE x11
# The X11 smoke run: its script starts a private server with xvfb-run -a
# (and says it skipped when xvfb-run is missing).
ctest --test-dir "$dir" --output-on-failure --timeout 600 -L x11
