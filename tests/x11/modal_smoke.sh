#!/usr/bin/env bash
# A modal window holds the converter, on a private Xvfb with no window manager
# ("bare"), with openbox or with icewm. Two rows:
#  - the open dialog over the stay-on-top convert dialog: a click at the
#    convert dialog's profile combo opens no list, and a wheel turn over it
#    and a click on its "Cancel" change nothing and leave the open dialog on
#    top with the focus; the file picked then is listed;
#  - About over the main window: "Task" on the menu bar and where "Convert
#    Video" would be open nothing, About stays on top with the focus; once it
#    is closed, Task > Convert Video works.
# Skips only without xvfb-run or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2"  # prints where the controls are, relative to their window
wm="$3"      # the other smoke program, which sends the close request of a window manager
mode="$4"    # bare, openbox or icewm
shot="$5"    # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool xwininfo xprop import ffmpeg
  smoke_need_wm "$mode"
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin
smoke_start_wm "$mode"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
clip="$work/clip.avi"
ffmpeg -v error -f lavfi -i color=c=0x00ff00:size=160x120:rate=10 -t 1 -c:v mpeg4 "$clip" || fail "no clip could be made"

QV_DISPLAY_DRIVER=headless "$layout" >"$work/layout" 2>>"$work/stderr" || fail "the forms did not load headless"
place() { awk -v k="$1" '$1 == k { print $2, $3 }' "$work/layout"; }
# a click (or wheel turn: button 4/5) at a control's place in its window, moved by DY when given
click() {
  local xid="$1" dx dy ox oy
  read -r dx dy < <(place "$2")
  [ -n "$dx" ] || fail "the layout has no $2"
  read -r ox oy < <(smoke_origin "$xid")
  local X Y SCREEN WINDOW x=$((ox + dx)) y=$((oy + dy + ${4:-0}))
  eval "$(xdotool getmouselocation --shell)"
  # a move that never reports its arrival fails the run rather than hang it
  if [ "$X $Y" != "$x $y" ]; then
    timeout 30 xdotool mousemove --sync "$x" "$y" || smoke_fail_shot "($mode) the pointer did not get to $2"
  fi
  xdotool click "${3:-1}"
}
# Deadlines are generous: with the sanitizers on a loaded machine the program
# takes more than ten seconds to start or to open the convert dialog.
window() { timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# The program's framed windows from the top down: the window manager's
# stacking list under one, else the server's order of the root's children.
stacking() {
  if [ "$mode" != bare ]; then
    xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk '{ for (i = NF; i > 4; --i) print $i }'
  else
    xwininfo -root -children | awk '/^     0x/ { print $1 }'
  fi | while read -r id; do
    info=$(xwininfo -id "$id" 2>/dev/null)
    grep -q IsViewable <<<"$info" && grep -q 'Override Redirect State: no' <<<"$info" && printf '%d\n' "$id"
  done
}
on_top_with_focus() {
  [ "$(stacking | head -1)" = "$1" ] && [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]
}
wait_top() {
  for _ in $(seq 1 300); do on_top_with_focus "$1" && return 0; sleep 0.1; done
  return 1
}
# the popups (lists, menus) that show; the window manager's own are there
# before and after alike
popups() {
  xwininfo -root -children | awk '/^     0x/ { print $1 }' | while read -r id; do
    info=$(xwininfo -id "$id" 2>/dev/null)
    grep -q IsViewable <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" && echo "$id"
  done
}
# a digest of the pixels of a part of a window ("ComboBox" or "ListBox")
picture() {
  local ox oy x y w h
  read -r ox oy < <(smoke_origin "$1")
  read -r x y w h < <(awk -v k="$2" '$1 == k { print $2, $3, $4, $5 }' "$work/layout")
  [ -n "$h" ] || fail "the layout has no $2"
  import -window root -crop "${w}x${h}+$((ox + x))+$((oy + y))" rgb:- 2>/dev/null | md5sum
}
# the mouse where it rests between the rows, on no control
rest() { smoke_mouse_to 1000 740; }

unset QV_DISPLAY_DRIVER
export SDL_AUDIODRIVER=dummy
"$app" >"$log" 2>"$work/stderr" &
pid=$!
main=$(window 'Quenvar Video Converter')
[ -n "$main" ] || fail "the main window did not come up"
# the keys go where the focus is: to the main window only once it has it
smoke_wait_focus "$main" || xdotool windowfocus --sync "$main" 2>/dev/null
smoke_wait_focus "$main" || fail "($mode) the main window did not get the focus"
convert_video() {
  xdotool key F10
  sleep 0.2
  xdotool key Right
  sleep 0.2
  xdotool key Down
  sleep 0.2
  xdotool key Return
}
convert_video
dialog=$(window 'Add Video File To Convert')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"
wait_top "$dialog" || fail "($mode) the convert dialog is not on top with the focus"

# ---- the open dialog over the convert dialog
rest
sleep 0.3
combo0=$(picture "$dialog" ComboBox)
list0=$(picture "$dialog" ListBox)
click "$dialog" ButtonAddFiles
open=$(window 'Open')
[ -n "$open" ] || fail "Add Files To Convert did not open the open dialog"
wait_top "$open" || fail "($mode) the open dialog is not on top with the focus"
popups0=$(popups)
click "$dialog" ComboOutputFormat
sleep 0.3
[ "$(popups)" = "$popups0" ] || smoke_fail_shot "($mode) the profile list opened behind the open dialog"
click "$dialog" ComboOutputFormat 5
click "$dialog" ButtonCancel
sleep 0.3
viewable "$dialog" || smoke_fail_shot "($mode) Cancel behind the open dialog closed the convert dialog"
wait_top "$open" || smoke_fail_shot "($mode) the open dialog did not stay on top with the focus after the clicks behind it"
blocked1=yes top1=yes
xdotool type --delay 10 "$clip"
xdotool key Return
for _ in $(seq 1 300); do viewable "$open" || break; sleep 0.1; done
viewable "$open" && smoke_fail_shot "($mode) the typed name did not close the open dialog"
wait_top "$dialog" || smoke_fail_shot "($mode) the convert dialog did not get the focus back"
rest
sleep 0.3
[ "$(picture "$dialog" ComboBox)" = "$combo0" ] || smoke_fail_shot "($mode) the profile changed behind the open dialog"
picked=no
for _ in $(seq 1 300); do [ "$(picture "$dialog" ListBox)" != "$list0" ] && { picked=yes; break; }; sleep 0.1; done
[ "$picked" = yes ] || smoke_fail_shot "($mode) the picked file is not listed"
echo "ROW open-dialog from stay-on-top convert dialog, $mode: others blocked $blocked1, on top $top1, pick kept $picked"
click "$dialog" ButtonCancel
for _ in $(seq 1 300); do viewable "$dialog" || break; sleep 0.1; done
viewable "$dialog" && fail "($mode) Cancel did not close the convert dialog"

# ---- About over the main window
wait_top "$main" || fail "($mode) the main window did not get the focus back"
xdotool key F10
sleep 0.2
xdotool key Left
sleep 0.2
xdotool key Down
sleep 0.2
xdotool key Up
sleep 0.2
xdotool key Return
about=$(window 'About')
[ -n "$about" ] || smoke_fail_shot "($mode) Help > About did not open About"
wait_top "$about" || smoke_fail_shot "($mode) About is not on top with the focus"
popups0=$(popups)
click "$main" MenuTask
sleep 0.3
click "$main" MenuTask 1 25  # where "Convert Video" would be
sleep 0.5
for id in $(xdotool search --onlyvisible --name '^Add Video File To Convert$' 2>/dev/null); do
  smoke_fail_shot "($mode) Task > Convert Video opened behind About"
done
[ "$(popups)" = "$popups0" ] || smoke_fail_shot "($mode) the Task menu opened behind About"
wait_top "$about" || smoke_fail_shot "($mode) About did not stay on top with the focus"
echo "ROW About form from main window, $mode: others blocked yes, on top yes"
xdotool key Return  # its OK
for _ in $(seq 1 300); do viewable "$about" || break; sleep 0.1; done
viewable "$about" && smoke_fail_shot "($mode) Return did not close About"
wait_top "$main" || smoke_fail_shot "($mode) the main window did not get the focus back after About"
convert_video
dialog=$(window 'Add Video File To Convert')
[ -n "$dialog" ] || smoke_fail_shot "($mode) Task > Convert Video did not work after About"
import -window root "$shot" 2>/dev/null

"$wm" close "$main"
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "($mode) the program did not end on the close request"
pid=""
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
echo "X11 modal smoke run ($mode) passed"
