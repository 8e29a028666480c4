#!/usr/bin/env bash
# The ribbon's wheel on a private Xvfb: wheel buttons 5 and 4 turned over the
# groups switch to the next and the previous tab, though the ribbon never has
# the focus; past the last tab nothing changes. Skips only without Xvfb.
set -uo pipefail
app="$1"
wm="$2"  # the smoke program that sends the close request of a window manager

source "$(dirname "$0")/../../../x11/smoke_lib.sh"
smoke_need xdotool
smoke_begin

unset QV_DISPLAY_DRIVER
"$app" run "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready [0-9 ]* Home' || fail "the form did not come up"
read -r _ gx gy _ < <(grep '^ready' "$log")
xid=$(smoke_window '^Ribbon Wheel$')
[ -n "$xid" ] || fail "no X window named Ribbon Wheel"
xdotool mousemove --sync "$gx" "$gy"
sleep 0.3

# down twice: View, then Insert
for want in View Insert; do
  n=$(lines)
  xdotool click 5
  wait_for "tab $want" || fail "wheel down did not switch to $want"
done
# past the last tab nothing happens
n=$(lines)
xdotool click 5
sleep 0.5
[ "$(since "$n")" = "" ] || fail "wheel down on the last tab told $(since "$n")"
# up goes back
for want in View Home; do
  n=$(lines)
  xdotool click 4
  wait_for "tab $want" || fail "wheel up did not switch to $want"
done

smoke_close_form "$wm" "$xid"
echo "X11 ribbon wheel run passed"
