#!/usr/bin/env bash
# A ribbon form on a private Xvfb: its X window is shaped with rounded
# corners, dragging the ribbon's caption moves it, the maximize button the
# ribbon draws makes it fill the screen and its close button closes it. A
# screenshot is kept beside the test. Skips only without xvfb-run.
set -uo pipefail
app="$1"
shot="$2"

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool xwininfo import
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin
geometry() { xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} /Width/{w=$2} /Height/{h=$2} END{gsub(/ /,"",x);gsub(/ /,"",y);gsub(/ /,"",w);gsub(/ /,"",h); print x, y, w, h}'; }
settles() {
  for _ in $(seq 1 50); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
at() { [ "$(geometry "$xid")" = "$1" ]; }
# the latest layout line: title, minimize, maximize and close, each as x y
layout() { grep '^layout' "$log" | tail -1; }

unset QV_DISPLAY_DRIVER
"$app" "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready' || fail "the ribbon form did not come up"
xid=$(timeout 5 xdotool search --sync --name 'QV Ribbon' | head -1)
[ -n "$xid" ] || fail "no X window named QV Ribbon"
settles at "100 100 600 400" || fail "the form is at $(geometry "$xid")"

shape=$(xwininfo -shape -id "$xid")
grep -q "Window shape extents:  601x401+0+0" <<<"$shape" || fail "the form is not shaped round: $shape"
import -window root "$shot" || fail "no screenshot"

# dragging the caption moves the form
read -r _ tx ty _ < <(layout)
xdotool mousemove --sync "$tx" "$ty" mousedown 1
xdotool mousemove --sync $((tx + 40)) $((ty + 30))
xdotool mouseup 1
settles at "140 130 600 400" || fail "dragging the caption left the form at $(geometry "$xid")"

# the maximize button the ribbon draws: the whole screen, no region
read -r _ _ _ _ _ mx my _ < <(layout)
mx=$((mx + 40))
my=$((my + 30))
n=$(lines)
xdotool mousemove --sync "$mx" "$my" click 1
settles at "0 0 1024 768" || fail "maximize left the form at $(geometry "$xid")"
xwininfo -shape -id "$xid" | grep -q "No window shape defined" ||
  fail "the maximized form keeps a region: $(xwininfo -shape -id "$xid")"

# the close button closes it
wait_for 'layout .*' || true
read -r _ _ _ _ _ _ _ cx cy < <(layout)
xdotool mousemove --sync "$cx" "$cy" click 1
wait_for 'close' || fail "the close button did not close the form"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$pid" 2>/dev/null || fail "the program still runs after closing its form"
wait "$pid" || fail "the program ended with $?"
pid=""
echo "X11 ribbon form smoke run passed"
