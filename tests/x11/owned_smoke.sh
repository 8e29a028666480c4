#!/usr/bin/env bash
# Windows opened by a stay-on-top dialog, on a private Xvfb with no window
# manager ("bare") or with openbox ("openbox"): Task > Convert Video opens the
# convert dialog, "Add Files To Convert" its open dialog, which must be the
# top window holding the keyboard focus, so that a path typed at once goes
# into it. Skips only without Xvfb or openbox.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2"  # prints where the buttons are, relative to their window
wm="$3"      # the other smoke program, which sends the close request of a window manager
mode="$4"    # bare or openbox
shot="$5"    # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import
smoke_need_wm "$mode"
smoke_begin

clip="$work/in/a \"quoted\" clip.avi"
mkdir -p "$work/in"
printf 'not really a clip' >"$clip"
smoke_start_wm "$mode"
smoke_layout "$layout"
smoke_start_program
smoke_keys F10 Right Down Return
dialog=$(smoke_window '^Add Video File To Convert$')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"
smoke_wait_top "$dialog" || fail "($mode) the convert dialog is not on top with the focus"

smoke_click "$dialog" ButtonAddFiles
open=$(smoke_window '^Open$')
[ -n "$open" ] || fail "Add Files To Convert did not open the open dialog"
ok=""
smoke_wait_top "$open" && ok=1
import -window root "$shot" 2>/dev/null
[ -n "$ok" ] || fail "($mode) the open dialog $open is not on top with the focus: top $(smoke_stacking | head -1), focus $(xdotool getwindowfocus -f), see $shot"

# what the user types at once goes into it, quotes and all
xdotool type --delay 10 "$clip"
xdotool key Return
smoke_until smoke_gone "$open" || fail "($mode) the typed name did not close the open dialog"
smoke_wait_top "$dialog" || fail "($mode) the convert dialog did not get the focus back"

smoke_close_program
echo "X11 owned-window smoke run ($mode) passed"
