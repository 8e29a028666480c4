# What the X11 smoke scripts share (sourced): the private Xvfb they run
# inside, a work folder with the program's log that goes at the end, and how
# a failure is told. Every script has a server, a home and a temporary
# folder of its own, so that any number of them run side by side.

# A server of known size, whatever DISPLAY the caller has.
smoke_server="-screen 0 1024x768x24 -dpi 96 -nolisten tcp"
# How long a wait for something the program or the server will do lasts: a
# minute, as a loaded machine with the sanitizers can take that long, while
# a fault still ends the run.
smoke_patience=60

# Before smoke_begin: skips (77) without Xvfb, fails when one of the tools is
# missing.
smoke_need() {
  if ! command -v Xvfb >/dev/null; then
    echo "SKIPPED: Xvfb is not installed (Debian package xvfb); the X11 smoke run needs it"
    exit 77
  fi
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (see tools/install-deps.sh)"; exit 1; }
  done
}

# The script's own arguments, for its run inside the server's session.
smoke_args=("$@")

# Makes $work (which holds $log and the program's errors) and a home in it,
# starts the server (with the options given after $smoke_server), points
# DISPLAY at it and runs the script on in a session of its own, from the
# start: smoke_begin then returns in that run. The session goes whole with
# the server when the script ends, on a failure or a signal too: the
# program ($pid), a window manager, a tool the script waits for. $server is
# the server.
smoke_begin() {
  if [ -n "${QV_SMOKE_WORK:-}" ]; then
    work="$QV_SMOKE_WORK"
    log="$work/log"
    server="$QV_SMOKE_SERVER"
    pid=""
    return 0
  fi
  work=$(mktemp -d)
  log="$work/log"
  pid=""
  server=""
  session=""
  trap smoke_cleanup EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # The program's settings, the window managers' files and the temporary
  # files of everything started stay in the work folder.
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
  export XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset XAUTHORITY
  smoke_server_start "$@"
  # A background child is no group leader: setsid makes the session without
  # a fork, so that its number is the child's. Waiting with wait, this shell
  # takes a signal at once.
  QV_SMOKE_WORK="$work" QV_SMOKE_SERVER="$server" setsid bash "$0" "${smoke_args[@]}" &
  session=$!
  wait "$session"
  exit $?
}
# Starts the server as $server. It takes the first free display itself and
# writes the number once it accepts clients, so that two starting at once
# never pick the same one. Were the script killed outright, its server
# would go with it (and the server's clients with the server).
# It never resets: a server resets when its last client leaves and drops
# every client still connecting, so a short xprop or xdotool that ends
# while a window manager or the program connects on a slow machine would
# take their connection with it ("Can't open display"). Its keys do not
# repeat: on a busy machine the server can see a key that xdotool taps held
# past the repeat delay, and a tapped Alt+F4 would close many times.
smoke_server_start() {
  local number=""
  : >"$work/display"
  # shellcheck disable=SC2086
  setpriv --pdeathsig KILL Xvfb -displayfd 3 -noreset -r $smoke_server "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 1 $((smoke_patience * 20))); do
    # a whole line: the number and its end
    read -r number <"$work/display" && [[ $number =~ ^[0-9]+$ ]] && break
    number=""
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$number" ]; then
    echo "FAIL: Xvfb did not start"
    tail -20 "$work/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$number"
}
smoke_cleanup() {
  if [ -n "$session" ]; then
    kill -TERM -- "-$session" 2>/dev/null
    # a few seconds to end, then no more
    for _ in $(seq 1 100); do
      kill -0 -- "-$session" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL -- "-$session" 2>/dev/null
  fi
  # the server's end ends its clients in any session
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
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

# Waits for a line of the log that matches, logged after the first $n lines
# (all of them while n is 0).
n=0
wait_for() {
  for _ in $(seq 1 $((smoke_patience * 10))); do
    tail -n +"$((n + 1))" "$log" 2>/dev/null | grep -qx -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
# The lines logged after the first N, to check an order.
since() { tail -n +"$(($1 + 1))" "$log" | tr '\n' '|'; }
lines() { wc -l <"$log"; }

# The window manager of a set-up: "bare" (none), "openbox", "icewm" or
# "fluxbox"; "fluxbox-login", fluxbox as it comes, whose log-in message box
# the user closes before the program starts; or "xcompmgr", no window
# manager but a compositing manager.
# Before smoke_begin: skips (77) when the set-up's program is not installed.
smoke_need_wm() {
  [ "$1" = bare ] && return 0
  if [ "$1" = fluxbox-login ]; then
    smoke_need_wm fluxbox
    command -v xmessage >/dev/null || { echo "FAIL: xmessage is missing (see tools/install-deps.sh)"; exit 1; }
    return 0
  fi
  if ! command -v "$1" >/dev/null; then
    echo "SKIPPED: $1 is not installed (see tools/install-deps.sh); the $1 set-up needs it"
    exit 77
  fi
}
# After smoke_begin: starts it and waits until it announces itself.
smoke_start_wm() {
  case "$1" in
    bare) return 0 ;;
    # openbox names itself on the root early in its start, but focuses no
    # window it takes over before its start ends: its start-up command
    # says when that is
    openbox) openbox --sm-disable --startup "/usr/bin/touch $work/wm.started" >"$work/wm.log" 2>&1 & ;;
    icewm) icewm >"$work/wm.log" 2>&1 & ;;
    fluxbox)
      # Its style would set a wallpaper through fbsetbg, which fails on the
      # server and puts up an xmessage box, seconds later on a busy machine:
      # the box takes the keyboard in the middle of a run.
      mkdir -p "$HOME/.fluxbox"
      echo 'background: none' >"$HOME/.fluxbox/overlay"
      fluxbox >"$work/wm.log" 2>&1 &
      ;;
    fluxbox-login)
      # its style as it comes: fbsetbg fails on the server and puts up an
      # xmessage box, which the user closes by its button
      fluxbox >"$work/wm.log" 2>&1 &
      ;;
    xcompmgr)
      # the program looks for it only when a layered window is made
      xcompmgr >"$work/wm.log" 2>&1 &
      return 0
      ;;
    *) fail "no window manager set-up $1" ;;
  esac
  local wm_pid=$!
  smoke_wm_pid=$wm_pid # for a run that holds the window manager still
  # slowly on a loaded machine (more than 20 s seen at a load of 50)
  for _ in $(seq 1 $((smoke_patience * 20))); do
    if [ "$1" != openbox ] || [ -e "$work/wm.started" ]; then
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { smoke_close_login_box "$1"; return 0; }
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  # what it said, so that a window manager that ended or hung shows why
  echo "--- what $1 said"
  tail -20 "$work/wm.log" 2>/dev/null
  kill -0 "$wm_pid" 2>/dev/null || fail "$1 ended during its start"
  fail "$1 did not start"
}

