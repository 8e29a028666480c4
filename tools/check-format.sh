#!/usr/bin/env bash
# Checks that the C++ sources stay as .clang-format writes them: every
# source must come out of clang-format unchanged.
#
#   check-format.sh          check the tree
#   check-format.sh --list   print the sources clang-format would change
#
# Without clang-format (tools/install-deps.sh installs it) the check says so
# and passes.
set -euo pipefail
cd "$(dirname "$0")/.."

format=""
for f in clang-format-14 clang-format; do
  if command -v "$f" >/dev/null; then
    format="$f"
    break
  fi
done
if [ -z "$format" ]; then
  echo "check-format: clang-format is not installed, format check skipped (tools/install-deps.sh installs it)"
  exit 0
fi

sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- '*.cpp' '*.h'
  else
    find core platform framework ui media app tests bench tools -name '*.cpp' -o -name '*.h' | sort
  fi
}

# The files named on stdin (NUL-separated) that clang-format would change,
# one per line, sorted.
unformatted() {
  # One run per batch of files, several batches at once. A violation is
  # reported as "FILE:LINE:COLUMN: error: ..."; each batch keeps those lines
  # only and writes them a line at a time, so that batches do not interleave.
  xargs -0 -r -n 64 -P 4 sh -c '"$0" --dry-run --Werror "$@" 2>&1 >/dev/null |
    sed -n -u "s/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: code should be clang-formatted.*/\1/p"' "$format" |
    sort -u
}

if [ "${1:-}" = "--list" ]; then
  sources | tr '\n' '\0' | unformatted
  exit 0
fi

status=0
checked=$(sources)
bad=$(echo "$checked" | tr '\n' '\0' | unformatted)
if [ -n "$bad" ]; then
  echo "check-format: these files are not formatted as .clang-format says (run: $format -i FILE):"
  echo "$bad" | sed 's/^/  /'
  status=1
fi
echo "check-format: $(echo "$checked" | grep -c .) files checked"
exit $status
