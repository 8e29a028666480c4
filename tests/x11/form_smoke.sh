#!/usr/bin/env bash
# The job-list form of the framework on a private Xvfb: selects rows with the
# mouse and the arrow keys, types into the edit, moves the track bar from the
# keyboard, picks a command from the list's popup menu, presses the button
# and closes the window as a window manager would. Skips only without Xvfb.
set -uo pipefail
app="$1"
form="$2"
wm="$3"  # the other smoke program, which sends the close request of a window manager

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo
smoke_begin

unset QV_DISPLAY_DRIVER
"$app" run "$form" "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready [0-9 ]*' || fail "the form did not come up"
read -r _ r0x r0y ex ey tx ty bx by < <(grep '^ready' "$log")
xid=$(smoke_window '^Jobs$')
[ -n "$xid" ] || fail "no X window named Jobs"

# a row clicked, then the next one by the arrow key
n=$(lines)
xdotool mousemove --sync "$r0x" "$r0y" click 1
wait_for 'click 1' || fail "clicking the first row did not select it"
[ "$(since "$n")" = "select 1|click 1|" ] || fail "the click told $(since "$n")"
n=$(lines)
xdotool key Down
wait_for 'select 2' || fail "Down did not select the second row"
[ "$(since "$n")" = "unselect 1|select 2|" ] || fail "Down told $(since "$n")"

# typing into the edit
n=$(lines)
xdotool mousemove --sync "$ex" "$ey" click 1
wait_for 'enter Edit1' || fail "clicking the edit did not focus it"
xdotool type --delay 30 'Job 7'
wait_for 'edit Job 7' || fail "the typed text did not reach the edit"
[ "$(since "$n")" = "enter Edit1|edit J|edit Jo|edit Job|edit Job |edit Job 7|" ] || fail "typing told $(since "$n")"

# the track bar from the keyboard: a press on the thumb gives it the focus without moving it
n=$(lines)
xdotool mousemove --sync "$tx" "$ty" click 1
wait_for 'enter TrackBar1' || fail "clicking the thumb did not focus the track bar"
xdotool key Right
wait_for 'track 41' || fail "Right did not move the track bar by one"
xdotool key Next
wait_for 'track 51' || fail "Page Down did not move the track bar by a page"
[ "$(since "$n")" = "enter TrackBar1|track 41|track 51|" ] || fail "the track bar told $(since "$n")"

# the popup menu of the list: a right click selects the row under it, a click picks the command
n=$(lines)
xdotool mousemove --sync "$r0x" "$r0y" click 3
popup=""
shown_popup() {
  popup=$(smoke_search --class quenvar | grep -vx "$xid" | while read -r w; do
    xwininfo -id "$w" 2>/dev/null | grep -q IsViewable &&
      xwininfo -all -id "$w" | grep -q 'Override Redirect State: yes' && echo "$w"; done | head -1)
  [ -n "$popup" ]
}
smoke_until shown_popup || fail "the right click opened no popup menu"
read -r px py pw ph < <(xwininfo -id "$popup" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
# the second of its two commands
xdotool mousemove --sync $((px + pw / 2)) $((py + ph * 3 / 4)) click 1
wait_for 'popup 12' || fail "picking the second command did not run it"
[ "$(since "$n")" = "unselect 2|select 1|popup 12|" ] || fail "the right click and the menu told $(since "$n")"

# the button removes the selected row
n=$(lines)
xdotool mousemove --sync "$bx" "$by" click 1
wait_for 'delete 1' || fail "the button did not remove the selected row"
[ "$(since "$n")" = "button|delete 1|" ] || fail "the button told $(since "$n")"

# the close request of a window manager ends the program
smoke_close_form "$wm" "$xid"
echo "X11 form smoke run passed"
