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
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600
