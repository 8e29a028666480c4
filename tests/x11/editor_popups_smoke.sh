#!/usr/bin/env bash
# The editors' popups as a user meets them, with no window manager ("bare"),
# with openbox, with icewm or with fluxbox as it comes ("fluxbox-login", its
# log-in box closed first): on a small stay-on-top form, each editor's popup
# (combo box, date, calculator, popup edit, lookup combo, image combo, BLOB,
# MRU) is opened by the mouse (a click on its button) and by the keyboard
# alone (Tab to the editor, then Alt+Down or F4); it must show as the window
# on top at its centre, above its form, where the program put it, under its
# editor (or over it, once the form is moved near the screen's foot). A pick
# is then made (a click on an item or a day, keys of the calculator, text
# typed and taken by OK or Ctrl+Enter), the editor must take it and the popup
# must close. A list-only editor's list opens and closes by clicks on its
# text; Escape and a click beside a popup close it and keep the value. One
# program start serves every row; the table of what showed and what was
# taken is printed at the end. Skips without Xvfb or the window manager.
# QV_SMOKE_SHOTS=DIR keeps a picture of every popup open.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
mode="$2"  # bare, openbox, icewm or fluxbox-login
shot="$3"  # the screenshot kept when a check fails

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"

checkfail() { smoke_fail_shot "($mode) $row: $*"; }
# The last screen point the program logged for a name: "X Y" (bash alone
# reads the log).
place() {
  local i
  local -a all
  mapfile -t all <"$log"
  for ((i = ${#all[@]} - 1; i >= 0; --i)); do
    [[ ${all[i]} == "at $1 "* ]] && { echo "${all[i]#at $1 }"; return; }
  done
  fail "($mode) the program logged no place $1"
}
# A click at a point: the move and the click in one call (every call of a
# tool costs a program start, which counts on a loaded machine).
click_xy() { xdotool mousemove "$1" "$2" click 1; }
click_at() {
  local x y
  read -r x y <<<"$(place "$1")"
  click_xy "$x" "$y"
}
# The topmost viewable window at a screen point, as smoke_window_at finds it,
# with where it lies: sets at_id, at_override (yes/no), at_place (above or
# below the form's frame), at_x, at_y (its top left) and at_h (its height).
# Bash reads the listings and no subshell runs: two tool calls in all.
popup_at() {
  local line id info
  local -a lines
  at_id="" at_place=above
  mapfile -t lines < <(xwininfo -root -children)
  for line in "${lines[@]}"; do
    [[ $line =~ ^\ +(0x[0-9a-f]+)\ .*\)\ \ ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+) ]] || continue
    id=$((BASH_REMATCH[1]))
    if (($1 >= BASH_REMATCH[4] && $1 < BASH_REMATCH[4] + BASH_REMATCH[2] && $2 >= BASH_REMATCH[5] &&
         $2 < BASH_REMATCH[5] + BASH_REMATCH[3])); then
      at_x=${BASH_REMATCH[4]} at_y=${BASH_REMATCH[5]} at_h=${BASH_REMATCH[3]}
      info=$(xwininfo -id "$id" 2>/dev/null)
      if [[ $info == *IsViewable* ]]; then
        at_id=$id
        [[ $info == *"Override Redirect State: yes"* ]] && at_override=yes || at_override=no
        return 0
      fi
    fi
    [ "$id" = "$(($3))" ] && at_place=below
  done
}
# Waits for the editor's popup: the window at its centre must be an unmanaged
# window above the form's, where the program put it, under or over its
# editor. $px $py $pick: the item in it.
shows() {
  local x y ex ey et
  next_line "^shown $kind " || checkfail "no popup showed"
  read -r _ _ _ x y cx cy px py pick <<<"$got"
  popup_at "$cx" "$cy" "$frame"
  [ -n "$at_id" ] || checkfail "no window shows at the popup's centre $cx,$cy"
  [ $at_override = yes ] || checkfail "the window at the popup's centre is $at_id, not a popup over everything"
  [ $at_place = above ] || checkfail "the popup ($at_id) is below its form's window $frame"
  ((at_x == x && at_y == y)) || checkfail "the popup shows at $at_x,$at_y, not at $x,$y where the program put it"
  # under the editor, or over it where the screen ends (drawn over the
  # editor's border by a pixel or two)
  read -r ex ey <<<"$(place "$kind-below")"
  read -r _ et <<<"$(place "$kind-above")"
  near() { (($1 - $2 <= 3 && $2 - $1 <= 3)); }
  if near "$y" "$ey"; then
    where=under
  elif near "$((y + at_h))" "$et"; then
    where=over
  else
    checkfail "the popup at $x,$y (height $at_h) is neither under its editor at $ex,$ey nor over it"
  fi
  near "$x" "$ex" || checkfail "the popup at $x,$y is not at its editor's left $ex"
  [ -n "${QV_SMOKE_SHOTS:-}" ] && import -window root "$QV_SMOKE_SHOTS/$mode-$kind-$how.png" 2>/dev/null
  result="on top ($where)"
}
# Waits for the value taken (a pattern) and for the popup to close, in
# either order.
taken() {
  local from=$n after
  next_line "^value $kind $1\$" || checkfail "the pick was not taken (waited for value $1)"
  result="$result, pick taken"
  after=$n
  n=$from
  next_line "^gone $kind\$" || checkfail "the popup did not close"
  ((n < after)) && n=$after
}
# A Shift key, which no editor takes, and the program's "sign" for it: once
# it is told, what came before the key has been done and told.
sign() {
  xdotool key shift
  next_line '^sign$' || checkfail "a Shift key after $1 was not answered"
}
begin_row() {
  kind="$1"
  how="$2"
  row="$kind ($how)"
  result=""
}
end_row() {
  table+=("$(printf "%-34s %s" "$row" "$result")")
  [ -n "${QV_SMOKE_TIMES:-}" ] && echo "$(date +%s.%N | cut -c1-14) $row" >&2
}

# The pick made in an open popup by the mouse.
pick_by_mouse() {
  case "$kind" in
    calc)
      # a click on "=" computes; only the keys close the calculator
      local clicks=() key
      for key in 2 plus 3 equal; do clicks+=(mousemove $(place "calc-$key") click 1); done
      xdotool "${clicks[@]}" key Return
      taken 5
      ;;
    popup | blob)
      click_at "$kind-memo"
      xdotool type --delay 20 mouse
      click_xy "$px" "$py"
      taken '.*mouse.*'
      ;;
    *)
      [ "$pick" != - ] || checkfail "the popup has no item to pick"
      click_xy "$px" "$py"
      taken "$(rx "$pick")"
      ;;
  esac
}
# ... and by the keyboard.
pick_by_key() {
  case "$kind" in
    calc)
      xdotool type --delay 20 '7*6='
      taken 42
      ;;
    popup | blob)
      xdotool type --delay 20 keys
      xdotool key ctrl+Return
      taken '.*keys.*'
      ;;
    *)
      xdotool key Down Return
      taken '.+'
      ;;
  esac
}

