#!/usr/bin/env bash
# The one sanitizer build: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, the libraries instrumented for libFuzzer as
# well, in build-asan. The tests (tools/run-tests.sh), the shuffled run
# and the fuzz targets (tools/run-fuzz.sh) all come from it, so that the
# libraries are compiled once for them. The arguments are the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
targets="$*"
# -O1: what the sanitizers are meant for, and fast enough for the fuzzers
# without the compile time of -O2.
CC=clang CXX=clang++ QV_TARGETS="$targets" bash tools/build.sh build-asan \
  -DQV_BUILD_TESTS=ON -DQV_BUILD_FUZZ=ON -DQV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS_DEBUG=-g -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1"