# Under "fluxbox-login": waits for the box fluxbox's log-in puts up and
# closes it as a user does, by Return (its button's key), then waits until
# it is gone.
smoke_close_login_box() {
  [ "$1" = fluxbox-login ] || return 0
  local box="" end=$((SECONDS + smoke_patience))
  until [ -n "$box" ]; do
    ((SECONDS < end)) || fail "fluxbox put up no log-in box"
    box=$(smoke_search --onlyvisible --class '^xmessage$' | head -1)
    [ -n "$box" ] || sleep 0.1
  done
  smoke_wait_focus "$box" || fail "the log-in box did not get the focus"
  xdotool key Return
  smoke_until smoke_gone "$box" || fail "Return did not close the log-in box"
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
# Waits until the keyboard focus is on window XID: keys sent before then go
# elsewhere. A window manager gives it when it maps the window; without one
# the program gives it once its window shows.
smoke_wait_focus() {
  local f
  for _ in $(seq 1 $((smoke_patience * 20))); do
    f=$(xdotool getwindowfocus -f 2>/dev/null)
    [[ $f =~ ^[0-9]+$ ]] && [ "$f" = "$(($1))" ] && return 0
    sleep 0.05
  done
  return 1
}
# Which window has the keyboard focus, with its name, for a failure's words.
smoke_focus_name() {
  local f
  f=$(xdotool getwindowfocus -f 2>/dev/null)
  echo "the focus is on ${f:-nothing}: $(xprop -id "${f:-0}" WM_NAME 2>/dev/null)"
}
# A window's top-left corner on the screen, "X Y".
smoke_origin() {
  local info
  info=$(xwininfo -id "$1")
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+).*Absolute\ upper-left\ Y:\ +(-?[0-9]+) ]] &&
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# Waits (or for the tries of 50 ms given) for a log line after the first $n
# matching the pattern; $got is the line, n moves past it.
next_line() {
  local i j line
  local -a lines
  for ((i = 0; i < ${2:-$((smoke_patience * 20))}; ++i)); do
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

# Waits until a command line is true.
smoke_until() {
  local end=$((SECONDS + smoke_patience))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}
# A query that walks the window tree (xdotool search, xwininfo -tree) dies
# of a BadWindow when a window goes away under it (a manager's frame, a
# closed popup); such a query is asked again, so that it neither fails a
# run nor answers "none". Fails when it never gets through.
smoke_query() {
  local out tries=0
  while :; do
    out=$("$@" 2>"$work/query.err")
    grep -qi 'error' "$work/query.err" || break
    ((++tries < 50)) || return 1
    sleep 0.05
  done
  [ -z "$out" ] || echo "$out"
}
# The ids of the windows xdotool search finds.
smoke_search() { smoke_query xdotool search "$@"; }
# The first shown window whose name matches the pattern, once it shows;
# empty when none came.
smoke_window() {
  local end=$((SECONDS + smoke_patience)) id
  while :; do
    id=$(smoke_search --onlyvisible --name "$1" | head -1)
    if [ -n "$id" ] || ((SECONDS >= end)); then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
}
smoke_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
smoke_gone() { ! smoke_viewable "$1"; }
# A window's place and size on the screen, "X Y W H".
smoke_geometry() {
  local info
  info=$(xwininfo -id "$1")
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+).*Absolute\ upper-left\ Y:\ +(-?[0-9]+).*Width:\ +([0-9]+).*Height:\ +([0-9]+) ]] &&
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}
# Keys one by one, as a user types them, with a pause after each.
smoke_keys() {
  local key
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.2
  done
}