unset QV_DISPLAY_DRIVER
n=0
"$app" run "$log" 2>"$work/stderr" &
pid=$!
next_line '^ready$' || fail "($mode) the form did not come up"
[ -n "${QV_SMOKE_TIMES:-}" ] && echo "$(date +%s.%N | cut -c1-14) ready" >&2
form=$(smoke_window '^Editor Popups$')
[ -n "$form" ] || fail "($mode) the form's X window is not there"
frame=$(smoke_root_child "$form")
form_placed() {
  local fx fy
  read -r form_x form_y <<<"$(place form)"
  read -r fx fy <<<"$(smoke_origin "$form")"
  ((fx == form_x && fy == form_y)) || fail "($mode) the form shows at $fx,$fy, not at $form_x,$form_y where the program put it"
}
form_placed
table=()
kinds=(combo date calc popup lookup image blob mru)

for kind in "${kinds[@]}"; do
  begin_row "$kind" mouse
  click_at "$kind-button"
  shows
  pick_by_mouse
  end_row
done
# The form moved from outside, as a window manager or the user moves it, near
# the screen's foot: the popups that follow must open at the new place, over
# their editors where the screen has no room under them.
xdotool windowmove "$form" 300 440
next_line '^moved$' || fail "($mode) the program did not see its form move"
form_placed

# By the keyboard alone: a click into the first editor's text, then from each
# editor on to the next with Tab once its popup closed (the keys must find the
# form again), and Alt+Down or F4 by turns.
open_key=alt+Down
click_at combo-text
for kind in "${kinds[@]}"; do
  begin_row "$kind" "keyboard, $open_key"
  if [ "$kind" = combo ]; then xdotool key "$open_key"; else xdotool key Tab "$open_key"; fi
  shows
  pick_by_key
  end_row
  [ "$open_key" = F4 ] && open_key=alt+Down || open_key=F4
done

# A click on the text of a list-only editor drops its list, and the next
# closes it without taking anything (and without dropping it again).
for kind in image blob; do
  begin_row "$kind" "click on its text"
  click_at "$kind-text"
  shows
  before=$(grep "^value $kind " "$log" | tail -1)
  click_at "$kind-text"
  next_line "^gone $kind\$" || checkfail "a second click on the text did not close the list"
  from=$n
  sign "the click that closed the list"
  ! tail -n +"$((from + 1))" "$log" | grep -q "^shown $kind " || checkfail "the click that closed the list dropped it again"
  [ "$(grep "^value $kind " "$log" | tail -1)" = "$before" ] || checkfail "closing the list changed the value"
  result="$result, closed by a click"
  end_row
done

# Closed without a pick: Escape, or a click on the form beside the popup;
# the value stays.
unchanged() {
  next_line "^gone $kind\$" || checkfail "the popup did not close"
  sign "the popup closed"
  [ "$(grep "^value $kind " "$log" | tail -1)" = "$before" ] || checkfail "closing without a pick changed the value"
}
for kind in combo calc date blob; do
  begin_row "$kind" "closed without a pick"
  before=$(grep "^value $kind " "$log" | tail -1)
  click_at "$kind-button"
  shows
  case $kind in
    combo)
      # Down moves the highlight only; a typed letter would be text.
      xdotool key Down Escape
      unchanged
      result="$result, Escape keeps the value"
      ;;
    calc)
      # "9" goes into the text as the calculator's display; Escape puts back
      # the value from before the popup (the calculator posts as it closes)
      xdotool key 9 Escape
      unchanged
      result="$result, Escape keeps the value"
      ;;
    *)
      read -r fx fy <<<"$(place form)"
      click_xy "$((fx + 30))" "$((fy + 40))"
      unchanged
      result="$result, a click beside it keeps the value"
      ;;
  esac
  end_row
done

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
! grep -q 'exception' "$log" || fail "($mode) an exception reached the application"
! grep -q 'X error' "$work/stderr" || fail "($mode) the program caused X errors: $(cat "$work/stderr")"
echo "X11 editor popups smoke run ($mode) passed:"
printf '%s\n' "${table[@]}"
