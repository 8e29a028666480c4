#!/usr/bin/env bash
# The keyboard after a modal window closes, on a private Xvfb under a window
# manager: the open dialog, opened from the convert dialog, closed by a typed
# name and Return; the X focus is then on the convert dialog, never on the
# hidden open dialog, whatever the manager's own choice; and a profile
# picked by keys from the convert dialog's list, opened by its arrow at once
# as the open dialog goes, is the one shown. Set-ups: "fluxbox-login"
# (fluxbox as it comes, its log-in message box closed by Return before the
# program starts), openbox, icewm. Skips only without Xvfb or the window
# manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2" # prints where the controls are, relative to their window
wm="$3"     # the other smoke program, which sends the close request of a window manager
mode="$4"   # fluxbox-login, openbox or icewm
shot="$5"   # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import ffmpeg
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"

clip="$work/clip20.avi"
ffmpeg -v error -f lavfi -i color=c=0x00ff00:size=160x120:rate=10 -t 1 -c:v mpeg4 "$clip" || fail "no clip could be made"
smoke_layout "$layout"
picture_is_not() { [ "$(smoke_picture "$dialog" "$1")" != "$2" ]; }

smoke_start_program
smoke_keys F10 Right Down Return # Task > Convert Video
dialog=$(smoke_window '^Add Video File To Convert$')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"
smoke_wait_top "$dialog" || smoke_fail_shot "($mode) the convert dialog is not on top with the focus"
smoke_mouse_to 1000 740
list0=$(smoke_picture "$dialog" ListBox)
combo0=$(smoke_picture "$dialog" ComboBox)

smoke_click "$dialog" ButtonAddFiles
open=$(smoke_window '^Open$')
[ -n "$open" ] || smoke_fail_shot "($mode) Add Files To Convert did not open the open dialog"
smoke_wait_top "$open" || smoke_fail_shot "($mode) the open dialog is not on top with the focus"
# every window the keyboard goes to from now on
"$wm" watchfocus >"$work/focus.log" &
watcher=$!
smoke_until grep -q watching "$work/focus.log" || fail "the focus watcher did not start"
xdotool type --delay 10 "$clip"
xdotool key Return
smoke_until smoke_gone "$open" || smoke_fail_shot "($mode) the typed name did not close the open dialog"
# The pick a user makes next, at once as the dialog is gone: the profile
# list opened by its arrow, the 20th profile picked by keys. Where the keys
# go is asked just before, for the failure's words.
before=$(smoke_focus_name)
read -r cx cy cw ch < <(awk '$1 == "ComboBox" { print $2, $3, $4, $5 }' "$work/layout")
read -r ox oy < <(smoke_origin "$dialog")
timeout "$smoke_patience" xdotool mousemove --sync $((ox + cx + cw - 8)) $((oy + cy + ch / 2)) ||
  smoke_fail_shot "($mode) the pointer did not get to the profile list's arrow"
xdotool click 1
smoke_keys Home Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Return
smoke_until picture_is_not ComboBox "$combo0" ||
  smoke_fail_shot "($mode) the profile picked by keys did not reach the convert dialog (before the pick $before)"
smoke_until picture_is_not ListBox "$list0" || smoke_fail_shot "($mode) the picked file is not listed"
# The keys stay the convert dialog's: the focus is never the hidden open
# dialog's, whatever the window manager chose meanwhile.
smoke_until focused "$dialog" || smoke_fail_shot "($mode) the focus did not come back to the convert dialog: $(smoke_focus_name)"
for _ in $(seq 1 20); do
  focused "$dialog" || smoke_fail_shot "($mode) the focus left the convert dialog after the open dialog closed: $(smoke_focus_name)"
  sleep 0.1
done
# The keys went from the open dialog to the convert dialog at once: had the
# dialog been unmapped with them, the server would have put them on the
# root, the manager's frame or nowhere until someone gave them back, and
# keys typed meanwhile would have been lost.
kill "$watcher"
next=$(awk '$1 == "focus" { print $2; exit }' "$work/focus.log")
[ "$next" = "$dialog" ] ||
  smoke_fail_shot "($mode) the keys went from the open dialog to window ${next:-none} first, not to the convert dialog: $(tr '\n' ' ' <"$work/focus.log")"
echo "ROW open dialog closed, $mode: focus on the convert dialog, profile picked by keys"
import -window root "$shot" 2>/dev/null
smoke_click "$dialog" ButtonCancel
smoke_until smoke_gone "$dialog" || fail "($mode) Cancel did not close the convert dialog"
smoke_close_program
echo "X11 modal focus smoke run ($mode) passed"
