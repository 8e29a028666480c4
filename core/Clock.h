#pragma once
// The clocks of the process. Tests can take them over: once driven, time moves
// only when the test advances it or sets the wall clock.

#include "core/Types.h"

// Monotonic microseconds since an arbitrary start.
Int64 ClockMicroseconds();
// Milliseconds since an arbitrary start, wrapping at 2^32.
Cardinal GetTickCount();
// Local wall time: microseconds since 1970-01-01 00:00 local time.
Int64 LocalWallClockMicroseconds();
// Waits that long on the monotonic clock: a driven clock is moved on by it
// instead, so that a wait for a moment of that clock ends at once.
void WaitMicroseconds(Int64 microseconds);

namespace qvClock {
// Takes the clocks over (true) or gives them back to the system (false).
void Drive(bool on);
bool Driven();
// Moves the monotonic, tick and wall clocks forward together.
void Advance(Int64 microseconds);
// Sets the local wall time (microseconds since 1970-01-01 local time).
void SetLocalWallClock(Int64 microseconds);
}  // namespace qvClock
