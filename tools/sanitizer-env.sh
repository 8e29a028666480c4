# Sourced by the scripts that run programs of the sanitizer build: a fault
# stops the program with its stack, leaks count, and what the codec
# libraries keep of their own is left out (tools/lsan-suppressions.txt).
_qv_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The leak check does not follow the thread-local blocks of libraries loaded
# later (the lazily loaded image libraries): with this glibc their recorded
# bounds can be garbage, and the check's tracer then crashes at the exit of a
# program whose tests all passed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$_qv_root/tools/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset _qv_root
