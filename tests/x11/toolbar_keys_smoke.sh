#!/usr/bin/env bash
# The main window's toolbar by keys, on a private Xvfb under openbox: F10
# and Ctrl+Tab take the keys to the toolbar at Convert Video; the arrows and
# Tab then move from button to button as they do along the menu bar, and
# Return runs the button reached. Rows: Return runs Convert Video; Right
# and Left, and Tab twice, reach Split Video and Join Video; and a job
# queued by keys starts by keys, Right seven times reaching Start. Skips
# only without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2" # prints where the controls are, relative to their window
wm="$3"     # the other smoke program, which sends the close request of a window manager
mode="$4"   # openbox
shot="$5"   # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import ffmpeg
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"
smoke_layout "$layout"

smoke_green_clip
picture_is_not() { [ "$(smoke_picture "$1" "$2")" != "$3" ]; }
table=()
row() {
  table+=("ROW $*")
  echo "ROW $*"
}

smoke_start_program

# The keys given after F10 and Ctrl+Tab, then Return: TITLE names the
# dialog that comes up, which is $dialog.
by_toolbar() {
  local title="$1"
  shift
  smoke_keys F10 ctrl+Tab "$@" Return
  dialog=$(smoke_window "$title")
  [ -n "$dialog" ] || smoke_fail_shot "($mode) F10 Ctrl+Tab $* Return did not open the window $title"
  smoke_until focused "$dialog" || smoke_fail_shot "($mode) $title did not get the focus: $(smoke_focus_name)"
}
escape_dialog() {
  xdotool key Escape
  smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) Escape did not close $1"
  smoke_until focused "$main" || smoke_fail_shot "($mode) the main window did not get the keys back after $1"
}

by_toolbar '^Split Video File$' Right
escape_dialog "the split dialog"
row "toolbar F10 Ctrl+Tab Right Return, $mode: Split Video yes"
by_toolbar '^Video Joiner$' Tab Tab
escape_dialog "the join dialog"
row "toolbar F10 Ctrl+Tab Tab Tab Return, $mode: Join Video yes"
by_toolbar '^Split Video File$' Right Right Left
escape_dialog "the split dialog"
row "toolbar F10 Ctrl+Tab Right Right Left Return, $mode: Split Video yes"

# a job queued by keys through the convert dialog, which Start then runs
by_toolbar '^Add Video File To Convert$'
list0=$(smoke_picture "$dialog" ListBox)
smoke_click "$dialog" ButtonAddFiles
open=$(smoke_window '^Open$')
[ -n "$open" ] || smoke_fail_shot "($mode) Add Files To Convert did not open the open dialog"
smoke_until focused "$open" || smoke_fail_shot "($mode) the open dialog did not get the focus"
xdotool type --delay 10 "$clip"
xdotool key Return
smoke_until smoke_gone "$open" || smoke_fail_shot "($mode) the typed name did not close the open dialog"
smoke_until picture_is_not "$dialog" ListBox "$list0" || smoke_fail_shot "($mode) the typed file is not listed"
smoke_click "$dialog" ButtonOK
smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) OK did not close the convert dialog"
smoke_until focused "$main" || smoke_fail_shot "($mode) the main window did not get the keys back"
out="$HOME/clip_new.3gp"
smoke_keys F10 ctrl+Tab Right Right Right Right Right Right Right Return
smoke_until test -s "$out" || smoke_fail_shot "($mode) F10 Ctrl+Tab Right x7 Return did not start the job: no $out"
row "toolbar F10 Ctrl+Tab Right x7 Return with a job queued, $mode: job started yes"
import -window root "$shot" 2>/dev/null
# a batch would hold a close request with its box: the program ends here
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
printf '%s\n' "${table[@]}"
echo "X11 toolbar keys smoke run ($mode) passed"
