#!/usr/bin/env bash
# The smoke run of the X11 display on a private Xvfb: opens the program's
# window, checks the window tree and properties, compares a screenshot with
# the memory-only rendering, clicks, types, drags, copies and pastes, then
# closes it as a window manager would. A second server without shared memory
# repeats the screenshot. Skips only without Xvfb.
set -uo pipefail
app="$1"
queue_app="$2"

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_PASS:-}" ]; then
  smoke_need xdotool xwininfo xprop xdpyinfo xclip import compare
  # then the window once more on a server without shared memory
  QV_SMOKE_PASS=full bash "$0" "$@" || exit $?
  QV_SMOKE_PASS=plain exec bash "$0" "$@"
fi
if [ "$QV_SMOKE_PASS" = plain ]; then smoke_begin -extension MIT-SHM; else smoke_begin; fi
# The checks are retried (smoke_until): the server may not have done what
# the program asked yet.
at() { [ "$(smoke_geometry "$1")" = "$2" ]; }
mapstate() { xwininfo -id "$1" | grep -q "$2"; }
# xclip sets the clipboard from the child it leaves behind, which may take
# the selection a moment after xclip returns: true once TARGET holds BYTES.
xclip_offers() { [ "$(timeout "$smoke_patience" xclip -o -selection clipboard -t "$1" 2>/dev/null | wc -c)" = "$2" ]; }

unset QV_DISPLAY_DRIVER
# the message loop never sleeps over an event that Xlib has read already
timeout "$smoke_patience" "$queue_app" >"$work/queue" 2>&1 || fail "$(cat "$work/queue")"
"$app" run "$log" 2>"$work/stderr" &
pid=$!
wait_for 'ready [0-9]* [0-9]* [0-9]*' || fail "the window did not come up"
read -r _ native inX inY < <(grep '^ready' "$log")
xid=$(smoke_window '^QV Smoke$')
[ -n "$xid" ] || fail "no X window named QV Smoke"

# the window tree and what the window says of itself
[ "$(smoke_geometry "$xid")" = "100 100 360 260" ] || fail "window geometry is $(smoke_geometry "$xid")"
props=$(xprop -id "$xid" _NET_WM_NAME WM_CLASS _NET_WM_WINDOW_TYPE _MOTIF_WM_HINTS WM_PROTOCOLS)
for want in '_NET_WM_NAME(UTF8_STRING) = "QV Smoke"' '"quenvar", "Quenvar"' '_NET_WM_WINDOW_TYPE_NORMAL' \
            'WM_DELETE_WINDOW' '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0'; do
  grep -qF -- "$want" <<<"$props" || fail "xprop lacks $want: $props"
done
hints=$(xprop -id "$xid" WM_NORMAL_HINTS)
grep -q "program specified minimum size: 112 by 27" <<<"$hints" || fail "size limits: $hints"
xprop -id "$xid" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the window has no 32x32 icon"
[ "$native" != 0 ] || fail "the video child got no native window"
children=$(xwininfo -children -id "$xid")
grep -q "$(printf '0x%x' "$native")" <<<"$children" || fail "native window $native is not a child: $children"
[ "$(smoke_geometry "$native")" = "$((inX - 120)) $((inY + 110)) 120 80" ] || fail "native window at $(smoke_geometry "$native")"

# the screenshot is the headless rendering, pixel for pixel
import -window "$xid" "$work/x11.png" || fail "import failed"
QV_DISPLAY_DRIVER=headless "$app" render "$work/headless.png" || fail "headless rendering failed"
diff=$(compare -metric AE "$work/x11.png" "$work/headless.png" null: 2>&1)
[ "$diff" = "0" ] || fail "screenshot differs from the headless rendering in $diff pixels"
# resized by another client, the window shows its new size's pixels, and its old size's again
for size in "420 300" "360 260"; do
  read -r w h <<<"$size"
  xdotool windowsize "$xid" "$w" "$h"
  sized() { [ "$(smoke_geometry "$xid" | cut -d' ' -f3-)" = "$w $h" ]; }
  smoke_until sized || fail "the window did not take the size $w x $h: $(smoke_geometry "$xid")"
  QV_DISPLAY_DRIVER=headless "$app" render "$work/headless-$w.png" "$w" "$h" || fail "headless rendering failed"
  same() {
    import -window "$xid" "$work/x11-$w.png" || return 1
    diff=$(compare -metric AE "$work/x11-$w.png" "$work/headless-$w.png" null: 2>&1)
    [ "$diff" = "0" ]
  }
  smoke_until same || fail "at $w x $h the screenshot differs from the headless rendering in $diff pixels"
