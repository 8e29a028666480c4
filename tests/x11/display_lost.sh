#!/usr/bin/env bash
# The X server ends under a running program (a session closing, a crashed
# server): the program says so in one line on standard error and ends at
# once with status 1, without touching its windows again. Skips without Xvfb.
set -uo pipefail
app="$1"
form="$2"
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (Debian package xvfb)"
  exit 77
fi
work=$(mktemp -d)
server=""
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
# The server picks a free display and writes its number on descriptor 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
unset QV_DISPLAY_DRIVER
DISPLAY=":$(cat "$work/display")" "$app" run "$form" "$work/log" 2>"$work/stderr" &
pid=$!
for _ in $(seq 1 200); do
  grep -q '^ready ' "$work/log" 2>/dev/null && break
  sleep 0.05
done
grep -q '^ready ' "$work/log" 2>/dev/null || { echo "FAIL: the form did not come up"; cat "$work/stderr"; exit 1; }
kill "$server"
wait "$server" 2>/dev/null
server=""
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program still runs 5 s after its display went"
  exit 1
fi
wait "$pid"
status=$?
pid=""
[ "$status" = 1 ] || { echo "FAIL: status $status, not 1"; cat "$work/stderr"; exit 1; }
lost=$(grep -c 'the X display .* was lost; ending' "$work/stderr")
[ "$lost" = 1 ] || { echo "FAIL: the loss was told $lost times"; cat "$work/stderr"; exit 1; }
[ "$(wc -l <"$work/stderr")" = 1 ] || { echo "FAIL: more than the one line on standard error:"; cat "$work/stderr"; exit 1; }
! grep -q '^exception' "$work/log" || { echo "FAIL: errors reached the application:"; cat "$work/log"; exit 1; }
echo "PASS: one line on standard error, status 1"
