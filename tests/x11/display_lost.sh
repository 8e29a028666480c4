#!/usr/bin/env bash
# The X server ends under a running program (a session closing, a crashed
# server): the program says so in one line on standard error and ends at
# once with status 1, without touching its windows again. Skips without Xvfb.
set -uo pipefail
app="$1"
form="$2"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need
smoke_begin
unset QV_DISPLAY_DRIVER
"$app" run "$form" "$log" 2>"$work/stderr" &
pid=$!
smoke_until grep -q '^ready ' "$log" 2>/dev/null || fail "the form did not come up"
kill "$server"
wait "$server" 2>/dev/null
server=""
smoke_until smoke_ended || fail "the program still runs after its display went"
wait "$pid"
status=$?
pid=""
[ "$status" = 1 ] || { echo "FAIL: status $status, not 1"; cat "$work/stderr"; exit 1; }
lost=$(grep -c 'the X display .* was lost; ending' "$work/stderr")
[ "$lost" = 1 ] || { echo "FAIL: the loss was told $lost times"; cat "$work/stderr"; exit 1; }
[ "$(wc -l <"$work/stderr")" = 1 ] || { echo "FAIL: more than the one line on standard error:"; cat "$work/stderr"; exit 1; }
! grep -q '^exception' "$log" || { echo "FAIL: errors reached the application:"; cat "$log"; exit 1; }
echo "PASS: one line on standard error, status 1"
