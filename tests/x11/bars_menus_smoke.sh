#!/usr/bin/env bash
# The converter's menus as a user meets them, with no window manager
# ("bare"), with openbox or with icewm: each menu of the menu bar opened by a
# click on it and by its Alt key, which must show as the window on top at its
# second item, above the program's window, its shadow blended over what lies
# beneath (not solid black); the item is then picked with a click, or Down
# and Return, and must run. Skips without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
form="$2"
mode="$3"  # bare, openbox or icewm
shot="$4"  # the screenshot kept when a check fails

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"

checkfail() { smoke_fail_shot "($mode) $*"; }
# The menu just shown ($got): the top window at its item is a popup above
# the program's window, and the shadow beside it is not solid black.
check_menu() {
  local at rgb
  read -r _ menu x y sx sy item <<<"$got"
  at=$(smoke_window_at "$x" "$y" "$frame")
  [ -n "$at" ] || checkfail "$menu: no window shows at its item $x,$y"
  [[ $at == *" yes "* ]] || checkfail "$menu: the window at its item is $at, not a popup over everything"
  [[ $at == *" above" ]] || checkfail "$menu: its window (${at%% *}) is below the program's $frame"
  rgb=$(import -window root -crop "1x1+$sx+$sy" +repage txt:- 2>/dev/null | awk 'NR == 2 { print $3 }')
  [ -n "$rgb" ] || checkfail "$menu: no pixel could be read at $sx,$sy"
  [ "$rgb" != "#000000" ] || checkfail "$menu: its shadow at $sx,$sy is solid black"
  shadows="$shadows $rgb"
  shown=$((shown + 1))
}

unset QV_DISPLAY_DRIVER
n=0
"$app" run "$form" "$log" 2>"$work/stderr" &
pid=$!
next_line '^ready ' || fail "($mode) the form did not come up"
xid=$(smoke_window '^Quenvar Video Converter$')
[ -n "$xid" ] || fail "($mode) no X window named Quenvar Video Converter"
frame=$(smoke_root_child "$xid")
# A window manager maps and focuses the window late on a busy machine, and
# may place it elsewhere than the program's points were taken at: the
# clicks wait for the keyboard to be there and go where the window is.
smoke_wait_focus "$xid" || fail "($mode) the window did not get the keyboard focus ($(smoke_focus_name))"
read -r _ lx ly < <(grep '^origin ' "$log")
read -r wx wy < <(smoke_origin "$xid")
[ -n "$ly" ] && [ -n "$wy" ] || fail "($mode) the window's place is not known"
shown=0
picked=0
shadows=""
for menu in File Task Help; do
  key="alt+$(tr '[:upper:]' '[:lower:]' <<<"${menu:0:1}")"
  place=$(grep "^at $menu " "$log" | head -1)
  [ -n "$place" ] || fail "($mode) the menu bar has no $menu"
  read -r _ _ mx my <<<"$place"
  mx=$((mx - lx + wx)) my=$((my - ly + wy))
  xdotool mousemove --sync "$mx" "$my" click 1
  next_line "^menu $menu " || checkfail "a click on $menu did not show its menu"
  check_menu
  xdotool mousemove --sync "$x" "$y" click 1
  next_line "^click $(rx "$item")\$" || checkfail "$menu: the click on \"$item\" did not run it"
  picked=$((picked + 1))
  xdotool key "$key"
  next_line "^menu $menu " || checkfail "$key did not show the $menu menu"
  check_menu
  xdotool key Down Return
  next_line "^click $(rx "$item")\$" || checkfail "$menu: Down and Return did not run \"$item\""
  picked=$((picked + 1))
done
# Alt pressed alone is menu mode: Escape ends it, and after Alt again the
# underlined letter opens its menu.
xdotool key alt Escape alt f
next_line "^menu File " || checkfail "Alt, Escape, Alt and F did not show the File menu"
check_menu
xdotool key Down Return
next_line "^click $(rx "$item")\$" || checkfail "File: Down and Return after Alt, F did not run \"$item\""
picked=$((picked + 1))
smoke_stop_form
echo "X11 menus smoke run ($mode) passed: $shown menus shown on top (shadow pixels$shadows), $picked picks taken"
