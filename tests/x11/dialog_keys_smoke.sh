#!/usr/bin/env bash
# The keyboard after the program's own dialogs close, on a private Xvfb under
# a window manager: the convert, split, join and settings dialogs, each
# closed by its OK button and by Escape (the settings dialog by its Cancel
# button, which takes no Escape). The keys go from the dialog to the
# main window at once (the first window the focus goes to after the dialog
# is the main window, never the root, the manager's frame or nothing), and
# the first key typed then reaches it: F10 with an arrow opens its menu,
# from which the next dialog is picked by keys. Set-ups: openbox, icewm, fluxbox.
# Skips only without Xvfb or the window manager.
set -uo pipefail
[ -n "${QV_SMOKE_TRACE:-}" ] && set -x
app="$1"
layout="$2" # prints where the controls are, relative to their window
wm="$3"     # the other smoke program, which watches the focus
mode="$4"   # openbox, icewm or fluxbox
shot="$5"   # the screenshot kept after the run

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool xwininfo xprop import ffmpeg
smoke_need_wm "$mode"
smoke_begin
smoke_start_wm "$mode"
smoke_layout "$layout"

smoke_green_clip
popups_are() { [ "$(smoke_popups)" = "$1" ]; }
popups_differ() { [ "$(smoke_popups)" != "$1" ]; }
picture_is_not() { [ "$(smoke_picture "$1" "$2")" != "$3" ]; }
table=()
row() {
  table+=("ROW $*")
  echo "ROW $*"
}

smoke_start_program
# every window the keyboard goes to from now on
"$wm" watchfocus >"$work/focus.log" &
smoke_until grep -q watching "$work/focus.log" || fail "the focus watcher did not start"

# A menu of the main window opened by keys (F10 first, the first key after a
# dialog), then the entry picked by the keys after "--": TITLE names the
# dialog that comes up, which is $dialog.
pick() {
  local title="$1" popups0
  local -a opening=()
  shift
  while [ "$1" != -- ]; do
    opening+=("$1")
    shift
  done
  shift
  popups0=$(smoke_popups)
  smoke_keys "${opening[@]}"
  smoke_until popups_differ "$popups0" ||
    smoke_fail_shot "($mode) ${opening[*]} opened no menu of the main window: $(smoke_focus_name)"
  smoke_keys "$@"
  dialog=$(smoke_window "$title")
  [ -n "$dialog" ] || smoke_fail_shot "($mode) ${opening[*]} $* did not open the window $title"
  smoke_until focused "$dialog" || smoke_fail_shot "($mode) $title did not get the focus: $(smoke_focus_name)"
}
# The clip through the open dialog raised by the button given, typed as its
# name; the file list given changes.
add_clip() {
  local list0 open
  list0=$(smoke_picture "$dialog" "$2")
  smoke_click "$dialog" "$1"
  open=$(smoke_window '^Open$')
  [ -n "$open" ] || smoke_fail_shot "($mode) $1 did not open the open dialog"
  smoke_until focused "$open" || smoke_fail_shot "($mode) the open dialog did not get the focus"
  xdotool type --delay 10 "$clip"
  xdotool key Return
  smoke_until smoke_gone "$open" || smoke_fail_shot "($mode) the typed name did not close the open dialog"
  smoke_until picture_is_not "$dialog" "$2" "$list0" || smoke_fail_shot "($mode) the typed file is not listed"
}
# Closes $dialog as said ("OK NAME" or "Cancel NAME", a click on that
# button, or "Escape"):
# the keys go to the main window before anywhere else.
close_dialog() {
  local what="$1" mark first
  mark=$(wc -l <"$work/focus.log")
  if [ "${2:-}" = Escape ]; then xdotool key Escape; else smoke_click "$dialog" "$3"; fi
  smoke_until smoke_gone "$dialog" || smoke_fail_shot "($mode) $what did not close it"
  smoke_until focused "$main" || smoke_fail_shot "($mode) after $what the focus did not come back: $(smoke_focus_name)"
  # the first window other than the dialog that the keys went to
  first=$(tail -n +"$((mark + 1))" "$work/focus.log" | awk -v d="$((dialog))" '$1 == "focus" && $2 != d { print $2; exit }')
  [ "$first" = "$((main))" ] ||
    smoke_fail_shot "($mode) after $what the keys went to window ${first:-none} first, not to the main window $((main)): $(tail -n +"$((mark + 1))" "$work/focus.log" | tr '\n' ' ')"
  row "$what, $mode: keys to the main window at once yes"
}

pick '^Add Video File To Convert$' F10 Right Down -- Return
add_clip ButtonAddFiles ListBox
close_dialog "the convert dialog by OK" OK ButtonOK
pick '^Add Video File To Convert$' F10 Right Down -- Return
close_dialog "the convert dialog by Escape" Escape
pick '^Split Video File$' F10 Right Down -- Down Return
close_dialog "the split dialog by OK" OK SplitOK
pick '^Split Video File$' F10 Right Down -- Down Return
close_dialog "the split dialog by Escape" Escape
pick '^Video Joiner$' F10 Right Down -- Down Down Return
add_clip JoinAdd JoinListBox
add_clip JoinAdd JoinListBox
close_dialog "the join dialog by OK" OK JoinOK
pick '^Video Joiner$' F10 Right Down -- Down Down Return
close_dialog "the join dialog by Escape" Escape
pick '^Settings$' F10 Down -- Return
close_dialog "the settings dialog by OK" OK SettingsOK
# its Cancel button takes no Escape: it is clicked
pick '^Settings$' F10 Down -- Return
close_dialog "the settings dialog by Cancel" Cancel SettingsCancel
# the first key after the last dialog too
popups0=$(smoke_popups)
smoke_keys F10 Down
smoke_until popups_differ "$popups0" || smoke_fail_shot "($mode) F10 Down after the settings dialog opened no menu"
import -window root "$shot" 2>/dev/null
smoke_keys Escape Escape
printf '%s\n' "${table[@]}"
smoke_close_program
echo "X11 dialog keys smoke run ($mode) passed"
