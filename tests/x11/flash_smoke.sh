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
main=$(smoke_window '^QV Smoke$')
[ -n "$main" ] || fail "the main window did not come up"
next_line '^ready$' || fail "the program did not come up"
# the manager took the hidden window's request before the main window's
hidden() {
  local ids
  ids=$(smoke_search --onlyvisible --name '^QV Flash$') && [ -z "$ids" ]
}
smoke_until hidden || fail "the window hidden at once shows under openbox"
# A manager marks a window it lets go of hidden and drops the mark later
# (icewm): the program leaves a hidden window's states alone. Each mark
# stays until the program has answered a wheel notch over its main window
# sent after it: by then it has read the mark, and done what it does on it.
flash=$(smoke_search --name '^QV Flash$' | head -1)
[ -n "$flash" ] || fail "the hidden window is gone"
read -r mx my < <(smoke_origin "$main")
answered() {
  smoke_mouse_to $((mx + 150)) $((my + 40))
  xdotool click 4
  next_line '^sign$' || fail "a wheel notch after $1 was not answered"
}
from=$n
xprop -id "$flash" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
answered "the mark"
xprop -id "$flash" -remove _NET_WM_STATE
answered "the mark's removal"
followed=$(tail -n +"$((from + 1))" "$log" | grep '^flash ' | tr '\n' ' ')
[ -z "$followed" ] || fail "the hidden window followed a manager's marks: $followed"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "X11 flash smoke run (openbox) passed"
