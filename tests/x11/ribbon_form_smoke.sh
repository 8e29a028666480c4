#!/usr/bin/env bash
# A ribbon form on a private Xvfb: its X window is shaped with rounded
# corners, dragging the ribbon's caption moves it, the maximize button the
# ribbon draws makes it fill the screen and its close button closes it. A
# screenshot is kept beside the test. Skips only without Xvfb.
set -uo pipefail
app="$1"
shot="$2"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo import
smoke_begin
at() { [ "$(smoke_geometry "$xid")" = "$1" ]; }
# the latest layout line: title, minimize, maximize and close, each as x y
layout() { grep '^layout' "$log" | tail -1; }

unset QV_DISPLAY_DRIVER
"$app" "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready' || fail "the ribbon form did not come up"
xid=$(smoke_window 'QV Ribbon')
[ -n "$xid" ] || fail "no X window named QV Ribbon"
smoke_until at "100 100 600 400" || fail "the form is at $(smoke_geometry "$xid")"

# the region may reach the server after the form's place
shaped() {
  shape=$(xwininfo -shape -id "$xid")
  grep -q "Window shape extents:  601x401+0+0" <<<"$shape"
}
smoke_until shaped || fail "the form is not shaped round: $shape"
import -window root "$shot" || fail "no screenshot"

# dragging the caption moves the form
read -r _ tx ty _ < <(layout)
xdotool mousemove --sync "$tx" "$ty" mousedown 1
xdotool mousemove --sync $((tx + 40)) $((ty + 30))
xdotool mouseup 1
smoke_until at "140 130 600 400" || fail "dragging the caption left the form at $(smoke_geometry "$xid")"

# the maximize button the ribbon draws: the whole screen, no region
read -r _ _ _ _ _ mx my _ < <(layout)
mx=$((mx + 40))
my=$((my + 30))
n=$(lines)
xdotool mousemove --sync "$mx" "$my" click 1
smoke_until at "0 0 1024 768" || fail "maximize left the form at $(smoke_geometry "$xid")"
unshaped() { xwininfo -shape -id "$xid" | grep -q "No window shape defined"; }
smoke_until unshaped || fail "the maximized form keeps a region: $(xwininfo -shape -id "$xid")"

# the close button closes it
wait_for 'layout .*' || true
read -r _ _ _ _ _ _ _ cx cy < <(layout)
xdotool mousemove --sync "$cx" "$cy" click 1
wait_for 'close' || fail "the close button did not close the form"
smoke_until smoke_ended || fail "the program still runs after closing its form"
wait "$pid" || fail "the program ended with $?"
pid=""
echo "X11 ribbon form smoke run passed"