done

if [ "$QV_SMOKE_PASS" = plain ]; then
  # the pixels went through plain image requests
  ! xdpyinfo -queryExtensions | grep -q MIT-SHM || fail "the server still offers shared memory"
  "$app" close "$xid"
  wait "$pid" || fail "the program ended with $?"
  pid=""
  echo "X11 smoke run without shared memory passed"
  exit 0
fi

# pointer: a click and a wheel notch in the child window
xdotool mousemove --sync $((inX + 20)) $((inY + 30)) click 1
wait_for 'click 20 30' || fail "the click did not arrive at 20,30"
xdotool click 4
wait_for 'wheel 120' || fail "the wheel notch did not arrive"

# another program takes the keyboard; Shift held while it has it counts once ours is back
root=$(xwininfo -root | awk '/Window id:/{print $4}')
xdotool windowfocus --sync "$root"
wait_for 'app inactive' || fail "losing the keyboard did not deactivate the program"
# a wheel notch, which activates nothing: once it arrived, the program has
# read what came before it, and had its chance to take the keyboard back
n=$(lines)
xdotool mousemove --sync $((inX + 20)) $((inY + 30)) click 4
wait_for 'wheel 120' || fail "a wheel notch while another program has the keyboard did not arrive"
focus=$(xdotool getwindowfocus)
[ "$((focus))" = "$((root))" ] || fail "the program took the keyboard back (focus $focus)"
xdotool mousemove --sync 900 700  # keys go to the window under the pointer while the root has the focus
xdotool keydown shift
xdotool windowfocus --sync "$xid"
wait_for 'app active' || fail "getting the keyboard back did not activate the program"
xdotool mousemove --sync $((inX + 21)) $((inY + 31)) click 1
wait_for 'click 21 31 shift' || fail "Shift held on coming back did not count"
xdotool keyup shift
xdotool mousemove --sync $((inX + 22)) $((inY + 32)) click 1
wait_for 'click 22 32' || fail "Shift let go did not count"

# keyboard: plain characters, one the keyboard map lacks, and Return
xdotool type --delay 30 'Hello, World'
# xdotool lends the missing key a keycode and takes it back after the delay:
# a loaded program must read the key before then
xdotool type --delay 500 'é'
xdotool key Return
wait_for 'typed Hello, Worldé' || fail "typing did not arrive"

# a modal dialog hidden by Return: the keys are the window's again, also
# after a late notice that the hidden dialog got them (a window manager's
# focus given as the dialog went), which activates no hidden window
xdotool key F1
wait_for 'dialog shown' || fail "F1 did not show the dialog"
dialog=$(smoke_window '^QV Smoke dialog$')
[ -n "$dialog" ] || fail "the dialog did not come up"
smoke_wait_focus "$dialog" || fail "the dialog did not get the focus: $(smoke_focus_name)"
xdotool key Return
wait_for 'dialog hidden' || fail "Return did not hide the dialog"
smoke_wait_focus "$xid" || fail "the window did not get the focus back from the dialog: $(smoke_focus_name)"
"$app" focusin "$dialog" || fail "the focus notice was not sent"
xdotool type --delay 30 'back'
xdotool key Return
wait_for 'typed back' || fail "the keys after the dialog did not reach the window: $(smoke_focus_name)"

