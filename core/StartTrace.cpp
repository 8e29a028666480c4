/*
 * Writes timed phase marks to a descriptor taken from the environment, looked up at the first mark
 * and kept for the process.
 */
#include "core/StartTrace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace qvStartTrace {

namespace {
int TraceFd() {
  static const int fd = [] {
    const char* v = std::getenv("QV_START_TRACE");
    if (!v || !*v) return -1;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // Text after the number, as in "7x", turns tracing off, and so do 0 to 2, the standard
    // streams.
    return (end && !*end && n > 2 && n < 1024) ? int(n) : -1;
  }();
  return fd;
}
}  // namespace

void Mark(const char* phase) {
  const int fd = TraceFd();
  if (fd < 0) return;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", phase,
                              static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000);
  if (n <= 0) return;
  [[maybe_unused]] const ssize_t written = write(fd, line, size_t(n));
}

}  // namespace qvStartTrace
