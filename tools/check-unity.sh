#!/usr/bin/env bash
# Checks the unity build against the plain one: builds the same tree both
# ways (build-unity with QV_UNITY=ON, build-plain with QV_UNITY=OFF), runs
# every test of each and fails unless both pass and ctest finds the same
# number of tests in each (each test its own, not in shares). Not part of CI (it builds the tree twice): run it
# after a change to how the libraries are batched. QV_JOBS and the compiler
# cache apply as for tools/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
count() {
  # ctest -N ends with "Total Tests: N"
  ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'
}
declare -A found
for mode in unity plain; do
  dir="build-$mode"
  on=ON
  [ "$mode" = plain ] && on=OFF
  bash tools/build.sh "$dir" -DQV_UNITY="$on" -DQV_BUILD_TESTS=ON -DQV_BUILD_FUZZ=OFF -DQV_SANITIZE=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TEST_SHARE=1
  jobs="${QV_JOBS:-$(nproc)}"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600 -LE x11
  ctest --test-dir "$dir" --output-on-failure --no-tests=error --timeout 600 -L x11
  found[$mode]=$(count "$dir")
  echo "$mode build: ${found[$mode]} tests, all passed"
done
if [ "${found[unity]}" != "${found[plain]}" ]; then
  echo "the unity build has ${found[unity]} tests, the plain one ${found[plain]}"
  exit 1
fi
echo "unity and plain builds: the same ${found[unity]} tests, all passed"
