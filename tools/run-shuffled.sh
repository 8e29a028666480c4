#!/usr/bin/env bash
# Runs the test programs (but the media engine's, whose decoding runs take
# long) whole, each in one process with its tests in a random order, so
# that a test that passes only after (or before) another one shows up.
# The seed of each run is printed by the test program ("Randomizing tests'
# orders with a seed of ..."): pass it as QV_SHUFFLE_SEED to run that
# order again.
#   tools/run-shuffled.sh [build folder]   (default: build-asan, which
#   tools/run-tests.sh builds)
# QV_SHUFFLE_REPEAT (default 1) runs each program that many times, each in
# a new order; QV_SHUFFLE_JOBS (default: the cores) programs run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-asan}"
# the sanitizer build's programs need their options (harmless for the others)
source tools/sanitizer-env.sh
repeat="${QV_SHUFFLE_REPEAT:-1}"
seed="${QV_SHUFFLE_SEED:-0}"
jobs="${QV_SHUFFLE_JOBS:-$(nproc)}"
# The programs whose tests leave what they share as they found it; the
# others join once they do (QV_SHUFFLE_PROGRAMS names its own list, as
# paths below the build folder).
default="tests/app/app_tests tests/ui/foundation/ui_foundation_tests tests/ui/skins/ui_skins_tests
  tests/ui/controlbase/ui_controlbase_tests tests/ui/data/ui_data_tests tests/ui/editors/ui_editors_tests
  tests/ui/bars/ui_bars_tests tests/ui/controls/ui_controls_tests tests/ui/vgrid/ui_vgrid_tests tests/ui/barext/ui_barext_tests
  tests/ui/bartexts/ui_bartexts_tests tests/ui/ribbon/ui_ribbon_tests tests/framework/framework_tests tests/core/core_tests
  tests/platform/platform_tests"
programs=()
for p in ${QV_SHUFFLE_PROGRAMS:-$default}; do programs+=("$dir/$p"); done
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_one() {
  local program=$1 logs=$2 repeat=$3 seed=$4 shard=$5 shards=$6
  local name log
  name=$(basename "$program")
  log="$logs/$name.$shard"
  # The session-end tests end the program the way a logout signal does, which
  # the program never comes back from: they run alone, as CTest runs them.
  local filter='*'
  [ "$name" = app_tests ] && filter='-SessionEnd.*'
  # As CTest runs them: from their own folder, on the memory-only display.
  if (cd "$(dirname "$program")" && GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" \
        QV_DISPLAY_DRIVER=headless "./$name" --gtest_shuffle \
        --gtest_repeat="$repeat" --gtest_random_seed="$seed" --gtest_brief=1 --gtest_filter="$filter") \
        >"$log.log" 2>&1; then
    echo "shuffled: $name ($((shard + 1)) of $shards) passed"
  else
    echo "shuffled: $name ($((shard + 1)) of $shards) FAILED"
    touch "$log.failed"
  fi
}
export -f run_one
# The application's tests take most of the time (under the sanitizers
# several minutes in one process): they run as one share per core, each
# share in one process in its own shuffled order; the others whole.
for p in "${programs[@]}"; do
  [ -x "$p" ] || { echo "shuffled: $p is missing" >&2; exit 1; }
  shards=1
  [ "$(basename "$p")" = app_tests ] && shards="$jobs"
  for ((i = 0; i < shards; i++)); do printf '%s\0%s\0%s\0' "$p" "$i" "$shards"; done
done | QV_SHUF_LOGS="$logs" QV_SHUF_REPEAT="$repeat" QV_SHUF_SEED="$seed" xargs -0 -n 3 -P "$jobs" \
  bash -c 'run_one "$1" "$QV_SHUF_LOGS" "$QV_SHUF_REPEAT" "$QV_SHUF_SEED" "$2" "$3"' _
failed=0
for f in "$logs"/*.failed; do
  [ -e "$f" ] || continue
  failed=$((failed + 1))
  echo "---- $(basename "$f" .failed)"
  grep -E "Randomizing|\[  FAILED  \]|Failure|error:|Sanitizer|Segmentation" "${f%.failed}.log" | head -50 || tail -30 "${f%.failed}.log"
done
echo "shuffled: ${#programs[@]} programs, $failed failed runs"
[ "$failed" -eq 0 ]