# clipboard both ways
xdotool key F5
wait_for 'copied' || fail "F5 did not copy"
got=$(timeout "$smoke_patience" xclip -o -selection clipboard)
[ "$got" = "Quenvar ✓ clip" ] || fail "xclip read '$got'"
targets=$(timeout "$smoke_patience" xclip -o -selection clipboard -t TARGETS | tr '\n' ' ')
for want in UTF8_STRING text/plain\;charset=utf-8 image/png; do
  grep -qF -- "$want" <<<"$targets" || fail "the clipboard does not offer $want: $targets"
done
[ "$(timeout "$smoke_patience" xclip -o -selection clipboard -t image/png | tail -c 5)" = smoke ] || fail "the image did not come through"
printf 'from xclip' | xclip -i -selection clipboard
smoke_until xclip_offers UTF8_STRING 10 || fail "xclip did not take the clipboard"
xdotool key F6
wait_for 'paste from xclip' || fail "pasting what xclip holds failed"
xdotool key F4
wait_for 'copied large' || fail "F4 did not copy"
[ "$(timeout "$smoke_patience" xclip -o -selection clipboard | wc -c)" = 3000000 ] || fail "three megabytes did not reach xclip"
# requestors that go while the program answers them, before the first piece
# and between two: their end is no error of the program's, which serves the
# next one as before
timeout "$smoke_patience" "$app" leave asking || fail "the requestor leaving at once did not get its answer"
timeout "$smoke_patience" "$app" leave reading || fail "the requestor leaving between two pieces did not get them"
[ "$(timeout "$smoke_patience" xclip -o -selection clipboard | wc -c)" = 3000000 ] ||
  fail "three megabytes did not reach xclip after a requestor left"
printf 'x' | xclip -i -selection clipboard -t image/png
smoke_until xclip_offers image/png 1 || fail "xclip did not take the clipboard"
xdotool key F8
wait_for 'types image/png' || fail "the types another program offers were not listed"
xdotool key F6
wait_for 'paste failed' || fail "text was pasted from a clipboard that holds none"
head -c 3000000 /dev/zero | tr '\0' 'q' | xclip -i -selection clipboard
smoke_until xclip_offers UTF8_STRING 3000000 || fail "xclip did not take the clipboard"
xdotool key F9
wait_for 'pasted 3000000 bytes' || fail "pasting three megabytes failed"
# copies one after another, each replacing what the program put there
# before: text, then a picture, then another picture, each read by another
# program in every form the clipboard offers for it
clip_read() { timeout "$smoke_patience" xclip -o -selection clipboard -t "$1" 2>/dev/null; }
clip_offers() { clip_read TARGETS | grep -qx -- "$1"; }
clip_picture() { [ "$(clip_read "$1" | convert - -format '%w %h %[hex:p{0,0}]' info: 2>/dev/null)" = "$2" ]; }
xdotool key F2
wait_for 'copied text 1' || fail "F2 did not copy"
[ "$(clip_read UTF8_STRING)" = "Quenvar text 1" ] || fail "the copied text did not reach xclip: '$(clip_read UTF8_STRING)'"
[ "$(clip_read STRING)" = "Quenvar text 1" ] || fail "the copied text did not reach xclip as STRING"
! clip_offers image/png || fail "a copy of text still offers the picture before it"
for copy in 2 3; do
  xdotool key F3
  wait_for "copied picture $copy" || fail "F3 did not copy"
  clip_offers image/png || fail "picture $copy is not offered: $(clip_read TARGETS | tr '\n' ' ')"
  clip_picture image/png "$copy 3 C02010" || fail "picture $copy reached xclip as '$(clip_read image/png | convert - -format '%w %h %[hex:p{0,0}]' info: 2>&1)'"
  if clip_offers image/bmp; then clip_picture image/bmp "$copy 3 C02010" || fail "picture $copy did not come as a BMP"; fi
  ! clip_offers UTF8_STRING || fail "a copy of a picture still offers the text before it"
