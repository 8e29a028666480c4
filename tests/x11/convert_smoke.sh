#!/usr/bin/env bash
# The converter itself on a private Xvfb, as a user meets it: F10 and the
# arrows open "Task" and "Convert Video", "Add Files To Convert" is clicked and
# a clip's path typed into the open dialog, then "OK" and "Start"; the output
# must appear and read back with ffprobe. Then the row's "Play selected file"
# plays the clip, of one known colour, in the picture panel. A close request
# ends the program,
# which writes its settings, and it has caused no X error all along.
# Buttons are found from the form descriptions as a headless load of the
# same forms lays them out. Set-ups: "bare" (no window manager) and
# "icewm-late", icewm started once the main window shows, as a session that
# starts its programs beside its window manager has it: the program takes
# to the manager as it comes, and never restacks the windows the manager
# framed as though they were still its own. Skips only without Xvfb or icewm.
set -uo pipefail
app="$1"
layout="$2"  # prints where the buttons are, relative to their window
wm="$3"      # the other smoke program, which sends the close request of a window manager
shot="$4"    # the screenshot kept after the run (and the panel's beside it)
mode="${5:-bare}"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo ffmpeg ffprobe import
[ "$mode" = bare ] || smoke_need_wm icewm
smoke_begin

clip="$work/clip.avi"
# magenta throughout, a colour nothing else on the screen has
ffmpeg -v error -f lavfi -i color=c=0xff00ff:size=160x120:rate=10 -f lavfi -i sine=frequency=440 -t 2 \
  -c:v mpeg4 -q:v 2 -c:a mp3 "$clip" || fail "no clip could be made"

smoke_layout "$layout"
smoke_start_program
if [ "$mode" = icewm-late ]; then
  smoke_start_wm icewm
  framed() { [ "$(smoke_root_child "$main")" != "$(($main))" ]; }
  smoke_until framed || fail "icewm did not frame the main window"
  smoke_wait_focus "$main" || xdotool windowfocus --sync "$main" 2>/dev/null
  smoke_wait_focus "$main" || fail "the main window did not get the focus back under icewm"
fi

# Task > Convert Video from the keyboard
smoke_keys F10 Right Down Return
dialog=$(smoke_window '^Add Video File To Convert$')
[ -n "$dialog" ] || fail "Task > Convert Video did not open the convert dialog"

# the clip through the open dialog
smoke_click "$dialog" ButtonAddFiles
open=$(smoke_window '^Open$')
[ -n "$open" ] || fail "Add Files To Convert did not open the open dialog"
xdotool type --delay 10 "$clip"
xdotool key Return
smoke_until smoke_gone "$open" || fail "the typed name did not close the open dialog"
# the profile through its list, opened by a click: the first one, which is
# the one the output's name has
popups0=$(smoke_popups)
list_shown() { [ "$(smoke_popups)" != "$popups0" ]; }
list_gone() { [ "$(smoke_popups)" = "$popups0" ]; }
smoke_click "$dialog" ComboOutputFormat
smoke_until list_shown || fail "a click on the profile combo opened no list"
smoke_keys Home Return
smoke_until list_gone || fail "Return did not close the profile list"
smoke_click "$dialog" ButtonOK
smoke_until smoke_gone "$dialog" || fail "OK did not close the convert dialog"

# the job runs
smoke_click "$main" Start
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
read -r ox oy < <(smoke_origin "$main")
panel="${shot%.png}-panel.png"
popups0=$(smoke_popups)
popup_shown() { [ "$(smoke_popups)" != "$popups0" ]; }
# The row's popup stays locked until the batch ends, at the program's next
# look after the job (a second or more after the output is whole, later on
# a busy machine): a user who gets no popup right-clicks again, and so does
# this run. The popup opens with its corner at the pointer, so that a
# right-click sent again while a late one comes up lands on that popup, not
# beside it, and does not close it.
tries=0
until popup_shown; do
  ((tries++ < smoke_patience / 5)) || fail "right clicks on the row opened no popup"
  smoke_click "$main" Row1 3
  smoke_patience=5 smoke_until popup_shown
done
# the finished job, its row's popup over it
import -window root "$shot" || fail "the screenshot failed"
xdotool mousemove_relative --sync 30 10 click 1
shown=0
plays() {
  shown=$(magenta "$panel")
  awk -v m="$shown" 'BEGIN { exit !(m > 0.5) }'
}
smoke_until plays || fail "the picture panel is not the clip's colour (magenta part $shown, see $panel)"

# the close request of a window manager ends the program; having kept the
# default folders, it writes none of them over the store
smoke_close_program
settings=$(grep -rl 'Form2 Output Folder' "$XDG_CONFIG_HOME" 2>/dev/null | head -1)
[ -z "$settings" ] || fail "an output folder the run never changed was written to $settings"
echo "X11 convert smoke run ($mode) passed (the row's popup came at right click $tries)"
