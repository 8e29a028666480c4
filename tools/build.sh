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
# Nor does a folder keep another compiler than CXX names (build-asan was
# once built with GCC).
if [ -n "${CXX:-}" ] && [ -f "$dir/CMakeCache.txt" ]; then
  want=$(command -v "$CXX" || echo "$CXX")
  if ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$want" "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
fi
# The compiler cache reuses compiles that read a precompiled header (made in
# the same build, moments before) only when told that this is safe.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
cmake -S . -B "$dir" -G Ninja -DQV_WERROR="${QV_WERROR:-OFF}" -DQV_LINE_TABLES="${QV_LINE_TABLES:-OFF}" "$@" >/dev/null
targets=()
for t in ${QV_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" --parallel "${QV_JOBS:-$(nproc)}" "${targets[@]}"
