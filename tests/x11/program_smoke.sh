#!/usr/bin/env bash
# The program itself on a private Xvfb: its main window comes up under its
# title, Help > About reached by F10 and the arrows shows the about window
# over it and Return closes that, File > Exit the same way ends the program,
# and, having changed no setting, it writes none. Skips only without Xvfb.
set -uo pipefail
app="$1"

source "$(dirname "$0")/smoke_lib.sh"
smoke_need xdotool
smoke_begin

smoke_start_program

smoke_keys F10 Right Right Down Down Down Down Return
about=$(smoke_window '^About$')
[ -n "$about" ] || fail "Help > About showed no window named About"
xdotool key Return
smoke_until smoke_gone "$about" || fail "Return did not close the about window"
smoke_wait_focus "$main" || fail "the main window did not get the keyboard back from About"
# The image codecs, SQLite and libdvdread load when first used, not at start
# nor for the menus and About: checked once the program has answered the
# keys with a window shown and closed, a sign that its start is over (a
# pause would pass early on a busy machine, before a late load came).
loaded=$(grep -oE 'lib(tiff|gif|jpeg|sqlite3|dvdread)\.so[.0-9]*' "/proc/$pid/maps" | sort -u | tr '\n' ' ')
[ -z "$loaded" ] || fail "the started program has loaded $loaded"

smoke_keys F10 Down Down Return
smoke_until smoke_ended || fail "File > Exit did not end the program"
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
! grep -qs '"Overwrite"' "$XDG_CONFIG_HOME/quenvar/registry.txt" || fail "closing the program wrote a start-up value"
echo "PASS"
