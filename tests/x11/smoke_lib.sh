# What the X11 smoke scripts share (sourced): the private Xvfb they run
# inside, a work folder with the program's log that goes at the end, and how
# a failure is told.

# A server of its own, of a known size, whatever DISPLAY the caller has.
smoke_server="-screen 0 1024x768x24 -dpi 96 -nolisten tcp"

# Outside the server: skips (77) without xvfb-run, fails when one of the
# tools is missing.
smoke_need() {
  if ! command -v xvfb-run >/dev/null; then
    echo "SKIPPED: xvfb-run is not installed (Debian package xvfb); the X11 smoke run needs it"
    exit 77
  fi
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (see tools/install-deps.sh)"; exit 1; }
  done
}

# Inside the server: $work holds $log and the program's errors; $pid, when
# set, is the program, ended with everything else the script started.
smoke_begin() {
  work=$(mktemp -d)
  log="$work/log"
  pid=""
  trap smoke_cleanup EXIT
}
smoke_cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  jobs -p | xargs -r kill 2>/dev/null
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  echo "--- what the program logged"
  cat "$log" 2>/dev/null
  if [ -s "$work/stderr" ]; then
    echo "--- its errors"
    tail -20 "$work/stderr"
  fi
  exit 1
}

# Waits up to ten seconds for a line of the log that matches, logged after
# the first $n lines (all of them while n is 0).
n=0
wait_for() {
  for _ in $(seq 1 100); do
    tail -n +"$((n + 1))" "$log" 2>/dev/null | grep -qx -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
# The lines logged after the first N, to check an order.
since() { tail -n +"$(($1 + 1))" "$log" | tr '\n' '|'; }
lines() { wc -l <"$log"; }
