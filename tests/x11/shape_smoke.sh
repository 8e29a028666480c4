#!/usr/bin/env bash
# A top-level window's round region reaches the X server: the window is
# shaped (xwininfo -shape), and a screenshot shows the desktop, not the
# window's red, in a corner cut off by the region. Skips without Xvfb.
set -uo pipefail
app="$1"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo import convert
smoke_begin
unset QV_DISPLAY_DRIVER
"$app" "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready' || fail "the window did not come up"
xid=$(smoke_window '^QV Shape$')
[ -n "$xid" ] || fail "no X window named QV Shape"

# the region's box; an unshaped window says "No window shape defined" (and
# does until the server has the program's region)
shaped() {
  shape=$(xwininfo -shape -id "$xid")
  grep -q "Window shape extents:  201x121+0+0" <<<"$shape"
}
smoke_until shaped || fail "window shape: $shape"
pixel() { convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
drawn() { import -window root "$work/shot.png" && [ "$(pixel 200 160)" != "$(pixel 101 101)" ]; }
smoke_until drawn
inside=$(pixel 200 160)
corner=$(pixel 101 101)
grep -qi "192,32,32\|C02020" <<<"$inside" || fail "inside the region shows $inside"
[ "$corner" != "$inside" ] || fail "the cut-off corner shows the window's colour $corner"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "X11 shape smoke run passed"
