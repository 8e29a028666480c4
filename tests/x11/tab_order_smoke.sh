#!/usr/bin/env bash
# The convert dialog's tab order walked from the keyboard as a user walks
# it: 12 Tabs from the file list, then 5 Shift+Tabs, each landing where the
# order says; Return runs the focused button (OK after a Shift+Tab from
# Cancel adds the job, Cancel reached by Shift+Tab adds none). Then the
# main window hears that a modal dialog took the activation from it, and
# that it has it back when the dialog goes. Runs with no window manager
# ("bare") or with openbox. Skips without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"   # the grid lists smoke program, in its tabs and modal modes
mode="$2"  # bare or openbox
wm="$3"    # the other smoke program, which sends the close request of a window manager

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"
clip="$work/clip.avi"
echo clip >"$clip"

ring=(Form2ListView1 ButtonAddFiles ButtonDeleteFile ButtonClearAll ComboOutputFormat cxVerticalGrid1
      OutputFolderEdit ButtonOutputFolder ButtonOK ButtonCancel)
start() {
  rm -f "$log"
  n=0
  "$app" tabs "$log" "$clip" 2>"$work/stderr" &
  pid=$!
  next_line '^ready$' || fail "($mode) the convert dialog did not come up"
  local xid
  xid=$(smoke_window '^Add Video File To Convert$')
  [ -n "$xid" ] || fail "($mode) the convert dialog is not shown"
  # A window manager gives the keyboard to the main window and then to the
  # dialog over it, late on a loaded machine: a key before that goes to the
  # main window, as a user's would.
  smoke_wait_focus "$xid" || fail "($mode) the convert dialog did not get the keyboard focus ($(smoke_focus_name))"
  next_line '^control ' || fail "($mode) nothing has the focus"
  # the manager's moves through the main window ("?") may come first
  while [ "$got" = "control ?" ]; do
    next_line '^control ' || fail "($mode) the focus stayed off the dialog's controls"
  done
  [ "$got" = "control Form2ListView1" ] || fail "($mode) the walk starts at ${got#control }"
  settling=1
}
# One key; the keyboard must land on the control named. The program may take
# the window manager's focus moves (to the main window and back to the
# dialog, "?" and the file list) only after the first key was sent: those
# lines come before the key's own.
step() {
  xdotool key "$1"
  next_line '^control ' || fail "($mode) $1 ($3) did not move on from ${4:-the last stop}"
  while [ -n "$settling" ] && [[ $got == "control ?" || $got == "control Form2ListView1" ]]; do
    next_line '^control ' || fail "($mode) $1 ($3) did not move on from the file list"
  done
  settling=""
  [ "$got" = "control $2" ] || fail "($mode) $1 ($3) landed on ${got#control }, not $2"
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  ! grep -q 'X error' "$work/stderr" || fail "($mode) the program caused X errors: $(cat "$work/stderr")"
}

start
at=0
for i in $(seq 1 12); do
  at=$(((at + 1) % 10))
  step Tab "${ring[at]}" "Tab $i"
done
for i in $(seq 1 5); do
  at=$(((at + 9) % 10))
  step shift+Tab "${ring[at]}" "Shift+Tab $i"
done
# on to Cancel, one back to OK, and Return: the job is added
while [ "${ring[at]}" != ButtonCancel ]; do
  at=$(((at + 1) % 10))
  step Tab "${ring[at]}" "towards Cancel"
done
step shift+Tab ButtonOK "from Cancel"
xdotool key Return
next_line '^closed ' || fail "($mode) Return on a focused OK did not close the dialog"
[ "$got" = "closed 1" ] || fail "($mode) Return on a focused OK left ${got#closed } jobs, not 1"
stop

start
step shift+Tab ButtonCancel "from the file list"
xdotool key Return
next_line '^closed ' || fail "($mode) Return on a focused Cancel did not close the dialog"
[ "$got" = "closed 0" ] || fail "($mode) Return on a focused Cancel added ${got#closed } jobs"
stop

# The main window and a modal dialog over it.
rm -f "$log"
n=0
"$app" modal "$log" 2>"$work/stderr" &
pid=$!
next_line '^ready$' || fail "($mode) the main window did not come up"
next_line '^modal shown$' || fail "($mode) the settings dialog did not come up"
dialog=$(smoke_window '^Settings$')
[ -n "$dialog" ] || fail "($mode) the settings dialog is not shown"
mainxid=$(smoke_window '^Quenvar Video Converter$')
[ -n "$mainxid" ] || fail "($mode) the main window is not shown"
# What the main window heard last once the keyboard is on the window XID
# (where a window manager's focus moves end) and the program has answered
# a Shift key sent after that: the activations those moves bring are told
# by then.
main_heard() {
  last=$(grep '^main ' "$log" | tail -1)
  [ "$last" = "$1" ]
}
main_keeps() {
  smoke_wait_focus "$2" || fail "($mode) the keyboard did not get to $2 ($(smoke_focus_name))"
  xdotool key shift
  next_line '^sign$' || fail "($mode) a Shift key was not answered"
  main_heard "$1"
}
main_keeps "main inactive" "$dialog" ||
  fail "($mode) with the modal dialog up the main window last heard \"${last:-nothing}\""
"$wm" close "$dialog"
next_line '^modal done$' || fail "($mode) a close request did not end the settings dialog"
main_keeps "main active" "$mainxid" ||
  fail "($mode) with the modal dialog gone the main window last heard \"${last:-nothing}\""
stop
echo "X11 tab order and activation smoke run ($mode) passed"
