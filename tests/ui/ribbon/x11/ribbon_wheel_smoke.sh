#!/usr/bin/env bash
# The ribbon's wheel on a private Xvfb: wheel buttons 5 and 4 turned over the
# groups switch to the next and the previous tab, though the ribbon never has
# the focus; past the last tab nothing changes. Skips only without xvfb-run.
set -uo pipefail
app="$1"
wm="$2"  # the smoke program that sends the close request of a window manager

source "$(dirname "$0")/../../../x11/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin

unset QV_DISPLAY_DRIVER
"$app" run "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready [0-9 ]* Home' || fail "the form did not come up"
read -r _ gx gy _ < <(grep '^ready' "$log")
xid=$(timeout 5 xdotool search --sync --name '^Ribbon Wheel$' | head -1)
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

n=$(lines)
"$wm" close "$xid"
wait_for 'close' || fail "the close request did not reach the form"
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "the program ended with $status"
! grep -q 'exception' "$log" || fail "an exception reached the application"
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
echo "X11 ribbon wheel run passed"
