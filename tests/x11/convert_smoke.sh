#!/usr/bin/env bash
# The converter itself on a private Xvfb, as a user meets it: F10 and the
# arrows open "Task" and "Convert Video", "Add Files To Convert" is clicked and
# a clip's path typed into the open dialog, then "OK" and "Start"; the output
# must appear and read back with ffprobe. Then the row's "Play selected file"
# plays the clip, of one known colour, in the picture panel. A close request
# ends the program,
# which writes its settings. Buttons are found from the form descriptions as
# a headless load of the same forms lays them out. Skips only without
# xvfb-run.
set -uo pipefail
app="$1"
layout="$2"  # prints where the buttons are, relative to their window
wm="$3"      # the other smoke program, which sends the close request of a window manager
shot="$4"    # the screenshot kept after the run (and the panel's beside it)

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool xwininfo ffmpeg ffprobe import
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin

# the program's configuration and outputs stay in the work folder
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
clip="$work/clip.avi"
# magenta throughout, a colour nothing else on the screen has
ffmpeg -v error -f lavfi -i color=c=0xff00ff:size=160x120:rate=10 -f lavfi -i sine=frequency=440 -t 2 \
  -c:v mpeg4 -q:v 2 -c:a mp3 "$clip" || fail "no clip could be made"

QV_DISPLAY_DRIVER=headless "$layout" >"$work/layout" 2>>"$work/stderr" || fail "the forms did not load headless"
place() { awk -v k="$1" '$1 == k { print $2, $3 }' "$work/layout"; }
origin() { xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} END{print x + 0, y + 0}'; }
# a click at a control's place in its window (button 3 when asked)
click() {
  local xid="$1" dx dy ox oy
  read -r dx dy < <(place "$2")
  [ -n "$dx" ] || fail "the layout has no $2"
  read -r ox oy < <(origin "$xid")
  xdotool mousemove --sync $((ox + dx)) $((oy + dy)) click "${3:-1}"
}
window() { timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }

unset QV_DISPLAY_DRIVER
export SDL_AUDIODRIVER=dummy
"$app" >"$log" 2>"$work/stderr" &
pid=$!
main=$(window 'Quenvar Video Converter')
[ -n "$main" ] || fail "the main window did not come up"
sleep 0.5

# Task > Convert Video from the keyboard
xdotool key F10
sleep 0.2
xdotool key Right
sleep 0.2
xdotool key Down
sleep 0.2
xdotool key Return
dialog=$(window 'Add Video File To Convert')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"

# the clip through the open dialog
click "$dialog" ButtonAddFiles
open=$(window 'Open')
[ -n "$open" ] || fail "Add Files To Convert did not open the open dialog"
xdotool type --delay 10 "$clip"
xdotool key Return
for _ in $(seq 1 50); do xwininfo -id "$open" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
click "$dialog" ButtonOK
for _ in $(seq 1 50); do xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable && fail "OK did not close the convert dialog"

# the job runs
click "$main" Start
out="$HOME/clip_new.3gp"
ok=""
for _ in $(seq 1 300); do
  if [ -s "$out" ] && ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$out" >"$work/streams" 2>/dev/null &&
    grep -qx video "$work/streams" && grep -qx audio "$work/streams"; then
    ok=1
    break
  fi
  sleep 0.2
done
[ -n "$ok" ] || fail "no readable output appeared at $out"
sleep 1
import -window root "$shot" || fail "the screenshot failed"

# "Play selected file", the first entry of the row's popup, which opens at
# the mouse: the panel shows the clip's magenta (sound goes to SDL's dummy
# device). The part of the panel that is magenta, 0..1: the picture keeps
# its 4:3 in the wider panel, so about 0.59.
magenta() {
  import -window root -crop "${pw}x${ph}+$((ox + px))+$((oy + py))" +repage "$1" 2>/dev/null || { echo 0; return; }
  convert "$1" -fuzz 20% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' -format '%[fx:mean]' info:
}
read -r px py pw ph < <(awk '$1 == "PanelPlay" { print $2, $3, $4, $5 }' "$work/layout")
[ -n "$ph" ] || fail "the layout has no PanelPlay"
read -r ox oy < <(origin "$main")
panel="${shot%.png}-panel.png"
click "$main" Row1 3
sleep 0.5
xdotool mousemove_relative --sync 30 10 click 1
shown=0
for _ in $(seq 1 50); do
  shown=$(magenta "$panel")
  awk -v m="$shown" 'BEGIN { exit !(m > 0.5) }' && break
  sleep 0.2
done
awk -v m="$shown" 'BEGIN { exit !(m > 0.5) }' || fail "the picture panel is not the clip's colour (magenta part $shown, see $panel)"

# the close request of a window manager ends the program; having kept the
# default folders, it writes none of them over the store
"$wm" close "$main"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "the program ended with $status"
settings=$(grep -rl 'Form2 Output Folder' "$XDG_CONFIG_HOME" 2>/dev/null | head -1)
[ -z "$settings" ] || fail "an output folder the run never changed was written to $settings"
! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
echo "X11 convert smoke run passed"
