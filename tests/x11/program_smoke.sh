#!/usr/bin/env bash
# The program itself on a private Xvfb: its main window comes up under its
# title, Help > About reached by F10 and the arrows shows the about window
# over it and Return closes that, File > Exit the same way ends the program,
# and, having changed no setting, it writes none. Skips only without
# xvfb-run.
set -uo pipefail
app="$1"

source "$(dirname "$0")/smoke_lib.sh"
if [ -z "${QV_SMOKE_INNER:-}" ]; then
  smoke_need xdotool
  QV_SMOKE_INNER=1 exec xvfb-run -a -s "$smoke_server" bash "$0" "$@"
fi
smoke_begin

unset QV_DISPLAY_DRIVER
export HOME="$work" XDG_CONFIG_HOME="$work/config"
"$app" >"$log" 2>"$work/stderr" &
pid=$!
xid=$(timeout 10 xdotool search --sync --name '^Quenvar Video Converter$' | head -1)
[ -n "$xid" ] || fail "no X window named Quenvar Video Converter"
sleep 0.5
# The image codecs, SQLite and libdvdread load when first used, not at start.
loaded=$(grep -oE 'lib(tiff|gif|jpeg|sqlite3|dvdread)\.so[.0-9]*' "/proc/$pid/maps" | sort -u | tr '\n' ' ')
[ -z "$loaded" ] || fail "the started program has loaded $loaded"

for key in F10 Right Right Down Down Down Down Return; do
  xdotool key "$key"
  sleep 0.3
done
about=$(timeout 5 xdotool search --sync --onlyvisible --name '^About$' | head -1)
[ -n "$about" ] || fail "Help > About showed no window named About"
xdotool key Return
for _ in $(seq 1 50); do
  [ -z "$(xdotool search --onlyvisible --name '^About$')" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^About$')" ] || fail "Return did not close the about window"

xdotool key F10
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Return
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the program"
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
! grep -qs '"Overwrite"' "$XDG_CONFIG_HOME/quenvar/registry.txt" || fail "closing the program wrote a start-up value"
echo "PASS"
