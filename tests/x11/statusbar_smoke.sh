#!/usr/bin/env bash
# The status bar's keyboard state panel on a private Xvfb: Caps Lock pressed
# with xdotool shows CAPS active within a poll or two, as xset reports the
# lock, and pressed again inactive. Skips only without xvfb-run.
set -uo pipefail
app="$1"
wm="$2"  # the other smoke program, which sends the close request of a window manager

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool xset
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin

caps_lock() { xset q | grep -o 'Caps Lock: *[a-z]*' | awk '{print $3}'; }
# Waits up to AMOUNT tenths of a second for a line logged after the first $n.
wait_briefly() {
  for _ in $(seq 1 "$2"); do
    tail -n +"$((n + 1))" "$log" 2>/dev/null | grep -qx -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

unset QV_DISPLAY_DRIVER
"$app" run "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready' || fail "the form did not come up"
wait_for 'caps inactive' || fail "CAPS was not drawn inactive at first"
[ "$(caps_lock)" = off ] || fail "the server started with Caps Lock on"
xid=$(timeout 5 xdotool search --sync --name '^Quenvar Status Bar$' | head -1)
[ -n "$xid" ] || fail "no X window named Quenvar Status Bar"

n=$(lines)
xdotool key Caps_Lock
[ "$(caps_lock)" = on ] || fail "xset does not report Caps Lock on"
# one poll is 100 ms; the paint follows at once
wait_briefly 'caps active' 5 || fail "CAPS did not turn active within a poll"

n=$(lines)
xdotool key Caps_Lock
[ "$(caps_lock)" = off ] || fail "xset does not report Caps Lock off"
wait_briefly 'caps inactive' 5 || fail "CAPS did not turn inactive within a poll"

"$wm" close "$xid"
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "the program ended with $status"
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
echo "X11 status bar smoke run passed"
