#!/usr/bin/env bash
# The converter's menu bar and toolbar on a private Xvfb: a click on a toolbar
# button, Alt+T for the "Task" menu and Escape to close it, each checked by the
# program's log lines. Skips only without xvfb-run.
set -uo pipefail
app="$1"
form="$2"
wm="$3"  # the other smoke program, which sends the close request of a window manager

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin
# the order of what was told, without where the menus and their items are
since() { tail -n +"$(($1 + 1))" "$log" | grep -v -e '^menu ' -e '^at ' | tr '\n' '|'; }

unset QV_DISPLAY_DRIVER
"$app" run "$form" "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready [0-9 ]*' || fail "the form did not come up"
read -r _ bx by < <(grep '^ready' "$log")
xid=$(timeout 5 xdotool search --sync --name '^Quenvar Video Converter$' | head -1)
[ -n "$xid" ] || fail "no X window named Quenvar Video Converter"

# the toolbar's first button, clicked once
n=$(lines)
xdotool mousemove --sync "$bx" "$by" click 1
wait_for 'click Convert Video' || fail "clicking the toolbar button did not run it"
sleep 0.3
[ "$(since "$n")" = "click Convert Video|" ] || fail "the click told $(since "$n")"

# Alt+T opens "Task", Escape closes it, and nothing runs
n=$(lines)
xdotool key alt+t
wait_for 'popup Task' || fail "Alt+T did not open the Task menu"
[ "$(since "$n")" = "popup Task|" ] || fail "Alt+T told $(since "$n")"
n=$(lines)
xdotool key Escape
wait_for 'closeup Task' || fail "Escape did not close the Task menu"
sleep 0.3
[ "$(since "$n")" = "closeup Task|" ] || fail "Escape told $(since "$n")"

# the close request of a window manager ends the program
n=$(lines)
"$wm" close "$xid"
wait_for 'close' || fail "the close request did not reach the form"
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "the program ended with $status"
wait_for 'done' || fail "the application did not end its loop"
! grep -q 'exception' "$log" || fail "an exception reached the application"
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
echo "X11 bars smoke run passed"