# Where the converter's controls are, from a headless load of its forms
# (the program given) into $work/layout; smoke_place prints a control's
# place in its window, "X Y".
smoke_layout() { QV_DISPLAY_DRIVER=headless "$1" >"$work/layout" 2>>"$work/stderr" || fail "the forms did not load headless"; }
smoke_place() { awk -v k="$1" '$1 == k { print $2, $3 }' "$work/layout"; }
# A click (or a wheel turn: button 4 or 5) at a control's place in its
# window, moved down by DY when given: smoke_click XID NAME [BUTTON [DY]].
smoke_click() {
  local xid="$1" dx dy ox oy
  read -r dx dy < <(smoke_place "$2")
  [ -n "$dx" ] || fail "the layout has no $2"
  read -r ox oy < <(smoke_origin "$xid")
  local X Y SCREEN WINDOW x=$((ox + dx)) y=$((oy + dy + ${4:-0}))
  eval "$(xdotool getmouselocation --shell)"
  # a move that never reports its arrival fails the run rather than hang it
  if [ "$X $Y" != "$x $y" ]; then
    timeout "$smoke_patience" xdotool mousemove --sync "$x" "$y" || smoke_fail_shot "the pointer did not get to $2"
  fi
  xdotool click "${3:-1}"
}
# A digest of the pixels of a control of a window ("ListBox").
smoke_picture() {
  local ox oy x y w h
  read -r ox oy < <(smoke_origin "$1")
  read -r x y w h < <(awk -v k="$2" '$1 == k { print $2, $3, $4, $5 }' "$work/layout")
  [ -n "$h" ] || fail "the layout has no $2"
  import -window root -crop "${w}x${h}+$((ox + x))+$((oy + y))" rgb:- 2>/dev/null | md5sum
}
# The popups (lists, menus) that show: override-redirect children of the
# root. A window manager's own are there before and after alike.
smoke_popups() {
  xwininfo -root -children | awk '/^     0x/ { print $1 }' | while read -r id; do
    info=$(xwininfo -id "$id" 2>/dev/null)
    grep -q IsViewable <<<"$info" && grep -q 'Override Redirect State: yes' <<<"$info" && echo "$id"
  done
}
# The program's framed windows from the top down (menus and hints, which
# sit over everything, left out): the window manager's stacking list under
# one ($mode other than "bare"), else the server's order of the root's
# children.
smoke_stacking() {
  if [ "$mode" != bare ]; then
    xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk '{ for (i = NF; i > 4; --i) print $i }'
  else
    xwininfo -root -children | awk '/^     0x/ { print $1 }'
  fi | while read -r id; do
    info=$(xwininfo -id "$id" 2>/dev/null)
    grep -q IsViewable <<<"$info" && grep -q 'Override Redirect State: no' <<<"$info" && printf '%d\n' "$id"
  done
}
# True when the window is the top one of the program and has the focus.
smoke_on_top_with_focus() {
  [ "$(smoke_stacking | head -1)" = "$1" ] && [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]
}

