#!/usr/bin/env bash
# The converter's menu bar and toolbar on a private Xvfb: a click on a toolbar
# button, Alt+T for the "Task" menu and Escape to close it, and Alt+F4 taken by
# a window manager, each checked by the program's log lines. Skips only
# without Xvfb.
set -uo pipefail
app="$1"
form="$2"
wm="$3"  # the other smoke program, which sends the close request of a window manager

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool
smoke_begin
# the order of what was told, without where the menus and their items are
since() { tail -n +"$(($1 + 1))" "$log" | grep -v -e '^menu ' -e '^at ' | tr '\n' '|'; }

unset QV_DISPLAY_DRIVER
"$app" run "$form" "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready [0-9 ]*' || fail "the form did not come up"
read -r _ bx by < <(grep '^ready' "$log")
xid=$(smoke_window '^Quenvar Video Converter$')
[ -n "$xid" ] || fail "no X window named Quenvar Video Converter"

# the toolbar's first button, clicked once: it runs once, which the lines
# told before the answer to the next input show
n=$(lines)
xdotool mousemove --sync "$bx" "$by" click 1
wait_for 'click Convert Video' || fail "clicking the toolbar button did not run it"
clicked=$n

# Alt+T opens "Task", Escape closes it, and nothing runs
n=$(lines)
xdotool key alt+t
wait_for 'popup Task' || fail "Alt+T did not open the Task menu"
[ "$(since "$clicked")" = "click Convert Video|popup Task|" ] || fail "the click and Alt+T told $(since "$clicked")"
n=$(lines)
xdotool key Escape
wait_for 'closeup Task' || fail "Escape did not close the Task menu"
escaped=$n
n=$(lines)
xdotool click 1
wait_for 'click Convert Video' || fail "clicking the toolbar button after the menu did not run it"
[ "$(since "$escaped")" = "closeup Task|click Convert Video|" ] || fail "Escape and the click told $(since "$escaped")"

# Alt+F4 that a window manager took (one slow to close anything) is no Alt
# pressed alone: no menu is selected by its release, so Down opens nothing
# and Alt+T then opens "Task"
"$wm" takechord >"$work/chord" &
chord=$!
smoke_until grep -q taking "$work/chord" || fail "the chord could not be taken"
n=$(lines)
xdotool key alt+F4 Down alt+t
wait_for 'popup Task' || fail "Alt+T after a taken Alt+F4 did not open the Task menu"
[ "$(since "$n")" = "popup Task|" ] || fail "the release of a taken Alt+F4 selected the menu bar: Down and Alt+T told $(since "$n")"
kill "$chord"
n=$(lines)
xdotool key Escape
wait_for 'closeup Task' || fail "Escape did not close the Task menu"

# the close request of a window manager ends the program
smoke_close_form "$wm" "$xid"
echo "X11 bars smoke run passed"
