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

# Moves the pointer to X Y and waits until it is there. xdotool's --sync
# waits for a motion, which never comes when the pointer is there already.
smoke_mouse_to() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  [ "$X $Y" = "$1 $2" ] || xdotool mousemove --sync "$1" "$2"
}

# Fails with a picture of the screen in $shot and, where the script keeps
# its table of rows in $table, the rows so far.
smoke_fail_shot() {
  import -window root "$shot" 2>/dev/null
  if declare -p table &>/dev/null; then
    echo "--- the rows so far"
    printf '%s\n' "${table[@]}"
  fi
  fail "$* (see $shot)"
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

# The window manager of a set-up: "bare" (none), "openbox", "icewm" or
# "fluxbox"; or "xcompmgr", no window manager but a compositing manager. Outside the
# server: skips (77) when the set-up's program is not installed.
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
    # openbox names itself on the root early in its start, but focuses no
    # window it takes over before its start ends: its start-up command
    # says when that is
    openbox) openbox --sm-disable --startup "/usr/bin/touch $work/wm.started" >"$work/wm.log" 2>&1 & ;;
    icewm) icewm >"$work/wm.log" 2>&1 & ;;
    fluxbox) fluxbox >"$work/wm.log" 2>&1 & ;;
    xcompmgr)
      # the program looks for it only when a layered window is made
      xcompmgr >"$work/wm.log" 2>&1 &
      return 0
      ;;
    *) fail "no window manager set-up $1" ;;
  esac
  # up to 60 s: a window manager starts slowly on a loaded machine (more
  # than 20 s seen at a load of 50)
  for _ in $(seq 1 1200); do
    if [ "$1" != openbox ] || [ -e "$work/wm.started" ]; then
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    fi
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
# The window seen at a screen point and where it lies against another
# window: the topmost viewable child of the root that holds the point, as
# "ID OVERRIDE PLACE" (OVERRIDE yes or no, PLACE above or below the other
# window's root child). Empty when nothing is there. Bash alone reads the
# listings: the checks run often.
smoke_window_at() {
  local x="$1" y="$2" other="$(($3))" line id info place=above
  local -a lines
  mapfile -t lines < <(xwininfo -root -children)  # from the top down
  for line in "${lines[@]}"; do
    [[ $line =~ ^\ +(0x[0-9a-f]+)\ .*\)\ \ ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+) ]] || continue
    id=$((BASH_REMATCH[1]))
    if ((x >= BASH_REMATCH[4] && x < BASH_REMATCH[4] + BASH_REMATCH[2] && y >= BASH_REMATCH[5] &&
         y < BASH_REMATCH[5] + BASH_REMATCH[3])); then
      info=$(xwininfo -id "$id" 2>/dev/null)
      if [[ $info == *IsViewable* ]]; then
        [[ $info == *"Override Redirect State: yes"* ]] && echo "$id yes $place" || echo "$id no $place"
        return 0
      fi
    fi
    [ "$id" = "$other" ] && place=below
  done
}
# Waits up to 20 s until the keyboard focus is on window XID: keys sent
# before then go elsewhere. A window manager gives it when it maps the
# window; without one the program gives it once its window shows.
smoke_wait_focus() {
  local f
  for _ in $(seq 1 400); do
    f=$(xdotool getwindowfocus -f 2>/dev/null)
    [[ $f =~ ^[0-9]+$ ]] && [ "$f" = "$(($1))" ] && return 0
    sleep 0.05
  done
  return 1
}
# A window's top-left corner on the screen, "X Y".
smoke_origin() {
  local info
  info=$(xwininfo -id "$1")
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+).*Absolute\ upper-left\ Y:\ +(-?[0-9]+) ]] &&
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# Waits up to 5 s (or the tries of 50 ms given) for a log line after the
# first $n matching the pattern; $got is the line, n moves past it.
next_line() {
  local i j line
  local -a lines
  for ((i = 0; i < ${2:-100}; ++i)); do
    lines=()
    [ -f "$log" ] && mapfile -t -s "$n" lines <"$log"
    for ((j = 0; j < ${#lines[@]}; ++j)); do
      line="${lines[j]}"
      if [[ $line =~ $1 ]]; then
        n=$((n + j + 1))
        got="$line"
        return 0
      fi
    done
    sleep 0.05
  done
  got=""
  return 1
}
# A text as an extended regular expression that matches only itself.
rx() { sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$1"; }
