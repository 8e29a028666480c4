#!/usr/bin/env bash
# Every list of the settings grids as a user meets them: in the main window
# (showing a job added first) and in the convert, split and join dialogs
# (each over the main window), each grid row with a list is opened by the
# mouse (a click on its value, and another when the first only opened the
# editor) or by the keyboard alone (Return or F2 shows the row's editor,
# then F4 or Alt+Down drops its list), and must show as the window on top
# at the item to pick, above its own window; the item is then picked with a
# click, or the arrow and Return, and the row must take it. In each window
# the item under the mouse shows highlighted on the screen before the first
# click. Runs with no window manager ("bare"), with openbox or with icewm.
# Skips without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
mode="$2"  # bare, openbox or icewm
shot="$3"  # the screenshot kept when a check fails

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"
clip="$work/clip.avi"
echo clip >"$clip"

checkfail() { smoke_fail_shot "($mode, $which) $*"; }
# The list just dropped ($got) is the top window where its item lies, not
# the window manager's, and above the grid's own window.
check_shown() {
  local at
  read -r _ row x y hx hy key pick <<<"$got"
  at=$(smoke_window_at "$x" "$y" "$frame")
  [ -n "$at" ] || checkfail "row $row: no window shows at its list item $x,$y"
  [[ $at == *" yes "* ]] || checkfail "row $row: the window at its list item is $at, not a popup over everything"
  [[ $at == *" above" ]] || checkfail "row $row: its list (${at%% *}) is below its window $frame"
  shown=$((shown + 1))
}

# A click on the row's value opens its editor, the next its list.
open_by_mouse() {
  read -r ox oy < <(smoke_origin "$xid")
  smoke_mouse_to $((ox + dx)) $((oy + dy))
  # the editor may have followed the focus to the row, told by the time the
  # program answers a Shift key sent after the move (it opens once the grid
  # painted)
  xdotool key shift
  next_line '^sign$' || checkfail "row $row: a Shift key was not answered"
  if ! grep -qx "editing $row" "$log"; then
    xdotool click 1
    next_line "^editing $row\$" || checkfail "row $row: a click on its value did not open its editor"
  fi
  xdotool click 1
  next_line "^dropped $row " || checkfail "row $row: a click on its value did not show its list"
  check_shown
}
# A row reached by the keyboard shows no editor until a key opens it, and
# only the open editor drops its list. Keyboard rows take turns at the two
# ways (Return then F4, F2 then Alt+Down).
open_by_key() {
  local show=Return drop=F4
  ((keyed % 2 == 1)) && { show=F2; drop=alt+Down; }
  xdotool key "$show"
  next_line "^editing $row\$" || checkfail "row $row: $show did not open its editor"
  xdotool key "$drop"
  next_line "^dropped $row " || checkfail "row $row: $drop did not show its list"
  check_shown
}
# The first pick by the mouse in each window looks at the screen first: the
# item under the mouse shows highlighted.
pick_by_mouse() {
  local seen
  [ -n "$hovered" ] && { xdotool mousemove --sync "$x" "$y" click 1; picked_by_click; return; }
  hovered=1
  xdotool mousemove --sync "$x" "$((y - 1))"
  xdotool mousemove --sync "$x" "$y"
  highlighted() {
    seen=$(import -window root -crop "1x1+$hx+$hy" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1)
    [ "$seen" = "#$highlight" ]
  }
  smoke_until highlighted || checkfail "row $row: \"$pick\" under the mouse is drawn $seen, not highlighted #$highlight"
  xdotool click 1
  picked_by_click
}
picked_by_click() {
  next_line "^value $row $(rx "$pick")\$" || checkfail "row $row: the click on \"$pick\" was not taken"
  picked=$((picked + 1))
}
pick_by_key() {
  xdotool key "$key" Return
  next_line "^value $row $(rx "$pick")\$" || checkfail "row $row: $key and Return did not pick \"$pick\""
  picked=$((picked + 1))
}

declare -A titles=([main]='Quenvar Video Converter' [convert]='Add Video File To Convert'
                   [split]='Split Video File' [join]='Video Joiner')
turn=0
[ "$mode" = openbox ] && turn=1
rows=0
shown=0
picked=0
keyed=0
for which in main convert split join; do
  n=0
  hovered=""
  rm -f "$log"
  # the main window's grid shows the lists of a job added first
  job=()
  [ "$which" = main ] && job=("$clip")
  "$app" "$which" "$log" "${job[@]}" 2>"$work/stderr" &
  pid=$!
  next_line '^highlight ' || fail "($mode) the $which window did not come up"
  highlight="${got#highlight }"
  next_line '^ready$' || fail "($mode) the $which window did not come up"
  # the window manager maps it, slowly on a loaded machine
  xid=$(smoke_window "^${titles[$which]}\$")
  [ -n "$xid" ] || fail "($mode) no window named ${titles[$which]}"
  frame=$(smoke_root_child "$xid")
  # the first key (Down, where no row has the focus yet) needs the keyboard
  smoke_wait_focus "$xid" || fail "($mode) the $which window did not get the keyboard focus ($(smoke_focus_name))"
  next_line '^focus ' || fail "($mode, $which) no grid row has the focus"
  while :; do
    read -r _ row dx dy last <<<"$got"
    if [ "$dx" != - ]; then
      rows=$((rows + 1))
      # Rows take turns at the mouse and the keyboard (the other way round
      # in the next set-up, so each row meets both); in the convert dialog
      # each list is opened again by the mouse just after a pick.
      if [ "$which" = convert ]; then
        open_by_mouse && pick_by_mouse && open_by_mouse && pick_by_key
      elif (((rows + turn) % 2 == 0)); then
        open_by_mouse && pick_by_mouse
      else
        open_by_key && pick_by_key && keyed=$((keyed + 1))
      fi
    else
      last="$dy"
    fi
    [ "$last" = last ] && break
    xdotool key Down
    next_line '^focus ' || checkfail "Down did not move on from row $row"
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  ! grep -q 'X error' "$work/stderr" || fail "($mode, $which) the program caused X errors: $(cat "$work/stderr")"
done
[ "$rows" -gt 0 ] || fail "($mode) no grid row with a list was found"
[ "$keyed" -gt 0 ] || fail "($mode) no list was picked from by the keyboard"
echo "X11 grid lists smoke run ($mode) passed: $rows rows, $shown lists shown on top, $picked picks taken, $keyed of them by the keyboard alone"
