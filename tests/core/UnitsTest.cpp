/*
 * Checks the order in which registered units start and end, also when a unit registers another one
 * or throws. Units made with the fixture's helper write to a shared log, and the tests compare
 * that log with the expected sequence after running the start and end functions. The registry is
 * global, so the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Exceptions.h"
#include "core/Threads.h"
#include "core/Units.h"

namespace {

class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { qvUnits::Clear(); }
  void TearDown() override {
    qvUnits::Clear();
    // Finalising leaves workers unable to queue calls to the main thread, so this call keeps that
    // state from reaching the next test.
    StartSynchronize();
  }

  // Registers a unit that logs "+name" and "-name"; a step may raise.
  void Add(const String& name, bool initRaises = false, bool finalRaises = false) {
    RegisterUnit(
        name,
        [this, name, initRaises] {
          // Logged before the throw, so a unit that fails to start still shows its "+" entry.
          Log.push_back(u"+" + name);
          if (initRaises) throw EInvalidOperation(u"init " + name);
        },
        [this, name, finalRaises] {
          Log.push_back(u"-" + name);
          if (finalRaises) throw EInvalidOperation(u"final " + name);
        });
  }
  std::vector<String> Log;
};

TEST_F(UnitsTest, InitialisationRunsInOrderAndFinalisationInReverse) {
  Add(u"A");
  Add(u"B");
  Add(u"C");
  EXPECT_FALSE(RegisterUnit(u"B", nullptr, nullptr));  // once only
  EXPECT_FALSE(RegisterUnit(u"Threads", nullptr, nullptr));
  InitializeUnits();
  EXPECT_TRUE(UnitsInitialized());
  InitializeUnits();  // nothing runs twice
  FinalizeUnits();
  EXPECT_FALSE(UnitsInitialized());
  EXPECT_EQ(Log, (std::vector<String>{u"+A", u"+B", u"+C", u"-C", u"-B", u"-A"}));
}

class TQueueingThread : public TThread {
 public:
  bool Refused = false;
  // Waits here because Execute writes Refused, which is gone once this destructor ends.
  ~TQueueingThread() override { TerminateAndWait(); }

 protected:
  void Execute() override {
    try {
      Queue([] {});
    } catch (const EThread&) {
      Refused = true;
    }
  }
};

TEST_F(UnitsTest, AfterTheLastFinalisationWorkersNoLongerHandCallsToTheMainThread) {
  InitializeUnits();
  FinalizeUnits();
  TQueueingThread t;
  t.Start();
  t.WaitFor();
  EXPECT_TRUE(t.Refused);
}

TEST_F(UnitsTest, LateUnitsStartAtOnceAndEndFirst) {
  Add(u"A");
  RegisterUnit(
      u"B",
      [this] {
        // B2 joins the list while B is starting, behind C, which is already waiting.
        Add(u"B2");
        Log.push_back(u"+B");
      },
      [this] { Log.push_back(u"-B"); });
  Add(u"C");
  InitializeUnits();
  Add(u"D");
  FinalizeUnits();
  EXPECT_EQ(Log, (std::vector<String>{u"+A", u"+B", u"+C", u"+B2", u"+D", u"-D", u"-B2", u"-C", u"-B", u"-A"}));
}

TEST_F(UnitsTest, AFailingInitialisationEndsTheUnitsStartedBeforeIt) {
  Add(u"A");
  Add(u"B", true);
  Add(u"C");
  EXPECT_THROW(InitializeUnits(), EInvalidOperation);
  EXPECT_FALSE(UnitsInitialized());
  // B did not finish starting, so it gets no "-B", and C is not reached.
  EXPECT_EQ(Log, (std::vector<String>{u"+A", u"+B", u"-A"}));
  FinalizeUnits();
  EXPECT_EQ(Log.size(), 3u);
}

TEST_F(UnitsTest, EveryFinalisationRunsAndTheFirstFailureGoesOn) {
  Add(u"A");
  Add(u"B", false, true);
  Add(u"C", false, true);
  InitializeUnits();
  try {
    FinalizeUnits();
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidOperation& e) {
    // C ends first, so its error is the one passed on, not B's.
    EXPECT_EQ(e.Message(), u"final C");
  }
  EXPECT_EQ(Log, (std::vector<String>{u"+A", u"+B", u"+C", u"-C", u"-B", u"-A"}));
}

}  // namespace
