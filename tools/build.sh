#!/usr/bin/env bash
# Configures and builds into the given folder (default: build), passing any
# further arguments to CMake. QV_TARGETS (space-separated) builds only those
# targets; QV_WERROR=ON turns warnings into errors; QV_LINE_TABLES=ON keeps
# only line tables as debug information; QV_JOBS caps the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout, so that clones and worktrees share cache hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
dir="${1:-build}"
shift || true
# A folder configured for another generator (a hand-run `cmake -B build`)
# would refuse Ninja: start that one afresh.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
cmake -S . -B "$dir" -G Ninja -DQV_WERROR="${QV_WERROR:-OFF}" -DQV_LINE_TABLES="${QV_LINE_TABLES:-OFF}" "$@" >/dev/null
targets=()
for t in ${QV_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" --parallel "${QV_JOBS:-$(nproc)}" "${targets[@]}"
