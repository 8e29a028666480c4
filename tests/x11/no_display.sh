#!/usr/bin/env bash
# The program without a screen: with DISPLAY unset, and with a display that
# does not open, it ends at once with status 1 and one line on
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
  local start end status lines
  start=$(date +%s%N)
  env "$@" timeout 60 "$app" >"$work/out" 2>"$work/err"
  status=$?
  end=$(date +%s%N)
  [ "$status" = 1 ] || { echo "FAIL $what: status $status, not 1"; cat "$work/err"; exit 1; }
  # At once: a program that waited for a display would run into the timeout.
  # The sanitizer build takes seconds to load and to end (its leak check) on
  # a busy machine.
  [ $(((end - start) / 1000000)) -lt 30000 ] || { echo "FAIL $what: took $(((end - start) / 1000000)) ms"; exit 1; }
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
