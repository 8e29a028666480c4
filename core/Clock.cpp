#include "core/Clock.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<bool> gDriven{false};
std::atomic<Int64> gDrivenMono{0};
std::atomic<Int64> gDrivenWall{0};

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

Int64 ClockMicroseconds() { return gDriven ? gDrivenMono.load() : SystemMono(); }

Cardinal GetTickCount() { return static_cast<Cardinal>(ClockMicroseconds() / 1000); }

Int64 LocalWallClockMicroseconds() { return gDriven ? gDrivenWall.load() : SystemLocalWall(); }

namespace qvClock {

void Drive(bool on) {
  if (on && !gDriven) {
    gDrivenMono = SystemMono();
    gDrivenWall = SystemLocalWall();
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
