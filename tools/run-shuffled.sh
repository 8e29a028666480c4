#!/usr/bin/env bash
# Runs the app and UI test programs whole, each in one process with its
# tests in a random order, so that a test that passes only after (or
# before) another one shows up. The seed of each run is printed by the
# test program ("Randomizing tests' orders with a seed of ..."): pass it
# as QV_SHUFFLE_SEED to run that order again.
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
  tests/ui/data/ui_data_tests tests/ui/editors/ui_editors_tests tests/ui/bars/ui_bars_tests
  tests/ui/controls/ui_controls_tests tests/ui/vgrid/ui_vgrid_tests tests/ui/barext/ui_barext_tests"
programs=()
for p in ${QV_SHUFFLE_PROGRAMS:-$default}; do programs+=("$dir/$p"); done
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_one() {
  local program=$1 logs=$2 repeat=$3 seed=$4
  local name filter=
  name=$(basename "$program")
  # The main window's Exit ends the application's run for good (the
  # framework keeps no way back for the next test): it runs alone, as CTest
  # runs every test.
  [ "$name" = app_tests ] && filter=-MainWindow.ExitClosesThroughTheCloseHandlingAndHelpEntriesCallTheShell
  # As CTest runs them: from their own folder, on the memory-only display.
  if (cd "$(dirname "$program")" && QV_DISPLAY_DRIVER=headless "./$name" --gtest_shuffle \
        --gtest_repeat="$repeat" --gtest_random_seed="$seed" --gtest_brief=1 --gtest_filter="${filter:-*}") \
        >"$logs/$name.log" 2>&1; then
    echo "shuffled: $name passed"
  else
    echo "shuffled: $name FAILED"
    touch "$logs/$name.failed"
  fi
}
export -f run_one
for p in "${programs[@]}"; do
  [ -x "$p" ] || { echo "shuffled: $p is missing" >&2; exit 1; }
  printf '%s\0' "$p"
done | xargs -0 -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$logs" "$repeat" "$seed"
failed=0
for p in "${programs[@]}"; do
  name=$(basename "$p")
  if [ -e "$logs/$name.failed" ]; then
    failed=$((failed + 1))
    echo "---- $name"
    grep -E "Randomizing|\[  FAILED  \]|Failure|error:|Sanitizer|Segmentation" "$logs/$name.log" | head -50 || tail -30 "$logs/$name.log"
  fi
done
passed=$((${#programs[@]} - failed))
echo "shuffled: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
