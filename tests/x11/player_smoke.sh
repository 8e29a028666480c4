#!/usr/bin/env bash
# The player embedded in a form on a private Xvfb: plays colour bars into a
# panel through SDL's own X connection, checks the native child window and
# what it shows, a click and a close request on it, and that the panel paints
# its own colour again once the player stopped. Skips only without xvfb-run.
set -uo pipefail
app="$1"

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool xwininfo import convert ffmpeg
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin
cmd="$work/cmd"
wait_for() {
  for _ in $(seq 1 100); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# The colour of one pixel of the screen as "r,g,b".
pixel() {
  import -window root -crop 1x1+"$1"+"$2" +repage "$work/p.png" 2>/dev/null
  convert "$work/p.png" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

ffmpeg -loglevel error -f lavfi -i smptebars=size=320x240:rate=25 -t 20 -c:v mpeg4 -q:v 2 "$work/bars.mkv" ||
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
xwininfo -root -tree | grep -q "^ *$hex " || fail "no native child $hex in the window tree"
sleep 0.5
# The bars: yellow in the second seventh, blue in the last, at a third of the height.
y=$((py + ph / 3))
yellow=$(pixel $((px + pw * 3 / 14)) "$y")
blue=$(pixel $((px + pw * 13 / 14)) "$y")
IFS=, read -r r g b <<<"$yellow"
[ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -lt 80 ] || fail "no yellow bar in the panel ($yellow)"
IFS=, read -r r g b <<<"$blue"
[ "$b" -gt 150 ] && [ "$g" -lt 80 ] || fail "no blue bar in the panel ($blue)"
import -window root -crop "${pw}x${ph}+${px}+${py}" +repage "${QV_SMOKE_SHOT:-$work/bars.png}" 2>/dev/null

# a click on the picture gives the panel the focus
xdotool mousemove --sync $((px + pw / 2)) $((py + ph / 2)) click 1
sleep 0.3
echo focus >>"$cmd"
wait_for '^focus ' || fail "no answer about the focus"
grep -q '^focus panel' "$log" || fail "the click did not focus the panel: $(grep '^focus ' "$log")"

# a close request changes nothing
echo close >>"$cmd"
wait_for '^closed' || fail "no answer to the close request"
grep -q '^closed window-alive state 0' "$log" || fail "the close request did something: $(grep '^closed' "$log")"

# paused, the picture comes back where a closed dialog covered it
echo pause >>"$cmd"
wait_for '^paused' || fail "the player did not pause"
sleep 0.5
read -r _ bx by < <(grep '^button' "$log")
xdotool mousemove --sync "$bx" "$by" click 1
wait_for '^covered' || fail "the covering dialog did not open"
sleep 0.5
xdotool key Escape
wait_for '^uncovered' || fail "the covering dialog did not close"
sleep 0.5
import -window root -crop "${pw}x${ph}+${px}+${py}" +repage "$work/uncovered.png" 2>/dev/null
uncovered=$(pixel $((px + pw * 3 / 14)) "$y")
IFS=, read -r r g b <<<"$uncovered"
[ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -lt 80 ] ||
  fail "the picture stayed wiped where the dialog covered it ($uncovered)"

# after stopping, the child is gone and the panel paints its own colour
echo stop >>"$cmd"
wait_for '^stopped' || fail "the player did not stop"
sleep 0.5
xwininfo -root -tree | grep -q "^ *$hex " && fail "the native child $hex is still there"
colour=$(pixel $((px + pw / 2)) $((py + ph / 2)))
[ "$colour" = "0,255,0" ] || fail "the panel shows $colour, not its own colour"
echo quit >>"$cmd"
wait_for '^done' || fail "the program did not end"
wait "$pid"
pid=""
echo "OK"
