#!/usr/bin/env bash
# The first open dialog of an X session, on a private Xvfb under a window
# manager: opened from the convert dialog, it starts in the home folder
# (its list as that of a dialog taken there by name), and one click on its
# Cancel button, as soon as it shows, closes it. Set-ups: "fluxbox-login"
# (fluxbox as it comes, its log-in message box closed by Return before the
# program starts) and openbox. Skips only without Xvfb or the window
# manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2" # prints where the controls are, relative to their window
wm="$3"     # the other smoke program, which sends the close request of a window manager
mode="$4"   # fluxbox-login or openbox
shot="$5"   # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import identify convert
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"
smoke_layout "$layout"
# files of its own, so that the home folder's list is unlike its parent's
touch "$HOME/home-a.avi" "$HOME/home-b.mp4"

# The open dialog's client area is 440 x 300 with its list at 10,36 (420 x
# 164) and Cancel's middle at 390,250; the program draws the frame around
# it, as wide at the sides and the bottom.
open_place() {
  local X Y W H side
  read -r X Y W H < <(smoke_geometry "$open")
  side=$(((W - 440) / 2))
  client_x=$((X + side))
  client_y=$((Y + H - side - 300))
}
open_list() {
  open_place
  import -window root -crop "$(list_crop)" rgb:- 2>/dev/null | md5sum
}
# Drawn: the list is no longer what lay there before the dialog came (the
# screen taken then), shows more colours than a ground and a frame, and
# stays so.
list_crop() { echo "420x164+$((client_x + 10))+$((client_y + 36))"; }
open_list_drawn() {
  local now colours
  open_place
  now=$(open_list)
  [ "$now" != "$(convert "$work/before.png" -crop "$(list_crop)" rgb:- 2>/dev/null | md5sum)" ] || return 1
  colours=$(import -window root -crop "$(list_crop)" miff:- 2>/dev/null | identify -format %k - 2>/dev/null)
  [ "${colours:-0}" -gt 2 ] && sleep 0.2 && [ "$(open_list)" = "$now" ]
}
open_dialog() {
  import -window root "$work/before.png" 2>/dev/null
  smoke_click "$dialog" ButtonAddFiles
  open=$(smoke_window '^Open$')
  [ -n "$open" ] || smoke_fail_shot "($mode) Add Files To Convert did not open the open dialog"
  smoke_wait_top "$open" || smoke_fail_shot "($mode) the open dialog is not on top with the focus"
  smoke_until open_list_drawn || smoke_fail_shot "($mode) the open dialog's list was not drawn"
}

smoke_start_program
smoke_keys F10 Right Down Return # Task > Convert Video
dialog=$(smoke_window '^Add Video File To Convert$')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"
smoke_wait_top "$dialog" || smoke_fail_shot "($mode) the convert dialog is not on top with the focus"

open_dialog
first=$open
list1=$(open_list)
open_place
xdotool mousemove --sync $((client_x + 390)) $((client_y + 250)) click 1
smoke_until smoke_gone "$first" || smoke_fail_shot "($mode) one click on Cancel did not close the first open dialog"
echo "ROW first open dialog, $mode: closed by one click on Cancel"

# the home folder by name, in a second dialog: its list is the first's
open_dialog
[ "$open" != "$first" ] || fail "($mode) the first open dialog came back"
xdotool type --delay 10 "$HOME"
xdotool key Return
list_is_home() { [ "$(open_list)" = "$list1" ]; }
smoke_until list_is_home || smoke_fail_shot "($mode) the first open dialog did not start in the home folder"
echo "ROW first open dialog, $mode: started in the home folder"
import -window root "$shot" 2>/dev/null
xdotool key Escape
smoke_until smoke_gone "$open" || smoke_fail_shot "($mode) Escape did not close the second open dialog"
smoke_click "$dialog" ButtonCancel
smoke_until smoke_gone "$dialog" || fail "($mode) Cancel did not close the convert dialog"
smoke_close_program
echo "X11 open dialog smoke run ($mode) passed"
