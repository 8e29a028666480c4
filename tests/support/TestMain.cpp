// The main of every test program. Each test starts on a driven clock, so
// that timers fire only when the test moves the clock (or a loop that waits
// asks the headless display to skip ahead): a press, a ProcessMessages and a
// release then take no time however slow or busy the machine is. A test
// that must see real time passing says so with qvTest::TRealClock.

#include <gtest/gtest.h>

#include "core/Clock.h"

namespace {

class TDrivenClockListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // from the system's time again, whatever the test before left
    qvClock::Drive(false);
    qvClock::Drive(true);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { qvClock::Drive(false); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TDrivenClockListener);
  return RUN_ALL_TESTS();
}
