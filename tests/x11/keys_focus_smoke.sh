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
#    closes it.
# With "small" after the set-up, the server is 800 x 600 and only the split
# dialog's place is checked: its caption's top-left corner is on the screen.
# Skips only without xvfb-run or the window manager.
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
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool xwininfo xprop import ffmpeg
  smoke_need_wm "$mode"
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
smoke_start_wm "$mode"

QV_DISPLAY_DRIVER=headless "$layout" >"$work/layout" 2>>"$work/stderr" || fail "the forms did not load headless"
place() { awk -v k="$1" '$1 == k { print $2, $3 }' "$work/layout"; }
# a click at a control's place in its window, moved down by DY when given
click() {
  local xid="$1" dx dy ox oy
  read -r dx dy < <(place "$2")
  [ -n "$dx" ] || fail "the layout has no $2"
  read -r ox oy < <(smoke_origin "$xid")
  xdotool mousemove --sync $((ox + dx)) $((oy + dy + ${3:-0})) click 1
}
window() { timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# waits up to 20 s for a condition (a command line)
until_true() {
  for _ in $(seq 1 200); do "$@" && return 0; sleep 0.1; done
  return 1
}
gone() { ! viewable "$1"; }
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(($1))" ]; }
# the popups (lists, menus) that show, override-redirect root children
popups() {
  xwininfo -root -children | awk '/^     0x/ { print $1 }' | while read -r id; do
    info=$(xwininfo -id "$id" 2>/dev/null)
    grep -q IsViewable <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" && echo "$id"
  done
}
popups_are() { [ "$(popups)" = "$1" ]; }
popups_differ() { [ "$(popups)" != "$1" ]; }
# a digest of the pixels of a part of a window ("ListBox")
picture() {
  local ox oy x y w h
  read -r ox oy < <(smoke_origin "$1")
  read -r x y w h < <(awk -v k="$2" '$1 == k { print $2, $3, $4, $5 }' "$work/layout")
  [ -n "$h" ] || fail "the layout has no $2"
  import -window root -crop "${w}x${h}+$((ox + x))+$((oy + y))" rgb:- 2>/dev/null | md5sum
}
picture_is_not() { [ "$(picture "$1" "$2")" != "$3" ]; }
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

unset QV_DISPLAY_DRIVER
export SDL_AUDIODRIVER=dummy
"$app" >"$log" 2>"$work/stderr" &
pid=$!
main=$(window 'Quenvar Video Converter')
[ -n "$main" ] || fail "the main window did not come up"
until_true focused "$main" || xdotool windowfocus --sync "$main" 2>/dev/null

# ---- the split dialog on a small screen
if [ "$size" = small ]; then
  xdotool key F10
  sleep 0.2
  for k in Right Down Down Return; do
    xdotool key "$k"
    sleep 0.2
  done
  split=$(window 'Split Video File')
  [ -n "$split" ] || fail "Task > Split Video did not open the split dialog"
  until_true viewable "$split" || fail "the split dialog did not show"
  sleep 0.5 # the window manager places it as it maps it
  read -r sx sy < <(smoke_origin "$(smoke_root_child "$split")")
  import -window root "$shot" 2>/dev/null
  { [ "$sx" -ge 0 ] && [ "$sy" -ge 0 ]; } || fail "($mode) the split dialog's caption is above or left of the screen at $sx,$sy"
  read -r cx cy < <(smoke_origin "$split")
  { [ "$cx" -ge 0 ] && [ "$cy" -ge 0 ]; } || fail "($mode) the split dialog's caption is off the screen at $cx,$cy"
  row "split dialog at 800x600, $mode: caption at $cx,$cy"
  echo "X11 small-screen smoke run ($mode) passed"
  exit 0
fi

clip="$work/clip.avi"
ffmpeg -v error -f lavfi -i color=c=0x00ff00:size=160x120:rate=10 -t 1 -c:v mpeg4 "$clip" || fail "no clip could be made"
# the toolbar's Convert Video; DIALOG is the convert dialog it shows
convert_video() {
  click "$main" ToolConvert
  dialog=$(window 'Add Video File To Convert')
  [ -n "$dialog" ] || smoke_fail_shot "($mode) Convert Video did not show the convert dialog"
  until_true focused "$dialog" || smoke_fail_shot "($mode) the convert dialog did not get the focus"
}
# the clip through the open dialog, typed as its name; the file list changes
add_clip() {
  local list0 open
  list0=$(picture "$dialog" ListBox)
  click "$dialog" ButtonAddFiles
  open=$(window 'Open')
  [ -n "$open" ] || smoke_fail_shot "($mode) Add Files To Convert did not open the open dialog"
  until_true focused "$open" || smoke_fail_shot "($mode) the open dialog did not get the focus"
  xdotool type --delay 10 "$clip"
  xdotool key Return
  until_true gone "$open" || smoke_fail_shot "($mode) the typed name did not close the open dialog: the keys did not arrive"
  until_true picture_is_not "$dialog" ListBox "$list0" || smoke_fail_shot "($mode) the typed file is not listed"
}

# ---- Alt+F4, then keys
convert_video
xdotool key alt+F4
until_true gone "$dialog" || smoke_fail_shot "($mode) Alt+F4 did not close the convert dialog"
until_true focused "$main" || smoke_fail_shot "($mode) the main window did not get the focus back"
convert_video
add_clip
row "Alt+F4 on the convert dialog then typing, $mode: typed name arrives yes"

# ---- the stay-on-top dialog shown three times
for showing in 1 2 3; do
  [ "$showing" = 1 ] || convert_video
  click_main
  until_true focused "$main" || smoke_fail_shot "($mode) a click did not give the main window the focus"
  shows_at_middle "$dialog" || smoke_fail_shot "($mode) showing $showing: the main window covers the convert dialog"
  if [ "$mode" != bare ]; then
    xprop -id "$dialog" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
      smoke_fail_shot "($mode) showing $showing: the convert dialog is not kept above ($(xprop -id "$dialog" _NET_WM_STATE))"
  fi
  click "$dialog" ButtonCancel
  until_true gone "$dialog" || smoke_fail_shot "($mode) Cancel did not close the convert dialog"
done
row "convert dialog shown 3 times then main window clicked, $mode: stays above yes"

# ---- Escape on the open profile list
convert_video
add_clip
list1=$(picture "$dialog" ListBox)
popups0=$(popups)
click "$dialog" ComboOutputFormat
until_true popups_differ "$popups0" || smoke_fail_shot "($mode) a click on the profile combo opened no list"
xdotool key Escape
until_true popups_are "$popups0" || smoke_fail_shot "($mode) Escape did not close the profile list"
viewable "$dialog" || smoke_fail_shot "($mode) Escape on the open list closed the convert dialog"
smoke_mouse_to 1000 740
until_true focused "$dialog" || smoke_fail_shot "($mode) the convert dialog lost the focus"
[ "$(picture "$dialog" ListBox)" = "$list1" ] || smoke_fail_shot "($mode) the file list changed under the open list"
xdotool key Escape
until_true gone "$dialog" || smoke_fail_shot "($mode) the second Escape did not close the convert dialog"
row "Escape on the open profile list, $mode: list closed yes, dialog and file kept yes"

# ---- the focus after a message box and after the folder chooser
convert_video
click "$dialog" ButtonOK # no file: a box says so
box=$(window 'Information')
[ -n "$box" ] || smoke_fail_shot "($mode) OK without files showed no box"
until_true focused "$box" || smoke_fail_shot "($mode) the box did not get the focus"
click_main
until_true focused "$box" || smoke_fail_shot "($mode) the box did not keep the focus after a click on the main window"
xdotool key Return
until_true gone "$box" || smoke_fail_shot "($mode) Return did not close the box"
until_true focused "$dialog" ||
  smoke_fail_shot "($mode) after the box the focus is on $(xdotool getwindowfocus -f), not on the convert dialog $dialog"
click "$dialog" ButtonOutputFolder
chooser=$(window 'Browse For Folder')
[ -n "$chooser" ] || smoke_fail_shot "($mode) ... did not open the folder chooser"
until_true focused "$chooser" || smoke_fail_shot "($mode) the folder chooser did not get the focus"
xdotool key Escape
until_true gone "$chooser" || smoke_fail_shot "($mode) Escape did not close the folder chooser"
until_true focused "$dialog" ||
  smoke_fail_shot "($mode) after the folder chooser the focus is on $(xdotool getwindowfocus -f), not on the convert dialog"
xdotool key Escape
until_true gone "$dialog" || smoke_fail_shot "($mode) a key after the folder chooser did not reach the convert dialog"
row "focus after a message box and after the folder chooser, $mode: back on the convert dialog yes"

# ---- the busy box during a batch
long="$work/long.avi"
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=25 -t 120 -c:v mpeg4 -q:v 5 "$long" ||
  fail "no long clip could be made"
clip="$long"
convert_video
add_clip
click "$dialog" ButtonOK
until_true gone "$dialog" || smoke_fail_shot "($mode) OK did not close the convert dialog"
click "$main" Start
out="$HOME/long_new.3gp"
until_true test -s "$out" || smoke_fail_shot "($mode) the batch did not start writing $out"
until_true focused "$main" || smoke_fail_shot "($mode) the main window does not have the focus during the batch"
xdotool key alt+F4
busy=$(window 'Information')
[ -n "$busy" ] || smoke_fail_shot "($mode) Alt+F4 during the batch showed no busy box"
until_true focused "$busy" || smoke_fail_shot "($mode) the busy box did not get the focus"
xdotool key Return
until_true gone "$busy" || smoke_fail_shot "($mode) Return did not close the busy box"
row "Alt+F4 on the main window during a batch then Return, $mode: busy box closed yes"
import -window root "$shot" 2>/dev/null

# the batch would hold a close request with its box again: the program ends here
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
printf '%s\n' "${table[@]}"
echo "X11 keys and focus smoke run ($mode) passed"
