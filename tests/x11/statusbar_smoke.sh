#!/usr/bin/env bash
# The status bar's keyboard state panel on a private Xvfb: Caps Lock pressed
# with xdotool shows CAPS active at the panel's next poll, as xset reports
# the lock, and pressed again inactive. Skips only without Xvfb.
set -uo pipefail
app="$1"
wm="$2"  # the other smoke program, which sends the close request of a window manager

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xset
smoke_begin

caps_lock() { xset q | grep -o 'Caps Lock: *[a-z]*' | awk '{print $3}'; }

unset QV_DISPLAY_DRIVER
"$app" run "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready' || fail "the form did not come up"
wait_for 'caps inactive' || fail "CAPS was not drawn inactive at first"
[ "$(caps_lock)" = off ] || fail "the server started with Caps Lock on"
xid=$(smoke_window '^Quenvar Status Bar$')
[ -n "$xid" ] || fail "no X window named Quenvar Status Bar"

n=$(lines)
xdotool key Caps_Lock
[ "$(caps_lock)" = on ] || fail "xset does not report Caps Lock on"
# the panel reads the lock at its poll (every 100 ms) and paints
wait_for 'caps active' || fail "CAPS did not turn active"

n=$(lines)
xdotool key Caps_Lock
[ "$(caps_lock)" = off ] || fail "xset does not report Caps Lock off"
wait_for 'caps inactive' || fail "CAPS did not turn inactive"

"$wm" close "$xid"
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "the program ended with $status"
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
echo "X11 status bar smoke run passed"
