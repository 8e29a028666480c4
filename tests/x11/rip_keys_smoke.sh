#!/usr/bin/env bash
# The keyboard after the DVD Ripper closes, on a private Xvfb with a window
# manager or none. The ripper opens over the wait window of its disc scan,
# which the scan takes away again; closed by Escape, by its Cancel button or
# by OK, the keys go back to the main window: the X focus comes to it first
# and the first key typed reaches it (F10 with an arrow opens its menu).
# Two starts of the converter: one that sees no optical drive (OK then
# says that no title is checked, and the ripper is closed by Escape after
# the box), and one that sees a small DVD folder mounted, where OK queues a
# rip of its title that the keys then start from the toolbar.
# Set-ups: bare (no window manager), openbox, icewm, fluxbox. Skips only
# without Xvfb, the window manager or the tools that author the disc.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
program="$1" # the converter started with a drive table of the script's
layout="$2"  # prints where the controls are, relative to their window
wm="$3"      # the other smoke program, which watches the focus
mode="$4"    # bare, openbox, icewm or fluxbox
shot="$5"    # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import ffmpeg dvdauthor
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"
smoke_layout "$layout"

# A PAL disc of one 2 s title, as a folder holding VIDEO_TS; a table that
# shows it mounted from an optical drive, and one without any.
ffmpeg -v error -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=frequency=440 -t 2 -target pal-dvd \
  "$work/title.mpg" || fail "no title could be made"
VIDEO_FORMAT=PAL dvdauthor -o "$work/disc" -t "$work/title.mpg" >"$work/dvdauthor.log" 2>&1 &&
  VIDEO_FORMAT=PAL dvdauthor -o "$work/disc" -T >>"$work/dvdauthor.log" 2>&1 ||
  fail "dvdauthor made no disc: $(tail -5 "$work/dvdauthor.log")"
mkdir -p "$work/block"
printf '/dev/sda1 / ext4 rw 0 0\n' >"$work/no-drive.mounts"
printf '/dev/sda1 / ext4 rw 0 0\n/dev/qv-no-such-loop %s udf ro 0 0\n' "$work/disc" >"$work/disc.mounts"

popups_differ() { [ "$(smoke_popups)" != "$1" ]; }
table=()
row() {
  table+=("ROW $*")
  echo "ROW $*"
}

"$wm" watchfocus >"$work/focus.log" &
smoke_until grep -q watching "$work/focus.log" || fail "the focus watcher did not start"

# The converter started with the drive table given.
start_with() {
  printf '#!/bin/sh\nexec "%s" "%s" "%s"\n' "$program" "$work/$1.mounts" "$work/block" >"$work/run-$1"
  chmod +x "$work/run-$1"
  app="$work/run-$1"
  smoke_start_program
}
# Task > Rip DVD by keys; $dialog is the ripper once it has the keyboard. The
# wait window goes before the ripper shows: the scan runs in its start.
open_ripper() {
  local popups0
  popups0=$(smoke_popups)
  smoke_keys F10 Right Down
  smoke_until popups_differ "$popups0" || smoke_fail_shot "($mode) F10 Right Down opened no menu: $(smoke_focus_name)"
  smoke_keys Down Down Down Return
  dialog=$(smoke_window '^DVD Ripper$')
  [ -n "$dialog" ] || smoke_fail_shot "($mode) Task > Rip DVD did not open the DVD Ripper"
  smoke_until focused "$dialog" || smoke_fail_shot "($mode) the DVD Ripper did not get the focus: $(smoke_focus_name)"
}
# Closes the ripper as said (Escape, Alt+F4, or a click on the button named) and
# checks that the keys are the main window's: the X focus goes there before
# anywhere else, and F10 Down, the first keys typed, open its menu.
close_ripper() {
  local what="$1" mark first popups0
  mark=$(wc -l <"$work/focus.log")
  case "$2" in
    Escape | alt+F4) xdotool key "$2" ;;
    *) smoke_click "$dialog" "$2" ;;
  esac
  smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) $what did not close the ripper"
  smoke_until focused "$main" || smoke_fail_shot "($mode) after $what the focus did not come back: $(smoke_focus_name)"
  # The first of the program's windows (those of its X client, by the
  # resource base of their ids) to take the focus: a window manager that
  # closes the ripper itself (Alt+F4) may hold the focus on the root or a
  # window of its own for a moment before the program gives it on.
  first=$(tail -n +"$((mark + 1))" "$work/focus.log" |
    awk -v d="$((dialog))" -v m="$((main))" \
      '$1 == "focus" && $2 != d && int($2 / 2097152) == int(m / 2097152) { print $2; exit }')
  [ "$first" = "$((main))" ] ||
    smoke_fail_shot "($mode) after $what the keys went to window ${first:-none} first, not to the main window $((main))"
  popups0=$(smoke_popups)
  smoke_keys F10 Down
  smoke_until popups_differ "$popups0" ||
    smoke_fail_shot "($mode) after $what the first keys, F10 Down, opened no menu of the main window"
  smoke_keys Escape Escape
  smoke_until test "$(smoke_popups)" = "$popups0" || smoke_fail_shot "($mode) Escape Escape left the menu open"
  row "$what, $mode: first keys reach the main window yes"
}

start_with no-drive
open_ripper
close_ripper "the ripper without a disc by Escape" Escape
# the ripper opens with the keys on its DVD Source box, whose list F4 alone
# drops: Alt+F4 closes the dialog all the same
open_ripper
close_ripper "the ripper without a disc by Alt+F4 on the DVD Source box" alt+F4
open_ripper
close_ripper "the ripper without a disc by Cancel" RipCancel
# OK with no title says so in a box; Return takes the box away and the
# ripper stays, for Escape
open_ripper
smoke_click "$dialog" RipOK
box=$(smoke_window '^Information$')
[ -n "$box" ] || smoke_fail_shot "($mode) OK without a title put up no box"
smoke_until focused "$box" || smoke_fail_shot "($mode) the box did not get the focus: $(smoke_focus_name)"
xdotool key Return
smoke_until smoke_gone "$box" || smoke_fail_shot "($mode) Return did not close the box"
smoke_until focused "$dialog" || smoke_fail_shot "($mode) the ripper did not get the keys back from the box"
close_ripper "the ripper without a disc by OK, then Escape" Escape
smoke_close_program

start_with disc
open_ripper
close_ripper "the ripper with a disc by Escape" Escape
open_ripper
close_ripper "the ripper with a disc by Cancel" RipCancel
open_ripper
close_ripper "the ripper with a disc by Alt+F4 on the DVD Source box" alt+F4
open_ripper
close_ripper "the ripper with a disc by OK" RipOK
# the rip queued by OK, started by keys from the toolbar (Start is the
# eighth button)
smoke_keys F10 ctrl+Tab Right Right Right Right Right Right Right Return
ripped() { [ -n "$(find "$HOME" -name 'Title 1*' -size +0 2>/dev/null | head -1)" ]; }
smoke_until ripped || smoke_fail_shot "($mode) F10 Ctrl+Tab Right x7 Return did not start the queued rip"
row "the rip queued by OK, $mode: started by keys yes"
import -window root "$shot" 2>/dev/null
# a batch would hold a close request with its box: the program ends here
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
printf '%s\n' "${table[@]}"
echo "X11 ripper keys smoke run ($mode) passed"
