#!/usr/bin/env bash
# The popups of the bars, the ribbon and the vertical grid as a user meets
# them, with no window manager ("bare"), with openbox or with icewm: each
# opened by the mouse and by the keyboard on a small form, which must show as
# the window on top at its centre, above its form; an item is then picked (a
# click at the item, or keys) and the pick must be taken. One program start
# serves every row. The table of what showed and what was taken is printed at
# the end. Skips without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
mode="$2"  # bare, openbox or icewm
shot="$3"  # the screenshot kept when a check fails

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import convert
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"

checkfail() { smoke_fail_shot "($mode) $row: $*"; }
# A screen point the program logged: "X Y".
place() {
  local line
  line=$(grep -m1 "^at $1 " "$log") || fail "($mode) the program logged no place $1"
  echo "${line#at $1 }"
}
# The mouse to a point (a move onto where it already is would wait for a
# motion that never comes), and a click there.
move_to() {
  if [ "$(xdotool getmouselocation | awk '{print $1, $2}')" = "x:$1 y:$2" ]; then return; fi
  xdotool mousemove --sync "$1" "$2"
}
click_xy() {
  move_to "$1" "$2"
  xdotool click "${3:-1}"
}
click_at() {
  local x y
  read -r x y <<<"$(place "$1")"
  click_xy "$x" "$y" "${2:-1}"
}
# Waits for a popup of a class (a pattern) to show: the window at its centre
# must be an unmanaged window above its form's. $px $py $pick: the item in it.
shows() {
  local at
  next_line "^shown ($1) " || checkfail "no $1 showed"
  read -r _ _ cx cy px py pick <<<"$got"
  at=$(smoke_window_at "$cx" "$cy" "$owner")
  [ -n "$at" ] || checkfail "no window shows at the popup's centre $cx,$cy"
  [[ $at == *" yes "* ]] || checkfail "the window at the popup's centre is $at, not a popup over everything"
  [[ $at == *" above" ]] || checkfail "the popup (${at%% *}) is below its form's window $owner"
  result="on top"
}
# Waits for the pick to be taken.
taken() {
  next_line "$1" || checkfail "the pick was not taken (waited for $1)"
  [[ $result == *"pick taken"* ]] || result="$result, pick taken"
}
pick_click() {
  [ "$pick" != - ] || checkfail "the popup has no item to pick"
  click_xy "$px" "$py"
}
gone() { next_line "^gone ($1)\$" || checkfail "the $1 did not close"; }
# The key tips of the items come up over the popup just shown: the first
# one's is typed, key by key and without Shift (which would leave the tips).
type_first_tip() {
  local tip
  next_line '^shown TzqRibbonKeyTipWindow ' || checkfail "no key tips over the popup's items"
  read -r _ _ _ _ _ _ tip <<<"$got"
  # shellcheck disable=SC2046
  xdotool key $(tr '[:upper:]' '[:lower:]' <<<"$tip" | sed 's/./& /g')
}
begin_row() {
  row="$1"
  result=""
}
end_row() { table+=("$(printf "%-34s %s" "$row" "$result")"); }
# The form takes the keys: a click on a spot of it where nothing happens.
focus_form() { click_xy "$1" "$2"; }

unset QV_DISPLAY_DRIVER
n=0
"$app" run "$log" 2>"$work/stderr" &
pid=$!
next_line '^ready$' || fail "($mode) the forms did not come up"
bars=$(smoke_window '^Popups Bars$')
ribbon=$(smoke_window '^Popups Ribbon$')
grid=$(smoke_window '^Popups Grid$')
[ -n "$bars" ] && [ -n "$ribbon" ] && [ -n "$grid" ] || fail "($mode) the forms' X windows are not there"
bars_frame=$(smoke_root_child "$bars")
ribbon_frame=$(smoke_root_child "$ribbon")
grid_frame=$(smoke_root_child "$grid")
table=()
owner=$bars_frame
read -r bx by <<<"$(smoke_origin "$bars")"
blank_bars="$((bx + 700)) $((by + 200))"

