#!/usr/bin/env bash
# Windows opened by a stay-on-top dialog, on a private Xvfb with no window
# manager ("bare") or with openbox ("openbox"): Task > Convert Video opens the
# convert dialog, "Add Files To Convert" its open dialog, which must be the
# top window holding the keyboard focus, so that a path typed at once goes
# into it. Skips only without xvfb-run.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2"  # prints where the buttons are, relative to their window
wm="$3"      # the other smoke program, which sends the close request of a window manager
mode="$4"    # bare or openbox
shot="$5"    # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  if [ "$mode" = openbox ]; then smoke_need xdotool xwininfo xprop import openbox
  else smoke_need xdotool xwininfo xprop import; fi
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
clip="$work/in/a \"quoted\" clip.avi"
mkdir -p "$work/in"
printf 'not really a clip' >"$clip"

if [ "$mode" = openbox ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
fi

QV_DISPLAY_DRIVER=headless "$layout" >"$work/layout" 2>>"$work/stderr" || fail "the forms did not load headless"
place() { awk -v k="$1" '$1 == k { print $2, $3 }' "$work/layout"; }
origin() { xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} END{print x + 0, y + 0}'; }
click() {
  local xid="$1" dx dy ox oy
  read -r dx dy < <(place "$2")
  [ -n "$dx" ] || fail "the layout has no $2"
  read -r ox oy < <(origin "$xid")
  xdotool mousemove --sync $((ox + dx)) $((oy + dy)) click 1
}
window() { timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
# The program's framed windows from the top down (menus and hints, which
# sit over everything, left out): the window manager's stacking list under
# one, else the server's order of the root's children.
stacking() {
  if [ "$mode" = openbox ]; then
    xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk '{ for (i = NF; i > 4; --i) print $i }'
  else
    xwininfo -root -children | awk '/^     0x/ { print $1 }'  # listed from the top
  fi | while read -r id; do
    info=$(xwininfo -id "$id" 2>/dev/null)
    grep -q IsViewable <<<"$info" && grep -q 'Override Redirect State: no' <<<"$info" && printf '%d\n' "$id"
  done
}
# true when the window is the top one of the program and has the focus
on_top_with_focus() {
  local top focus
  top=$(stacking | head -1)
  focus=$(xdotool getwindowfocus -f 2>/dev/null)
  [ "$top" = "$1" ] && [ "$focus" = "$1" ]
}

unset QV_DISPLAY_DRIVER
export SDL_AUDIODRIVER=dummy
"$app" >"$log" 2>"$work/stderr" &
pid=$!
main=$(window 'Quenvar Video Converter')
[ -n "$main" ] || fail "the main window did not come up"
sleep 0.5
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key F10
sleep 0.2
xdotool key Right
sleep 0.2
xdotool key Down
sleep 0.2
xdotool key Return
dialog=$(window 'Add Video File To Convert')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"
sleep 0.3

click "$dialog" ButtonAddFiles
open=$(window 'Open')
[ -n "$open" ] || fail "Add Files To Convert did not open the open dialog"
ok=""
for _ in $(seq 1 50); do on_top_with_focus "$open" && { ok=1; break; }; sleep 0.1; done
import -window root "$shot" 2>/dev/null
[ -n "$ok" ] || fail "($mode) the open dialog $open is not on top with the focus: top $(stacking | head -1), focus $(xdotool getwindowfocus -f), see $shot"

# what the user types at once goes into it, quotes and all
xdotool type --delay 10 "$clip"
xdotool key Return
for _ in $(seq 1 50); do xwininfo -id "$open" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
xwininfo -id "$open" 2>/dev/null | grep -q IsViewable && fail "($mode) the typed name did not close the open dialog"
ok=""
for _ in $(seq 1 50); do on_top_with_focus "$dialog" && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || fail "($mode) the convert dialog did not get the focus back"

"$wm" close "$main"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "($mode) the program did not end on the close request"
pid=""
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
echo "X11 owned-window smoke run ($mode) passed"