done
# a late notice of a loss that is over changes nothing
xdotool key Insert
wait_for 'copied again' || fail "Insert did not copy"
[ "$(clip_read UTF8_STRING)" = "taken again" ] || fail "the clipboard taken again reached xclip as '$(clip_read UTF8_STRING)'"

# moving: by the caption with the manager's own loop, then by another client;
# a busy program reads the press, the move, the release and the move after
# it at once: the window goes where the mouse was at the release
xdotool mousemove --sync 160 110
kill -STOP "$pid"
xdotool mousedown 1 mousemove --sync 190 140 mouseup 1 mousemove --sync 300 300
kill -CONT "$pid"
wait_for 'pos 130 130' || fail "dragging the caption did not move the window: $(grep '^pos' "$log" | tail -1)"
smoke_until at "$xid" "130 130 360 260" || fail "after the drag the X window is at $(smoke_geometry "$xid")"
xdotool windowmove "$xid" 200 150
wait_for 'pos 200 150' || fail "a move by another client did not reach the window"

# the native window follows its window: hidden, then shown elsewhere
xdotool key F11
wait_for 'video hidden' || fail "F11 did not hide the video window"
smoke_until mapstate "$native" IsUnMapped || fail "the native window stayed mapped"
xdotool key F12
wait_for 'video moved' || fail "F12 did not move the video window"
smoke_until mapstate "$native" IsViewable || fail "the native window did not come back"
read -r wx wy _ _ < <(smoke_geometry "$xid")
smoke_until at "$native" "$((inX - 120 + 10 + wx - 100)) $((inY + 115 + wy - 100)) 100 70" ||
  fail "the moved native window is at $(smoke_geometry "$native")"

# a popup holding the capture: override-redirect, owned, and it sees a press outside the program
xdotool key F7
wait_for 'popup' || fail "F7 did not open the popup"
popup=$(smoke_search --class quenvar | grep -vx "$xid" | while read -r w; do
  xwininfo -all -id "$w" | grep -q 'Override Redirect State: yes' && echo "$w"; done | head -1)
[ -n "$popup" ] || fail "no override-redirect popup among $(smoke_search --class quenvar | tr '\n' ' ')"
pprops=$(xprop -id "$popup" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE)
grep -q "$(printf '0x%x' "$xid")" <<<"$pprops" || fail "the popup is not transient for its owner: $pprops"
grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU <<<"$pprops" || fail "the popup's type: $pprops"
smoke_until "$app" grabbed || fail "the popup holding the capture did not grab the pointer"
xdotool mousemove --sync 900 700 click 1
wait_for 'popup click outside' || fail "the grab did not bring the outside press to the popup"

# the window manager's states: maximised, minimised and back
"$app" state "$xid" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
wait_for 'maximized' || fail "_NET_WM_STATE maximised did not maximise the window"
covers_screen() {
  local x y w h
  read -r x y w h < <(smoke_geometry "$xid")
  [ "$x" -le 0 ] && [ "$y" -le 0 ] && [ "$w" -ge 1024 ] && [ "$h" -ge 768 ]
}
smoke_until covers_screen || fail "maximised to $(smoke_geometry "$xid")"
"$app" state "$xid" _NET_WM_STATE_HIDDEN
wait_for 'minimized' || fail "_NET_WM_STATE hidden did not minimise the window"
smoke_until mapstate "$xid" IsUnMapped || fail "without a window manager a minimised window is unmapped"
"$app" state "$xid"
wait_for 'restored' || fail "clearing _NET_WM_STATE did not restore the window"
smoke_until at "$xid" "200 150 360 260" || fail "restored to $(smoke_geometry "$xid")"
smoke_until mapstate "$xid" IsViewable || fail "the restored window is not shown"

# panels of a window manager shrink the work area
"$app" workarea 0 30 1024 700
wait_for 'workarea 0 30 1024 730' || fail "the work area did not follow _NET_WORKAREA"

# the close request of a window manager ends the program
smoke_close_form "$app" "$xid"
echo "X11 smoke run passed"
