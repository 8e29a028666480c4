#include "core/Clock.h"

#include <gtest/gtest.h>

// Monotonic time never goes back: not when a driven clock that skipped ahead
// is given back to the system, nor when the next test drives it again (as
// every test does), and the tick count follows it.
TEST(Clock, MonotonicTimeNeverGoesBackAcrossDrivenRuns) {
  const Int64 day = Int64(86400) * 1000000;
  qvClock::Drive(true);
  qvClock::Advance(day);
  const Int64 ahead = ClockMicroseconds();
  const Cardinal ticks = GetTickCount();
  qvClock::Drive(false);
  const Int64 given = ClockMicroseconds();
  EXPECT_GE(given, ahead);
  EXPECT_GE(ClockMicroseconds(), given);
  qvClock::Drive(true);
  EXPECT_GE(ClockMicroseconds(), ahead);
  // ticks that went back would wrap to nearly 2^32
  EXPECT_LT(Cardinal(GetTickCount() - ticks), Cardinal(60000));
  // and time moves on from there as the test advances it
  const Int64 again = ClockMicroseconds();
  qvClock::Advance(5);
  EXPECT_EQ(ClockMicroseconds(), again + 5);
}

// A wait on a driven clock moves it on by the time waited, at once; no wait
// leaves it where it is.
TEST(Clock, AWaitOnADrivenClockMovesItOn) {
  qvClock::Drive(true);
  const Int64 start = ClockMicroseconds();
  const Int64 wall = LocalWallClockMicroseconds();
  WaitMicroseconds(25000);
  EXPECT_EQ(ClockMicroseconds(), start + 25000);
  EXPECT_EQ(LocalWallClockMicroseconds(), wall + 25000);
  WaitMicroseconds(0);
  WaitMicroseconds(-5);
  EXPECT_EQ(ClockMicroseconds(), start + 25000);
}
