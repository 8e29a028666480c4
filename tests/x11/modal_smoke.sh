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
# Skips only without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2"  # prints where the controls are, relative to their window
wm="$3"      # the other smoke program, which sends the close request of a window manager
mode="$4"    # bare, openbox or icewm
shot="$5"    # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import ffmpeg
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"

smoke_green_clip
smoke_layout "$layout"
# the mouse where it rests between the rows, on no control
rest() { smoke_mouse_to 1000 740; }
# popups of the program's that were not there before (those of a window
# manager, its tips, come and go)
no_new_popup() {
  local w
  for w in $(smoke_popups); do
    grep -qx "$w" <<<"$popups0" && continue
    xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"quenvar"' && return 1
  done
  return 0
}

smoke_start_program
convert_video() { smoke_keys F10 Right Down Return; }
convert_video
dialog=$(smoke_window '^Add Video File To Convert$')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"
smoke_wait_top "$dialog" || fail "($mode) the convert dialog is not on top with the focus"

# ---- the open dialog over the convert dialog
rest
# the pictures the later ones are compared with, once the mouse's leaving
# has been drawn: the same twice in a row
steady_picture() {
  local was now
  now=$(smoke_picture "$dialog" "$1")
  for _ in $(seq 1 $((smoke_patience * 4))); do
    sleep 0.25
    was=$now
    now=$(smoke_picture "$dialog" "$1")
    [ "$now" = "$was" ] && break
  done
  echo "$now"
}
combo0=$(steady_picture ComboBox)
list0=$(steady_picture ListBox)
smoke_click "$dialog" ButtonAddFiles
open=$(smoke_window '^Open$')
[ -n "$open" ] || fail "Add Files To Convert did not open the open dialog"
smoke_wait_top "$open" || fail "($mode) the open dialog is not on top with the focus"
popups0=$(smoke_popups)
smoke_click "$dialog" ComboOutputFormat
smoke_click "$dialog" ComboOutputFormat 5
smoke_click "$dialog" ButtonCancel
smoke_wait_top "$open" || smoke_fail_shot "($mode) the open dialog did not stay on top with the focus after the clicks behind it"
# the keys typed after the clicks: once they closed the open dialog, the
# program has handled the clicks too, and what they did shows
xdotool type --delay 10 "$clip"
xdotool key Return
smoke_until smoke_gone "$open" || smoke_fail_shot "($mode) the typed name did not close the open dialog"
no_new_popup || smoke_fail_shot "($mode) the profile list opened behind the open dialog"
smoke_viewable "$dialog" || smoke_fail_shot "($mode) Cancel behind the open dialog closed the convert dialog"
blocked1=yes top1=yes
smoke_wait_top "$dialog" || smoke_fail_shot "($mode) the convert dialog did not get the focus back"
rest
same_profile() { [ "$(smoke_picture "$dialog" ComboBox)" = "$combo0" ]; }
smoke_until same_profile || smoke_fail_shot "($mode) the profile changed behind the open dialog"
picked=no
listed() { [ "$(smoke_picture "$dialog" ListBox)" != "$list0" ]; }
smoke_until listed && picked=yes
[ "$picked" = yes ] || smoke_fail_shot "($mode) the picked file is not listed"
echo "ROW open-dialog from stay-on-top convert dialog, $mode: others blocked $blocked1, on top $top1, pick kept $picked"
smoke_click "$dialog" ButtonCancel
smoke_until smoke_gone "$dialog" || fail "($mode) Cancel did not close the convert dialog"

# ---- About over the main window
smoke_wait_top "$main" || fail "($mode) the main window did not get the focus back"
smoke_keys F10 Left Down Up Return
about=$(smoke_window '^About$')
[ -n "$about" ] || smoke_fail_shot "($mode) Help > About did not open About"
smoke_wait_top "$about" || smoke_fail_shot "($mode) About is not on top with the focus"
popups0=$(smoke_popups)
smoke_click "$main" MenuTask
smoke_click "$main" MenuTask 1 25  # where "Convert Video" would be
smoke_wait_top "$about" || smoke_fail_shot "($mode) About did not stay on top with the focus"
# a menu opened behind About would hold the keys: the key after the clicks
# closes About only once the clicks were handled and nothing took them
xdotool key Return  # its OK
smoke_until smoke_gone "$about" || smoke_fail_shot "($mode) Return did not close About"
for id in $(smoke_search --onlyvisible --name '^Add Video File To Convert$'); do
  smoke_fail_shot "($mode) Task > Convert Video opened behind About"
done
no_new_popup || smoke_fail_shot "($mode) the Task menu opened behind About"
echo "ROW About form from main window, $mode: others blocked yes, on top yes"
smoke_wait_top "$main" || smoke_fail_shot "($mode) the main window did not get the focus back after About"
convert_video
dialog=$(smoke_window '^Add Video File To Convert$')
[ -n "$dialog" ] || smoke_fail_shot "($mode) Task > Convert Video did not work after About"
import -window root "$shot" 2>/dev/null

smoke_close_program
echo "X11 modal smoke run ($mode) passed"
