#!/usr/bin/env bash
# A window the program shows and hides at once, before the window manager
# has taken the request to show it, stays hidden under openbox: the main
# window shown after it comes up, and the hidden one is not on the screen.
# Skips without Xvfb or openbox.
set -uo pipefail
app="$1"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool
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
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "X11 flash smoke run (openbox) passed"
