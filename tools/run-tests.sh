#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, from the clang build
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan
# (tools/build-sanitized.sh) that the fuzz targets share: one build serves
# the tests, the shuffled run and the fuzzers, and a fault the sanitizers
# see fails the run. --plain runs them instead from the GCC build in build/
# that tools/run-program.sh makes (faster, without the sanitizers). The
# options are given in full each time, so that what an earlier run
# configured in the folder does not matter; a run that finds no tests fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
if [ "${1:-}" = "--plain" ]; then
  dir=build
  # GCC's warnings fail this build as clang's fail CI's.
  QV_WERROR="${QV_WERROR:-ON}" bash tools/build.sh "$dir" -DQV_BUILD_TESTS=ON -DQV_BUILD_FUZZ=OFF -DQV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  dir=build-asan
  source tools/sanitizer-env.sh
  bash tools/build-sanitized.sh qv_tests
fi
# The X11 smoke scripts (label x11) each start a private server of their own
# (and say they skipped when Xvfb is missing); they run beside the unit
# tests, from the start of the run (cmake/QvTests.cmake). One job more than
# the cores, as a script waits on its server most of the time.
ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$(($(nproc) + 1))" --timeout 600
