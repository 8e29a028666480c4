#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang sanitizer build that the
# sanitizer tests share (tools/build-sanitized.sh) and runs each one:
# first over the inputs that once found a fault (tests/fuzz/regressions),
# then SECONDS_EACH (default 20) seconds from its seed corpus
# (tests/fuzz/corpus/<target>). What a run adds to the corpus stays outside
# the tree. FUZZ_TARGETS (names without "fuzz_") picks some targets only.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${SECONDS_EACH:-20}"
dir=build-asan
bash tools/build-sanitized.sh fuzzers
# A single allocation past this is a fault: no reader needs that much for
# inputs of a few kilobytes.
limits=(-rss_limit_mb=2048 -malloc_limit_mb=512)
shopt -s nullglob
regressions=(tests/fuzz/regressions/*)
started=$SECONDS
for f in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  name=${name#fuzz_}
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  work=$(mktemp -d)
  if [ ${#regressions[@]} -gt 0 ]; then
    "$f" "${limits[@]}" "${regressions[@]}" >"$work.log" 2>&1 || { tail -50 "$work.log"; exit 1; }
  fi
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  echo "fuzzing $name for ${seconds}s"
  "$f" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1 ||
    { tail -50 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzzing took $((SECONDS - started))s"
