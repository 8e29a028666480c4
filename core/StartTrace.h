#pragma once
// Marks of the program's start for the start-up benchmark: when the
// environment variable QV_START_TRACE names an open file descriptor, each
// mark writes "<phase> <monotonic clock in microseconds>\n" to it. Without
// the variable a mark costs one test of a cached flag.

namespace qvStartTrace {
void Mark(const char* phase);
}  // namespace qvStartTrace
