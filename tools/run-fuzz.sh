#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang sanitizer build that the
# sanitizer tests share (tools/build-sanitized.sh) and runs each one:
# first over the inputs that once found a fault (tests/fuzz/regressions),
# then SECONDS_EACH (default 20) seconds from its seed corpus
# (tests/fuzz/corpus/<target>). What a run adds to the corpus stays outside
# the tree. FUZZ_TARGETS (names without "fuzz_") picks some targets only;
# QV_JOBS caps how many run at once (one on each core by default).
# FUZZ_WALL_SECONDS instead gives the whole run's fuzzing a wall time,
# shared out among the targets and the cores (at least 2 s a target), so
# that a machine with fewer cores fuzzes each target for less.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${SECONDS_EACH:-20}"
dir=build-asan
bash tools/build-sanitized.sh fuzzers
# A single allocation past this is a fault: no reader needs that much for
# inputs of a few kilobytes.
limits=(-rss_limit_mb=2048 -malloc_limit_mb=512)
# The leaks that libraries keep of their own are left out, as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
shopt -s nullglob
regressions=(tests/fuzz/regressions/*)
# One target on each core at a time: each is one process bound by its
# time, so CI's wall time shrinks with the cores it has.
jobs_max="${QV_JOBS:-$(nproc)}"
# Runs one target; its log is shown when it fails.
fuzz_one() {
  local f="$1" name="$2" work
  work=$(mktemp -d)
  if [ ${#regressions[@]} -gt 0 ]; then
    "$f" "${limits[@]}" "${regressions[@]}" >"$work.log" 2>&1 ||
      { echo "$name failed on tests/fuzz/regressions:"; tail -50 "$work.log"; rm -rf "$work" "$work.log"; return 1; }
  fi
  if [ -d "tests/fuzz/corpus/$name" ]; then cp -r "tests/fuzz/corpus/$name/." "$work/"; fi
  echo "fuzzing $name for ${seconds}s"
  "$f" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1 ||
    { echo "$name failed:"; tail -50 "$work.log"; rm -rf "$work" "$work.log"; return 1; }
  # The runs and the coverage reached, as libFuzzer gives them last.
  echo "$name: $(grep -E '^#[0-9]+' "$work.log" | tail -1)"
  rm -rf "$work" "$work.log"
}
targets=()
for f in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  name=${name#fuzz_}
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  targets+=("$f")
done
if [ -n "${FUZZ_WALL_SECONDS:-}" ] && [ ${#targets[@]} -gt 0 ]; then
  seconds=$((FUZZ_WALL_SECONDS * jobs_max / ${#targets[@]}))
  [ "$seconds" -ge 2 ] || seconds=2
fi
started=$SECONDS
failed=0
running=0
for f in "${targets[@]}"; do
  name=$(basename "$f")
  name=${name#fuzz_}
  if [ "$running" -ge "$jobs_max" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  [ "$failed" = 0 ] || break
  fuzz_one "$f" "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
[ "$failed" = 0 ] || { echo "a fuzz target failed"; exit 1; }
echo "fuzzing took $((SECONDS - started))s"
