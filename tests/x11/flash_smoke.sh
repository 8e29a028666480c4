#!/usr/bin/env bash
# A window the program shows and hides at once, before the window manager
# has taken the request to show it, stays hidden under openbox: the main
# window shown after it comes up, and the hidden one is not on the screen.
# The hidden window stays hidden through a manager's marks on it too.
# Skips without Xvfb or openbox.
set -uo pipefail
app="$1"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xprop
smoke_need_wm openbox
smoke_begin
smoke_start_wm openbox

"$app" flash "$log" 2>"$work/stderr" &
pid=$!
[ -n "$(smoke_window '^QV Smoke$')" ] || fail "the main window did not come up"
# the manager took the hidden window's request before the main window's
hidden() {
  local ids
  ids=$(smoke_search --onlyvisible --name '^QV Flash$') && [ -z "$ids" ]
}
smoke_until hidden || fail "the window hidden at once shows under openbox"
# A manager marks a window it lets go of hidden and drops the mark later
# (icewm): the program leaves a hidden window's states alone. The program
# answers nothing to wait for, so each mark stays a second.
flash=$(smoke_search --name '^QV Flash$' | head -1)
[ -n "$flash" ] || fail "the hidden window is gone"
xprop -id "$flash" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
sleep 1
xprop -id "$flash" -remove _NET_WM_STATE
sleep 1
shown() { ! hidden; }
! smoke_patience=3 smoke_until shown || fail "the hidden window showed after a manager's marks"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "X11 flash smoke run (openbox) passed"
