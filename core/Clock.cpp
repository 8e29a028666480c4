#include "core/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

std::atomic<bool> gDriven{false};
std::atomic<Int64> gDrivenMono{0};
std::atomic<Int64> gDrivenWall{0};
// Added to the system's monotonic time once a driven clock that ran ahead
// of it is given back: monotonic time never goes back, not even into the
// next test that drives the clock.
std::atomic<Int64> gMonoAhead{0};

Int64 SystemMono() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Int64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

Int64 SystemLocalWall() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  const time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  return (Int64(secs) + local.tm_gmtoff) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

Int64 ClockMicroseconds() { return gDriven ? gDrivenMono.load() : SystemMono() + gMonoAhead.load(); }

Cardinal GetTickCount() { return static_cast<Cardinal>(ClockMicroseconds() / 1000); }

Int64 LocalWallClockMicroseconds() { return gDriven ? gDrivenWall.load() : SystemLocalWall(); }

void WaitMicroseconds(Int64 microseconds) {
  if (microseconds <= 0) return;
  if (gDriven) {
    qvClock::Advance(microseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

namespace qvClock {

void Drive(bool on) {
  if (on && !gDriven) {
    gDrivenMono = std::max(gDrivenMono.load(), SystemMono() + gMonoAhead.load());
    gDrivenWall = SystemLocalWall();
  } else if (!on && gDriven) {
    gMonoAhead = std::max(gMonoAhead.load(), gDrivenMono.load() - SystemMono());
  }
  gDriven = on;
}

bool Driven() { return gDriven; }

void Advance(Int64 microseconds) {
  gDrivenMono += microseconds;
  gDrivenWall += microseconds;
}

void SetLocalWallClock(Int64 microseconds) { gDrivenWall = microseconds; }

}  // namespace qvClock
