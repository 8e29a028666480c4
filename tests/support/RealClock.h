#pragma once
// Every test starts on a driven clock (tests/support/TestMain.cpp). A test
// that waits on real time (a worker's pace, a child program, a timed wait
// of the system) holds a TRealClock, with a comment that says why.

#include "core/Clock.h"

namespace qvTest {

// Gives the clocks back to the system for as long as it lives.
class TRealClock {
 public:
  TRealClock() : FWasDriven(qvClock::Driven()) { qvClock::Drive(false); }
  ~TRealClock() {
    if (FWasDriven) qvClock::Drive(true);
  }
  TRealClock(const TRealClock&) = delete;
  TRealClock& operator=(const TRealClock&) = delete;

 private:
  bool FWasDriven;
};

}  // namespace qvTest
