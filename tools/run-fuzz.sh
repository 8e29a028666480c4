#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (sanitizers on) and runs each one
# briefly: SECONDS_EACH (default 20) seconds from an empty corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${SECONDS_EACH:-20}"
dir=build-fuzz
CC=clang CXX=clang++ QV_TARGETS=fuzzers bash tools/build.sh "$dir" -DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF \
  -DQV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
shopt -s nullglob
for f in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  echo "fuzzing $(basename "$f") for ${seconds}s"
  corpus=$(mktemp -d)
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1 || { tail -50 "$corpus.log"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
