#!/usr/bin/env bash
# The program without a screen: with DISPLAY unset, and with a display that
# does not open, it ends by itself with status 1 and one line on
# standard error that names the display and how to run without a screen.
set -uo pipefail
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
unset QV_DISPLAY_DRIVER

check() {  # what, expected text in the line, then the environment to run with
  local what="$1" want="$2"
  shift 2
  local status lines
  # A program that waited for a display would be ended here. There is no
  # bound on its time below that: the sanitizer build takes seconds to load
  # and to end (its leak check), and many times that on a busy machine.
  env "$@" timeout 300 "$app" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" != 124 ] || { echo "FAIL $what: still running after 300 s"; exit 1; }
  [ "$status" = 1 ] || { echo "FAIL $what: status $status, not 1"; cat "$work/err"; exit 1; }
  lines=$(wc -l <"$work/err")
  [ "$lines" = 1 ] || { echo "FAIL $what: $lines lines on stderr"; cat "$work/err"; exit 1; }
  grep -qF -- "$want" "$work/err" || { echo "FAIL $what: no \"$want\" in: $(cat "$work/err")"; exit 1; }
  grep -qF "QV_DISPLAY_DRIVER=headless" "$work/err" || { echo "FAIL $what: no way to run headless in: $(cat "$work/err")"; exit 1; }
  [ ! -s "$work/out" ] || { echo "FAIL $what: wrote to stdout"; exit 1; }
  echo "ok $what: $(cat "$work/err")"
}

check "DISPLAY unset" "DISPLAY is not set" -u DISPLAY
# No server listens on a display this high.
check "DISPLAY that does not open" '":987"' DISPLAY=:987
echo "PASS"
