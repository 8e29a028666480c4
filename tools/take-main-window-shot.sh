#!/usr/bin/env bash
# Takes the README's picture of the main window: starts the program on a
# private Xvfb of a fixed size with fresh settings, waits for its main
# window and saves that window as a PNG.
#
#   take-main-window-shot.sh [PROGRAM [PNG]]
#
# PROGRAM defaults to the program of build/ (tools/run-program.sh builds it),
# else that of build-asan/; PNG to docs/main-window.png. Needs xvfb-run,
# xdotool and ImageMagick's import (tools/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-}"
if [ -z "$app" ]; then
  for candidate in build/bin/quenvar build-asan/bin/quenvar; do
    if [ -x "$candidate" ]; then
      app="$candidate"
      break
    fi
  done
fi
[ -n "$app" ] && [ -x "$app" ] || { echo "no program to start: build it first (bash tools/run-program.sh)"; exit 1; }
out="${2:-docs/main-window.png}"
app=$(realpath "$app")
out=$(realpath -m "$out")

if [ -z "${QV_SHOT_INNER:-}" ]; then
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (see tools/install-deps.sh)"; exit 1; }
  done
  QV_SHOT_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96 -nolisten tcp" bash "$0" "$app" "$out"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
unset QV_DISPLAY_DRIVER
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
"$app" >"$work/out" 2>"$work/err" &
pid=$!
xid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quenvar Video Converter$' | head -1)
[ -n "$xid" ] || { echo "the main window did not come up"; cat "$work/err"; exit 1; }
# The window is mapped before its first paint reaches the server: the
# picture is taken once two grabs a moment apart agree.
previous=""
for _ in $(seq 1 50); do
  sleep 0.2
  import -window "$xid" "$work/shot.png"
  now=$(md5sum <"$work/shot.png")
  [ "$now" = "$previous" ] && break
  previous="$now"
done
mkdir -p "$(dirname "$out")"
# No time stamps in the file, so that an unchanged window gives the same bytes.
convert "$work/shot.png" -strip "$out"
echo "saved $out"
