#!/usr/bin/env bash
# The program ended by a signal, as a logout (SIGTERM), a closed terminal
# (SIGHUP) or Ctrl+C (SIGINT) ends it: it closes its window as the close
# button does and ends with status 0. Having changed nothing, it writes
# none of its start-up values over the store, where a value another
# instance wrote stays.
set -uo pipefail
app="$1"
[ -x "$app" ] || { echo "FAIL: no program at $app"; exit 1; }
exe=$(readlink -f "$app")
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" QV_DISPLAY_DRIVER=headless
store="$XDG_CONFIG_HOME/quenvar/registry.txt"

# True once the program catches the signal (its bit in SigCgt). Until the
# exec the process is the shell's fork, which has the shell's own handlers
# for these signals: only the program's image counts.
catches() {
  local mask
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$exe" ] || return 1
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> ($2 - 1)) & 1 ))
}

for sig in TERM HUP INT; do
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME/quenvar"
  printf '%s\n' 'quenvar-settings 1' 'key "Software"' 'key "Software" "OSTREVALAN"' \
    'key "Software" "OSTREVALAN" "Quenvar Video Converter"' 'value "Sound File" string "/other/instance.wav"' >"$store"
  "$app" >"$work/out" 2>"$work/err" &
  pid=$!
  number=$(kill -l "$sig")
  # Generous: the sanitizer build starts and ends slowly on a busy machine.
  end=$((SECONDS + 300))
  while ((SECONDS < end)); do
    catches "$pid" "$number" && break
    sleep 0.05
  done
  catches "$pid" "$number" || { echo "FAIL SIG$sig: the program does not catch it"; exit 1; }
  kill -s "$sig" "$pid"
  end=$((SECONDS + 300))
  while ((SECONDS < end)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL SIG$sig: the program did not end within 300 s"
    exit 1
  fi
  wait "$pid"
  status=$?
  pid=""
  [ "$status" = 0 ] || { echo "FAIL SIG$sig: status $status"; cat "$work/err"; exit 1; }
  ! grep -q '"Overwrite"' "$store" || { echo "FAIL SIG$sig: a start-up value was written"; cat "$store"; exit 1; }
  grep -qF 'value "Sound File" string "/other/instance.wav"' "$store" ||
    { echo "FAIL SIG$sig: another instance's value was overwritten"; cat "$store"; exit 1; }
  echo "ok SIG$sig: status 0, nothing written over the store"
done
echo PASS
