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

# The window manager of a set-up: "bare" (none), "openbox" or "icewm".
# Outside the server: skips (77) when the set-up's window manager is not
# installed.
smoke_need_wm() {
  [ "$1" = bare ] && return 0
  if ! command -v "$1" >/dev/null; then
    echo "SKIPPED: $1 is not installed (see tools/install-deps.sh); the $1 set-up needs it"
    exit 77
  fi
}
# Inside the server: starts it and waits until it announces itself.
smoke_start_wm() {
  case "$1" in
    bare) return 0 ;;
    openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    icewm) icewm >"$work/wm.log" 2>&1 & ;;
    *) fail "no window manager set-up $1" ;;
  esac
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "$1 did not start"
}

# The root's child that holds a window (its frame under a window manager).
smoke_root_child() {
  local w="$1" p root
  root=$(xwininfo -root | awk '/Window id:/{print $4}')
  for _ in $(seq 1 10); do
    p=$(xwininfo -id "$w" -tree 2>/dev/null | awk '/Parent window id:/{print $4}')
    [ -z "$p" ] && return 1
    if [ "$((p))" = "$((root))" ]; then printf '%d\n' "$w"; return 0; fi
    w="$p"
  done
  return 1
}
# The window seen at a screen point: the topmost viewable child of the root
# that holds it, as "ID OVERRIDE" (OVERRIDE yes or no), with the ids of the
# root's children above it listed first. Empty when nothing is there.
smoke_window_at() {
  local x="$1" y="$2" id w h wx wy info
  while read -r id w h wx wy; do
    [ "$x" -ge "$wx" ] && [ "$x" -lt $((wx + w)) ] && [ "$y" -ge "$wy" ] && [ "$y" -lt $((wy + h)) ] || continue
    info=$(xwininfo -id "$id" 2>/dev/null)
    grep -q IsViewable <<<"$info" || continue
    if grep -q 'Override Redirect State: yes' <<<"$info"; then echo "$((id)) yes"; else echo "$((id)) no"; fi
    return 0
  done < <(xwininfo -root -children | awk '/^     0x/ {
      g = $0; sub(/.*\)  /, "", g); split(g, a, /[x+]/); print $1, a[1], a[2], a[3], a[4] }')
}
# True when window A is above window B among the root's children (the
# listing goes from the top down).
smoke_above() {
  local id
  while read -r id; do
    [ "$((id))" = "$(($2))" ] && return 1
    [ "$((id))" = "$(($1))" ] && return 0
  done < <(xwininfo -root -children | awk '/^     0x/ { print $1 }')
  return 1
}

# Waits up to 5 s (or the tries of 20 ms given) for a log line after the
# first $n matching the pattern; $got is the line, n moves past it.
next_line() {
  local hit
  for _ in $(seq 1 "${2:-250}"); do
    hit=$(tail -n +"$((n + 1))" "$log" 2>/dev/null | grep -n -m1 -E -- "$1")
    if [ -n "$hit" ]; then
      n=$((n + ${hit%%:*}))
      got="${hit#*:}"
      return 0
    fi
    sleep 0.02
  done
  got=""
  return 1
}
# A text as an extended regular expression that matches only itself.
rx() { sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$1"; }
