#!/usr/bin/env bash
# Keys, stacking and focus between the converter and a window manager, on a
# private Xvfb with no window manager ("bare"), openbox, icewm or fluxbox.
# Rows:
#  - Alt+F4 closes the convert dialog (the window manager takes the chord
#    under one); then a name typed into the open dialog arrives;
#  - the stay-on-top convert dialog, shown three times, stays above the main
#    window after a click on the main window;
#  - Escape on the open profile list closes the list only, keeping the
#    dialog and its file; a second Escape closes the dialog;
#  - after a message box, the convert dialog has the focus again even though
#    the user clicked the main window while the box was up; after the folder
#    chooser too, and a key then reaches it;
#  - during a batch, Alt+F4 on the main window gives the busy box, and Return
#    closes it, also when the window manager is slow to act on the chord.
# With "small" after the set-up, the server is 800 x 600 and only the split
# dialog's place is checked: its caption's top-left corner is on the screen.
# Skips only without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2" # prints where the controls are, relative to their window
wm="$3"     # the other smoke program, which sends the close request of a window manager
mode="$4"   # bare, openbox, icewm or fluxbox
shot="$5"   # the screenshot kept after the run
size="${6:-}"

source "$(dirname "$0")/smoke_lib.sh"
[ "$size" = small ] && smoke_server="-screen 0 800x600x24 -dpi 96 -nolisten tcp"
smoke_need xdotool xwininfo xprop import ffmpeg
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"

smoke_layout "$layout"
popups_are() { [ "$(smoke_popups)" = "$1" ]; }
popups_differ() { [ "$(smoke_popups)" != "$1" ]; }
picture_is_not() { [ "$(smoke_picture "$1" "$2")" != "$3" ]; }
# true when the window (its frame) is what shows at its own middle
shows_at_middle() {
  local info x y w h frame
  info=$(xwininfo -id "$1")
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+).*Absolute\ upper-left\ Y:\ +(-?[0-9]+).*Width:\ +([0-9]+).*Height:\ +([0-9]+) ]] ||
    return 1
  x=$((BASH_REMATCH[1] + BASH_REMATCH[3] / 2)) y=$((BASH_REMATCH[2] + BASH_REMATCH[4] / 2))
  frame=$(smoke_root_child "$1")
  read -r top _ < <(smoke_window_at "$x" "$y" "$frame")
  [ "$top" = "$frame" ]
}
# a click on the main window's status bar, which no dialog covers
click_main() {
  local info
  info=$(xwininfo -id "$main")
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+).*Absolute\ upper-left\ Y:\ +(-?[0-9]+).*Height:\ +([0-9]+) ]] ||
    fail "the main window has no place"
  xdotool mousemove --sync $((BASH_REMATCH[1] + 30)) $((BASH_REMATCH[2] + BASH_REMATCH[3] - 12)) click 1
}
table=()
row() {
  table+=("ROW $*")
  echo "ROW $*"
}

smoke_start_program

# ---- the split dialog on a small screen
if [ "$size" = small ]; then
  smoke_keys F10 Right Down Down Return
  split=$(smoke_window '^Split Video File$')
  [ -n "$split" ] || fail "Task > Split Video did not open the split dialog"
  # the window manager places it as it maps it
  on_screen() {
    read -r sx sy < <(smoke_origin "$(smoke_root_child "$split")")
    read -r cx cy < <(smoke_origin "$split")
    [ -n "$sy" ] && [ -n "$cy" ] && ((sx >= 0 && sy >= 0 && cx >= 0 && cy >= 0))
  }
  smoke_until on_screen
  import -window root "$shot" 2>/dev/null
  { [ "$sx" -ge 0 ] && [ "$sy" -ge 0 ]; } || fail "($mode) the split dialog's caption is above or left of the screen at $sx,$sy"
  { [ "$cx" -ge 0 ] && [ "$cy" -ge 0 ]; } || fail "($mode) the split dialog's caption is off the screen at $cx,$cy"
  row "split dialog at 800x600, $mode: caption at $cx,$cy"
  echo "X11 small-screen smoke run ($mode) passed"
  exit 0
fi

smoke_green_clip
# the toolbar's Convert Video; DIALOG is the convert dialog it shows
convert_video() {
  smoke_click "$main" ToolConvert
  dialog=$(smoke_window '^Add Video File To Convert$')
  [ -n "$dialog" ] || smoke_fail_shot "($mode) Convert Video did not show the convert dialog"
  smoke_until focused "$dialog" || smoke_fail_shot "($mode) the convert dialog did not get the focus"
}
# the clip through the open dialog, typed as its name; the file list changes
add_clip() {
  local list0 open
  list0=$(smoke_picture "$dialog" ListBox)
  smoke_click "$dialog" ButtonAddFiles
  open=$(smoke_window '^Open$')
  [ -n "$open" ] || smoke_fail_shot "($mode) Add Files To Convert did not open the open dialog"
  smoke_until focused "$open" || smoke_fail_shot "($mode) the open dialog did not get the focus"
  xdotool type --delay 10 "$clip"
  xdotool key Return
  smoke_until smoke_gone "$open" || smoke_fail_shot "($mode) the typed name did not close the open dialog: the keys did not arrive"
  smoke_until picture_is_not "$dialog" ListBox "$list0" || smoke_fail_shot "($mode) the typed file is not listed"
}