# The converter ($app) started as a user starts it; $main is its main window,
# which has the keyboard once this returns.
smoke_start_program() {
  unset QV_DISPLAY_DRIVER
  export SDL_AUDIODRIVER=dummy
  "$app" >"$log" 2>"$work/stderr" &
  pid=$!
  main=$(smoke_window '^Quenvar Video Converter$')
  [ -n "$main" ] || fail "the main window did not come up"
  # the keys go where the focus is: to the main window only once it has it
  smoke_wait_focus "$main" || xdotool windowfocus --sync "$main" 2>/dev/null
  smoke_wait_focus "$main" || fail "the main window did not get the focus"
}
# The close request of a window manager ($wm, the smoke program that sends
# it) to the main window ends the converter with status 0, without X errors.
smoke_close_program() {
  local status
  "$wm" close "$main"
  smoke_until smoke_ended || fail "the program did not end on the close request"
  wait "$pid"
  status=$?
  pid=""
  [ "$status" = 0 ] || fail "the program ended with $status"
  ! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
}
smoke_ended() { ! kill -0 "$pid" 2>/dev/null; }
# The close request of a window manager, sent by the smoke program given
# (smoke_close_form SENDER XID), reaches the form and ends the program
# ($pid) with status 0 once its loop ended, without an exception reaching
# the application and without X errors.
smoke_close_form() {
  local status
  n=$(lines)
  "$1" close "$2"
  wait_for 'close' || fail "the close request did not reach the form"
  smoke_until smoke_ended || fail "the program did not end on the close request"
  wait "$pid"
  status=$?
  pid=""
  [ "$status" = 0 ] || fail "the program ended with $status"
  wait_for 'done' || fail "the application did not end its loop"
  ! grep -q 'exception' "$log" || fail "an exception reached the application"
  ! grep -q 'X error' "$work/stderr" || fail "the program caused X errors: $(cat "$work/stderr")"
}
# Waits until the window is the top one of the program with the focus.
smoke_wait_top() { smoke_until smoke_on_top_with_focus "$1"; }
# Ends the smoke program ($pid) that ran without an exception reaching the
# application and without X errors.
smoke_stop_form() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  ! grep -q 'exception' "$log" || fail "($mode) an exception reached the application"
  ! grep -q 'X error' "$work/stderr" || fail "($mode) the program caused X errors: $(cat "$work/stderr")"
}

# A one-second green clip at $work/clip.avi, the source the scripts queue.
smoke_green_clip() {
  clip="$work/clip.avi"
  ffmpeg -v error -f lavfi -i color=c=0x00ff00:size=160x120:rate=10 -t 1 -c:v mpeg4 "$clip" || fail "no clip could be made"
}
# Whether the X focus is on the window given (decimal or hexadecimal).
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$(($1))" ]; }
