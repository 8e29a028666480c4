#!/usr/bin/env bash
# The player embedded in a form on a private Xvfb: plays colour bars into a
# panel through SDL's own X connection, checks the native child window and
# what it shows, a click and a close request on it, and that the panel paints
# its own colour again once the player stopped. Skips only without Xvfb.
set -uo pipefail
app="$1"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo import convert ffmpeg
smoke_begin
cmd="$work/cmd"
# a line of the log that starts so
wait_for() { smoke_until grep -q -- "$1" "$log" 2>/dev/null; }
# The colour of one pixel of the screen as "r,g,b".
pixel() {
  import -window root -crop 1x1+"$1"+"$2" +repage "$work/p.png" 2>/dev/null
  convert "$work/p.png" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

# Longer than a loaded machine takes for the steps up to the pause (each
# may wait up to a minute), so that the clip is still playing at the close
# request and the pause.
ffmpeg -loglevel error -f lavfi -i smptebars=size=320x240:rate=25 -t 120 -c:v mpeg4 -q:v 2 "$work/bars.mkv" ||
  fail "no colour-bar clip"
: >"$cmd"
unset QV_DISPLAY_DRIVER
export SDL_VIDEODRIVER=x11
"$app" run "$work/bars.mkv" "$log" "$cmd" 2>"$work/stderr" &
pid=$!
wait_for '^playing' || fail "the clip did not start playing"
read -r _ xid px py pw ph _ focus < <(grep '^playing' "$log")
[ "$focus" = "edit" ] || fail "the edit should hold the focus at first, not the $focus"
hex=$(printf '0x%x' "$xid")
# SDL makes the child on a connection of its own: the log line can come
# before the server has it
child_there() {
  local tree
  tree=$(smoke_query xwininfo -root -tree) && grep -q "^ *$hex " <<<"$tree"
}
smoke_until child_there || fail "no native child $hex in the window tree"
# The bars: yellow in the second seventh, blue in the last, at a third of the height.
y=$((py + ph / 3))
is_yellow() {
  local r g b
  yellow=$(pixel $((px + pw * 3 / 14)) "$y")
  IFS=, read -r r g b <<<"$yellow"
  [ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -lt 80 ]
}
is_blue() {
  local r g b
  blue=$(pixel $((px + pw * 13 / 14)) "$y")
  IFS=, read -r r g b <<<"$blue"
  [ "$b" -gt 150 ] && [ "$g" -lt 80 ]
}
smoke_until is_yellow || fail "no yellow bar in the panel ($yellow)"
smoke_until is_blue || fail "no blue bar in the panel ($blue)"
import -window root -crop "${pw}x${ph}+${px}+${py}" +repage "${QV_SMOKE_SHOT:-$work/bars.png}" 2>/dev/null

# a click on the picture gives the panel the focus
xdotool mousemove --sync $((px + pw / 2)) $((py + ph / 2)) click 1
# asked again until the answer is the panel (the program reads its commands
# every 100 ms)
panel_focused() {
  echo focus >>"$cmd"
  sleep 0.2
  grep -q '^focus panel' "$log"
}
smoke_until panel_focused || fail "the click did not focus the panel: $(grep '^focus ' "$log" | tail -1)"

# a close request changes nothing
echo close >>"$cmd"
wait_for '^closed' || fail "no answer to the close request"
grep -q '^closed window-alive state 0' "$log" || fail "the close request did something: $(grep '^closed' "$log")"

# paused, the picture comes back where a closed dialog covered it
echo pause >>"$cmd"
wait_for '^paused' || fail "the player did not pause"
read -r _ bx by < <(grep '^button' "$log")
xdotool mousemove --sync "$bx" "$by" click 1
wait_for '^covered' || fail "the covering dialog did not open"
cover=$(smoke_window '^Cover$')
[ -n "$cover" ] || fail "no X window named Cover"
smoke_wait_focus "$cover" || fail "the covering dialog did not get the focus"
xdotool key Escape
wait_for '^uncovered' || fail "the covering dialog did not close"
smoke_until is_yellow || fail "the picture stayed wiped where the dialog covered it ($yellow)"

# after stopping, the child is gone and the panel paints its own colour
echo stop >>"$cmd"
wait_for '^stopped' || fail "the player did not stop"
child_gone() {
  local tree
  tree=$(smoke_query xwininfo -root -tree) && ! grep -q "^ *$hex " <<<"$tree"
}
smoke_until child_gone || fail "the native child $hex is still there"
own_colour() {
  colour=$(pixel $((px + pw / 2)) $((py + ph / 2)))
  [ "$colour" = "0,255,0" ]
}
smoke_until own_colour || fail "the panel shows $colour, not its own colour"
echo quit >>"$cmd"
wait_for '^done' || fail "the program did not end"
wait "$pid"
pid=""
echo "OK"