# ---- Alt+F4, then keys
convert_video
xdotool key alt+F4
smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) Alt+F4 did not close the convert dialog"
smoke_until focused "$main" || smoke_fail_shot "($mode) the main window did not get the focus back"
convert_video
add_clip
row "Alt+F4 on the convert dialog then typing, $mode: typed name arrives yes"

# ---- the stay-on-top dialog shown three times
for showing in 1 2 3; do
  [ "$showing" = 1 ] || convert_video
  click_main
  smoke_until focused "$main" || smoke_fail_shot "($mode) a click did not give the main window the focus"
  shows_at_middle "$dialog" || smoke_fail_shot "($mode) showing $showing: the main window covers the convert dialog"
  if [ "$mode" != bare ]; then
    # the manager writes the state it keeps, late on a busy machine
    kept_above() { xprop -id "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
    smoke_until kept_above ||
      smoke_fail_shot "($mode) showing $showing: the convert dialog is not kept above ($(xprop -id "$dialog" _NET_WM_STATE))"
  fi
  smoke_click "$dialog" ButtonCancel
  smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) Cancel did not close the convert dialog"
done
row "convert dialog shown 3 times then main window clicked, $mode: stays above yes"

# ---- Escape on the open profile list
convert_video
add_clip
list1=$(smoke_picture "$dialog" ListBox)
popups0=$(smoke_popups)
smoke_click "$dialog" ComboOutputFormat
smoke_until popups_differ "$popups0" || smoke_fail_shot "($mode) a click on the profile combo opened no list"
xdotool key Escape
smoke_until popups_are "$popups0" || smoke_fail_shot "($mode) Escape did not close the profile list"
smoke_viewable "$dialog" || smoke_fail_shot "($mode) Escape on the open list closed the convert dialog"
smoke_mouse_to 1000 740
smoke_until focused "$dialog" || smoke_fail_shot "($mode) the convert dialog lost the focus"
[ "$(smoke_picture "$dialog" ListBox)" = "$list1" ] || smoke_fail_shot "($mode) the file list changed under the open list"
xdotool key Escape
smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) the second Escape did not close the convert dialog"
row "Escape on the open profile list, $mode: list closed yes, dialog and file kept yes"

# ---- the focus after a message box and after the folder chooser
convert_video
smoke_click "$dialog" ButtonOK # no file: a box says so
box=$(smoke_window '^Information$')
[ -n "$box" ] || smoke_fail_shot "($mode) OK without files showed no box"
smoke_until focused "$box" || smoke_fail_shot "($mode) the box did not get the focus"
click_main
smoke_until focused "$box" || smoke_fail_shot "($mode) the box did not keep the focus after a click on the main window"
xdotool key Return
smoke_until smoke_gone "$box" || smoke_fail_shot "($mode) Return did not close the box"
smoke_until focused "$dialog" ||
  smoke_fail_shot "($mode) after the box the focus is on $(xdotool getwindowfocus -f), not on the convert dialog $dialog"
smoke_click "$dialog" ButtonOutputFolder
chooser=$(smoke_window '^Browse For Folder$')
[ -n "$chooser" ] || smoke_fail_shot "($mode) ... did not open the folder chooser"
smoke_until focused "$chooser" || smoke_fail_shot "($mode) the folder chooser did not get the focus"
xdotool key Escape
smoke_until smoke_gone "$chooser" || smoke_fail_shot "($mode) Escape did not close the folder chooser"
smoke_until focused "$dialog" ||
  smoke_fail_shot "($mode) after the folder chooser the focus is on $(xdotool getwindowfocus -f), not on the convert dialog"
xdotool key Escape
smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) a key after the folder chooser did not reach the convert dialog"
row "focus after a message box and after the folder chooser, $mode: back on the convert dialog yes"

# ---- the busy box during a batch
long="$work/long.avi"
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=25 -t 120 -c:v mpeg4 -q:v 5 "$long" ||
  fail "no long clip could be made"
clip="$long"
convert_video
add_clip
smoke_click "$dialog" ButtonOK
smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) OK did not close the convert dialog"
smoke_click "$main" Start
out="$HOME/long_new.3gp"
smoke_until test -s "$out" || smoke_fail_shot "($mode) the batch did not start writing $out"
smoke_until focused "$main" || smoke_fail_shot "($mode) the main window does not have the focus during the batch"
# The window manager held still while it takes Alt+F4, as a busy machine
# does: the release of Alt reaches the program before the close request,
# and must not put the menu bar in menu mode, where the Return would go.
[ "$mode" = bare ] || kill -STOP "$smoke_wm_pid"
xdotool key alt+F4
[ "$mode" = bare ] || kill -CONT "$smoke_wm_pid"
busy=$(smoke_window '^Information$')
[ -n "$busy" ] || smoke_fail_shot "($mode) Alt+F4 during the batch showed no busy box"
smoke_until focused "$busy" || smoke_fail_shot "($mode) the busy box did not get the focus"
xdotool key Return
smoke_until smoke_gone "$busy" || smoke_fail_shot "($mode) Return did not close the busy box"
row "Alt+F4 on the main window during a batch then Return, $mode: busy box closed yes"
import -window root "$shot" 2>/dev/null

# the batch would hold a close request with its box again: the program ends here
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
printf '%s\n' "${table[@]}"
echo "X11 keys and focus smoke run ($mode) passed"