# ---- the bars form ----
focus_form $blank_bars
begin_row "hint (mouse)"
read -r x y <<<"$(place convert)"
xdotool mousemove --sync "$((x - 2))" "$y" mousemove --sync "$x" "$y"
shows '.*Hint.*'
move_to $blank_bars
gone '.*Hint.*'
end_row

for combo in combo font colour tree; do
  list=TzqBarDropDownListBox
  [ $combo = tree ] && list=TzqBarTreeView
  begin_row "$combo list (mouse)"
  click_at "$combo-arrow"
  shows "$list"
  pick_click
  taken "^pick $combo "
  gone "$list"
  end_row
done
# By the keyboard: into the first combo's text, Tab on to the combo, Alt+Down.
tabs=()
for combo in combo font colour tree; do
  list=TzqBarDropDownListBox
  [ $combo = tree ] && list=TzqBarTreeView
  begin_row "$combo list (keyboard)"
  click_at combo-text
  [ ${#tabs[@]} -gt 0 ] && xdotool key "${tabs[@]}"
  xdotool key alt+Down
  shows "$list"
  xdotool key Down Return
  taken "^pick $combo "
  gone "$list"
  xdotool key Escape
  end_row
  tabs+=(Tab)
done

begin_row "quick-customize (mouse)"
click_at mark
shows 'TzqBarQuickControl'
pick_click
shows 'TzqBarQuickAccessSubControl'
entry="$pick"
pick_click
taken "^visible $entry 0\$"
pick_click
taken "^visible $entry 1\$"
xdotool key Escape Escape
gone 'TzqBarQuickAccessSubControl'
gone 'TzqBarQuickControl'
end_row

begin_row "submenu (mouse)"
click_at menu-File
shows 'TzqBarSubMenuControl'
# the sub-menu's entry comes first: resting on it opens the sub-menu
[ "$pick" = Recent ] || checkfail "the menu's first entry is $pick, not Recent"
move_to "$px" "$py"
shows 'TzqBarSubMenuControl'
pick_click
taken '^click First$'
gone 'TzqBarSubMenuControl'
gone 'TzqBarSubMenuControl'
end_row

begin_row "submenu (keyboard)"
focus_form $blank_bars
xdotool key alt+f
shows 'TzqBarSubMenuControl'
xdotool key Right
shows 'TzqBarSubMenuControl'
xdotool key Down Return
taken '^click Second$'
gone 'TzqBarSubMenuControl'
gone 'TzqBarSubMenuControl'
end_row

# ---- the ribbon form ----
owner=$ribbon_frame
read -r rx ry <<<"$(smoke_origin "$ribbon")"
blank_ribbon="$((rx + 150)) $((ry + 250))"

# Where the quick access toolbar's dock is taller than its toolbar, the
# ribbon's band shows under the toolbar: no unpainted (black) pixel there.
begin_row "quick access band"
band=$(grep -m1 '^at qat-band ' "$log")
if [ -n "$band" ]; then
  read -r _ _ x0 y0 x1 y1 <<<"$band"
  no_black() {
    black=$(import -window root png:- 2>/dev/null | convert - -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" txt:- |
      grep -c '#000000')
    [ "$black" = 0 ]
  }
  smoke_until no_black || checkfail "$black black pixels under the quick access toolbar ($x0,$y0 to $x1,$y1)"
  result="ribbon's band"
else
  result="no band: the toolbar fills its dock"
fi
end_row

begin_row "key tips (keyboard)"
focus_form $blank_ribbon
xdotool key alt
shows 'TzqRibbonKeyTipWindow'
xdotool key v
taken '^tab View$'
xdotool key Escape Escape
end_row

begin_row "screen tip (mouse)"
read -r x y <<<"$(place screentip)"
xdotool mousemove --sync "$((x - 2))" "$y" mousemove --sync "$x" "$y"
shows '.*:screentip'
move_to $blank_ribbon
gone '.*:screentip'
end_row

# The toolbar's mark is reached by keys through its key tip, shown while
# buttons did not fit: it drops those buttons down.
begin_row "quick-customize (keyboard)"
focus_form $blank_ribbon
xdotool key alt
next_line '^shown TzqRibbonKeyTipWindow ' || checkfail "no key tips"
xdotool key 0 0
shows 'TzqRibbonQuickAccessPopupBarControl'
type_first_tip
taken '^click Undo[0-9]+$'
gone 'TzqRibbonQuickAccessPopupBarControl'
end_row

begin_row "application menu (mouse)"
click_at appbutton
shows 'TzqBarApplicationMenuControl'
pick_click
taken '^click (Save|Print)$'
end_row

begin_row "application menu (keyboard)"
xdotool key alt f
shows 'TzqBarApplicationMenuControl'
xdotool key Down Return
taken '^click Save$'
end_row

begin_row "collapsed group (mouse)"
click_at tab-Home
click_at group-Wide-collapsed
shows 'TzqRibbonCollapsedGroupPopupBarControl'
pick_click
taken '^click Wide'
end_row

begin_row "collapsed group (keyboard)"
xdotool key alt h w
shows 'TzqRibbonCollapsedGroupPopupBarControl'
type_first_tip
taken '^click Wide'
end_row

# a double click on the active tab hides the groups
read -r tx ty <<<"$(place tab-Home)"
move_to "$tx" "$ty"
xdotool click --repeat 2 --delay 80 1
next_line '^groups hidden$' || fail "($mode) a double click on the tab did not minimize the ribbon"

begin_row "minimized groups (mouse)"
click_at tab-View
shows 'TzqRibbonTabGroupsPopupWindow'
pick_click
taken '^click '
end_row

begin_row "minimized groups (keyboard)"
focus_form $blank_ribbon
xdotool key alt h
shows 'TzqRibbonTabGroupsPopupWindow'
type_first_tip
taken '^click '
end_row

# ---- the grid form ----
owner=$grid_frame
# A row's header dragged onto another row: the picture of the header shows
# under the mouse, follows it while the button is held and goes at the drop.
begin_row "drag image (mouse)"
read -r ax ay <<<"$(place row-Alpha)"
read -r dx dy <<<"$(place row-Delta)"
# Waits for the window at a point to be $1 (a pattern).
window_at() {
  at=$(smoke_window_at "$2" "$3" "$owner")
  # shellcheck disable=SC2053
  [[ $at == $1 ]]
}
window_at_is() { smoke_until window_at "$@"; }
move_to "$ax" "$ay"
xdotool mousedown 1
# out of the drag-start square along the row, then on to the target (the row
# pressed is the one dragged, wherever the mouse is when the program reads the
# press); the picture comes with the moves after the drag began, and moves the
# program reads together merge into one: the hand goes on moving, a pixel up
# and down, until the picture shows
xdotool mousemove --sync "$((ax + 12))" "$ay"
dragged_shows() { tail -n +"$((n + 1))" "$log" | grep -q '^shown TcxDragImage '; }
for ((i = 0; i < smoke_patience * 10; ++i)); do
  xdotool mousemove --sync "$((dx + 6))" "$((dy - 10 - i % 2))"
  dragged_shows && break
  sleep 0.1
done
move_to "$((dx + 6))" "$((dy - 10))"
shows 'TcxDragImage'
window_at_is '* yes above' "$((dx + 6))" "$((dy - 10))" || checkfail "the drag image is not under the mouse ($at)"
image="$at"
xdotool mousemove --sync "$dx" "$dy"
next_line '^moved TcxDragImage ' || checkfail "the drag image did not follow the mouse"
window_at_is "$image" "$dx" "$dy" || checkfail "the drag image was left behind the mouse ($at)"
xdotool mouseup 1
gone 'TcxDragImage'
taken '^rows Beta,Gamma,Delta\(Alpha\)$'
end_row

# One click on the arrow of a combo of a form that is not active opens its
# list at once.
owner=$bars_frame
begin_row "combo list (first click)"
focus_form $blank_ribbon
click_at combo-arrow
shows TzqBarDropDownListBox
pick_click
taken "^pick combo "
gone TzqBarDropDownListBox
end_row

smoke_stop_form
echo "X11 popups smoke run ($mode) passed:"
printf '%s\n' "${table[@]}"
