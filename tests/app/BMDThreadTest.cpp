#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/BMDThread.h"
#include "core/Exceptions.h"

namespace {

// Serves synchronised calls until the condition holds or 5 seconds pass.
template <class F>
bool PumpUntil(F done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    CheckSynchronize(10);
  }
  return true;
}

}  // namespace

TEST(BMDThread, RunsTheBodyOnAWorkerAndReportsStartAndEndOnTheMainThread) {
  TBMDThread component(nullptr);
  int payload = 7;
  std::vector<std::string> order;
  std::thread::id bodyThread, startThread, endThread;
  std::atomic<bool> release{false};
  component.OnStart = [&](TObject* sender, TBMDExecuteThread* t, void* data) {
    EXPECT_EQ(sender, &component);
    EXPECT_EQ(data, &payload);
    startThread = std::this_thread::get_id();
    order.push_back("start");
  };
  component.OnExecute = [&](TObject*, TBMDExecuteThread* t, void* data) {
    bodyThread = std::this_thread::get_id();
    *static_cast<int*>(data) += 1;
    t->SynchronizeThreadEvent([&](TObject*, TBMDExecuteThread*, void* d) { order.push_back("sync"); }, data);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  component.OnTerminate = [&](TObject*, TBMDExecuteThread* t, void* data) {
    endThread = std::this_thread::get_id();
    EXPECT_EQ(data, &payload);
    order.push_back("end");
  };
  component.Start(&payload);
  EXPECT_TRUE(component.Runing());
  ASSERT_NE(component.Thread(), nullptr);
  component.Start(&payload);  // already running: nothing
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return !component.Runing(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"start", "sync", "end"}));
  EXPECT_EQ(payload, 8);
  EXPECT_EQ(startThread, std::this_thread::get_id());
  EXPECT_EQ(endThread, std::this_thread::get_id());
  EXPECT_NE(bodyThread, std::this_thread::get_id());
  EXPECT_EQ(component.Thread(), nullptr);
  EXPECT_FALSE(component.Interrupted());
}

TEST(BMDThread, StopInterruptsABodyThatWatchesTerminated) {
  TBMDThread component(nullptr);
  std::atomic<bool> started{false}, syncRan{false};
  component.OnExecute = [&](TObject*, TBMDExecuteThread* t, void*) {
    started = true;
    while (!t->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t->SynchronizeNotify([&](TObject*) { syncRan = true; });  // skipped once asked to stop
  };
  component.Start();
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  component.Stop();
  ASSERT_TRUE(PumpUntil([&] { return !component.Runing(); }));
  EXPECT_TRUE(component.Interrupted());
  EXPECT_FALSE(syncRan);
}

TEST(BMDThread, DestroyingDuringARunWaitsForTheWorker) {
  std::atomic<bool> started{false}, bodyEnded{false};
  bool terminateRaised = false;
  {
    TBMDThread component(nullptr);
    component.OnExecute = [&](TObject*, TBMDExecuteThread* t, void*) {
      started = true;
      while (!t->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      bodyEnded = true;
    };
    component.OnTerminate = [&](TObject*, TBMDExecuteThread*, void*) { terminateRaised = true; };
    component.Start();
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  }
  EXPECT_TRUE(bodyEnded);
  EXPECT_FALSE(terminateRaised);
}

TEST(BMDThread, TheBaseLeavesItsOperationsToDescendants) {
  TBMDThreadBase base(nullptr);
  EXPECT_THROW(base.Start(), EAbstractError);
  EXPECT_THROW(base.Stop(), EAbstractError);
  EXPECT_THROW(base.Suspend(), EAbstractError);
  EXPECT_THROW(base.Resume(), EAbstractError);
}
