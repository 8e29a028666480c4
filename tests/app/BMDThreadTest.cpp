/*
 * Runs thread components and thread groups on real worker threads and checks them from the main
 * thread. The main thread starts, holds or stops a component, serves the workers' hand-overs in
 * PumpUntil until a recorded condition holds, and then compares what was recorded. Bodies share
 * state with the test through atomics, while plain variables are written in handlers on the main
 * thread or read after the run has ended. The group tests keep bodies running in THeldThread and
 * collect events in TGroupLog, step by step. The update tests drive the clock by hand, so
 * intervals pass without waiting, and the last one reads its components from a form description.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/BMDThread.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/TypInfo.h"
#include "tests/framework/ControlTestSupport.h"

namespace {

// Serves synchronised calls until the condition holds or 5 seconds pass.
template <class F>
bool PumpUntil(F done) {
  // The steady clock keeps a change of the system time from stretching or cutting the wait. The
  // condition is tested before the deadline, so one that already holds returns true without
  // serving a call.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Sleeping here instead would stall the tests: a worker in a synchronised call waits until the
    // main thread has run its handler.
    CheckSynchronize(10);
  }
  return true;
}

}  // namespace

TEST(BMDThread, RunsTheBodyOnAWorkerAndReportsStartAndEndOnTheMainThread) {
  // What the worker touches is declared before the component, so that it
  // outlives the worker however the test ends.
  int payload = 7;
  // Needs no lock because the body does not touch it directly: the start, sync and end handlers
  // append to it on the main thread, which is also where PumpUntil reads it.
  std::vector<std::string> order;
  std::thread::id bodyThread, startThread, endThread;
  // Holds the body in its loop after the synchronised call, so the checks made during the run
  // cannot meet a worker that has already finished.
  std::atomic<bool> release{false};
  TBMDThread component(nullptr);
  component.SetOnStart([&](TObject* sender, TBMDExecuteThread* t, void* data) {
    EXPECT_EQ(sender, &component);
    EXPECT_EQ(data, &payload);
    startThread = std::this_thread::get_id();
    order.push_back("start");
  });
  component.SetOnExecute([&](TObject*, TBMDExecuteThread* t, void* data) {
    bodyThread = std::this_thread::get_id();
    *static_cast<int*>(data) += 1;
    t->SynchronizeThreadEvent([&](TObject*, TBMDExecuteThread*, void* d) { order.push_back("sync"); }, data);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  component.SetOnTerminate([&](TObject*, TBMDExecuteThread* t, void* data) {
    endThread = std::this_thread::get_id();
    EXPECT_EQ(data, &payload);
    order.push_back("end");
  });
  component.Start(&payload);
  EXPECT_TRUE(component.Runing());
  ASSERT_NE(component.Thread(), nullptr);
  // With a second worker the order would hold another "start" and the payload would reach 9, so
  // the comparisons below also prove that this call did nothing.
  component.Start(&payload);  // already running: nothing
  // Two entries, "start" and "sync", mean that the body has passed its synchronised call and now
  // waits for the release.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return !component.Runing(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"start", "sync", "end"}));
  EXPECT_EQ(payload, 8);
  // The thread ids are plain variables. The worker writes bodyThread, which is read here after
  // Runing() has turned false.
  EXPECT_EQ(startThread, std::this_thread::get_id());
  EXPECT_EQ(endThread, std::this_thread::get_id());
  EXPECT_NE(bodyThread, std::this_thread::get_id());
  EXPECT_EQ(component.Thread(), nullptr);
  EXPECT_FALSE(component.Interrupted());
}

// The worker runs at the component's priority: on Linux a nice value of the
// worker thread alone, a step below the process's.
TEST(BMDThread, TheWorkerRunsAtTheComponentsPriority) {
  // Nice values run from -20 to 19, so -100 cannot be mistaken for one if the body never ran.
  std::atomic<int> workerNice{-100};
  TBMDThread component(nullptr);
  component.SetPriority(tpLower);
  component.SetOnExecute([&](TObject*, TBMDExecuteThread*, void*) {
    // On Linux the nice value belongs to a thread, and a thread id is accepted here in place of a
    // process id. The id has to be taken inside the body, or it would name the main thread.
    workerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  });
  component.Start();
  ASSERT_TRUE(PumpUntil([&] { return !component.Runing(); }));
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  // tpLower adds 5, capped at the highest nice value: a process at 0 gives a worker at 5, one at
  // 16 gives 19 and not 21.
  EXPECT_EQ(workerNice, std::min(base + 5, 19));
  // The main thread still has the process's value, so the change reached the worker alone.
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), base);
}

TEST(BMDThread, StopInterruptsABodyThatWatchesTerminated) {
  std::atomic<bool> started{false}, syncRan{false};
  TBMDThread component(nullptr);
  component.SetOnExecute([&](TObject*, TBMDExecuteThread* t, void*) {
    started = true;
    while (!t->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t->SynchronizeNotify([&](TObject*) { syncRan = true; });  // skipped once asked to stop
  });
  component.Start();
  // Stop has to meet a body that is already running; without this wait it could come before the
  // body's first line.
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  component.Stop();
  ASSERT_TRUE(PumpUntil([&] { return !component.Runing(); }));
  // The body has left its loop because of Stop, which is what sets Interrupted; a run that ends by
  // itself leaves it false, as the first test shows.
  EXPECT_TRUE(component.Interrupted());
  EXPECT_FALSE(syncRan);
}

// Suspend and Resume reach the worker; Stop ends a worker that was held.
TEST(BMDThread, SuspendHoldsTheWorkerResumeLetsItGoAndStopEndsAHeldOne) {
  std::atomic<bool> started{false};
  std::atomic<int> steps{0};
  TBMDThread component(nullptr);
  component.SetOnExecute([&](TObject*, TBMDExecuteThread* t, void*) {
    started = true;
    while (!t->Terminated()) {
      // Comes before the count, so a round that is held here adds no step until it is let go.
      t->CheckHold();
      ++steps;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  component.Start();
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  ASSERT_NE(component.Thread(), nullptr);
  component.Suspend();
  EXPECT_TRUE(component.Thread()->Suspended());
  component.Resume();
  EXPECT_FALSE(component.Thread()->Suspended());
  // One more step could come from a round already under way, so three are asked for: from 4 the
  // count has to reach 7, which takes a loop that goes on.
  const int before = steps;
  ASSERT_TRUE(PumpUntil([&] { return steps > before + 2; }));

  // The worker is held when Stop arrives. If Stop did not also let it go, the body would not get
  // to see Terminated, and the wait below would run out after 5 seconds.
  component.Suspend();
  component.Stop();
  ASSERT_TRUE(PumpUntil([&] { return !component.Runing(); }));
  EXPECT_TRUE(component.Interrupted());
}

TEST(BMDThread, DestroyingDuringARunWaitsForTheWorker) {
  // Declared outside the block, so that the flags are still there when the component's destructor
  // has returned and the checks read them.
  std::atomic<bool> started{false}, bodyEnded{false};
  bool terminateRaised = false;
  {
    TBMDThread component(nullptr);
    component.SetOnExecute([&](TObject*, TBMDExecuteThread* t, void*) {
      started = true;
      while (!t->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Gives the destructor time to return too early: without waiting for the worker it would
      // reach the check below while bodyEnded is still false.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      bodyEnded = true;
    });
    component.SetOnTerminate([&](TObject*, TBMDExecuteThread*, void*) { terminateRaised = true; });
    component.Start();
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  }
  EXPECT_TRUE(bodyEnded);
  // A component that is being destroyed ends its worker without raising the end handler.
  EXPECT_FALSE(terminateRaised);
}

TEST(BMDThread, DestroyingAfterTheMainThreadStoppedServingHandOversStillReturns) {
  std::atomic<bool> started{false};
  {
    TBMDThread component(nullptr);
    component.SetOnExecute([&](TObject*, TBMDExecuteThread* t, void*) {
      started = true;
      while (!t->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    component.Start();
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
    // Comes last in the block, so that the destructor runs while hand-overs are no longer served
    // and must not depend on one. The test passes by returning at all.
    StopSynchronize();  // as at the program's end
  }
  // The service is shared by the whole program, and the tests that follow hand calls over to the
  // main thread again.
  StartSynchronize();
}

TEST(BMDThread, StartFromTheEndHandlerRunsTheNextWorker) {
  // A start from the end handler hung for good (the handler's worker was
  // joined while it waited for that very handler): a watchdog ends the test
  // program with a message then, instead of leaving CI waiting.
  std::mutex watch;
  std::condition_variable watchDone;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> hold(watch);
    // Returns the value of done, so a wake-up without it goes on waiting and false means that 30
    // seconds have passed. That is longer than PumpUntil's 5, so an ordinary failure is reported
    // before the watchdog steps in.
    if (!watchDone.wait_for(hold, std::chrono::seconds(30), [&] { return done; })) {
      std::fprintf(stderr, "StartFromTheEndHandlerRunsTheNextWorker: hung\n");
      std::abort();
    }
  });
  std::atomic<int> runs{0};
  int ends = 0;
  {
    TBMDThread component(nullptr);
    component.SetOnExecute([&](TObject*, TBMDExecuteThread*, void*) { ++runs; });
    // Runs while the finished worker still waits for this handler to return, so the nested Start
    // must not join that worker. The first and second end start another run and the third does
    // not, which makes three runs.
    component.SetOnTerminate([&](TObject*, TBMDExecuteThread*, void*) {
      // Each end starts the next run, three in all.
      if (++ends < 3) component.Start();
    });
    component.Start();
    // Not an ASSERT: returning from the test here would destroy the watchdog's std::thread
    // unjoined, and that terminates the program.
    EXPECT_TRUE(PumpUntil([&] { return ends == 3 && !component.Runing(); }));
  }
  EXPECT_EQ(runs, 3);
  {
    // Set under the lock, so the change cannot fall between the watchdog's test of done and its
    // going to sleep. The join then comes before the locals that the watchdog refers to are gone.
    std::lock_guard<std::mutex> hold(watch);
    done = true;
  }
  watchDone.notify_all();
  watchdog.join();
}

TEST(BMDThread, TheBaseLeavesItsOperationsToDescendants) {
  // The base can be created by itself; it is the four operations that throw.
  TBMDThreadBase base(nullptr);
  EXPECT_THROW(base.Start(), EAbstractError);
  EXPECT_THROW(base.Stop(), EAbstractError);
  EXPECT_THROW(base.Suspend(), EAbstractError);
  EXPECT_THROW(base.Resume(), EAbstractError);
}

// ---- Groups ----

namespace {

// A thread component whose body runs until the test lets it end.
struct THeldThread {
  explicit THeldThread(TComponent* owner = nullptr) : Component(owner) {
    // The handler keeps a pointer to this object, so the object must stay where it was made. The
    // body also ends on Terminated, which lets Stop and the component's destructor end it without
    // Release.
    Component.SetOnExecute([this](TObject*, TBMDExecuteThread* t, void*) {
      Running = true;
      while (!Release && !t->Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  // Resets both flags first, since an earlier run leaves them true: an old Running would end the
  // wait before the new body starts, and an old Release would let that body finish at once.
  void StartAndWait() {
    Release = false;
    Running = false;
    Component.Start();
    ASSERT_TRUE(PumpUntil([&] { return Running.load(); }));
  }
  // Waits on the component's Runing() and not on the flag Running, which stays true after the body
  // has ended.
  void EndAndWait() {
    Release = true;
    ASSERT_TRUE(PumpUntil([&] { return !Component.Runing(); }));
  }
  // Before the component, so that they outlive its worker.
  std::atomic<bool> Release{false}, Running{false};
  TBMDThread Component;
};

struct TGroupLog {
  // Each handler keeps its own copy of the name but refers to the group and to this object, so
  // neither may move. The group's own events must carry the group as sender; events of a member
  // are logged as "+" and "-".
  explicit TGroupLog(TBMDThreadGroup& g, const std::string& name) {
    g.SetOnStart([&, name](TObject* s, TBMDExecuteThread*, void*) {
      EXPECT_EQ(s, &g);
      Log.push_back(name + " start");
    });
    g.SetOnTerminate([&, name](TObject* s, TBMDExecuteThread*, void*) {
      EXPECT_EQ(s, &g);
      Log.push_back(name + " end");
    });
    g.SetOnThreadStart([&, name](TObject*, TBMDExecuteThread*, void*) { Log.push_back(name + " +"); });
    g.SetOnThreadTerminate([&, name](TObject*, TBMDExecuteThread*, void*) { Log.push_back(name + " -"); });
  }
  // Empties the log as it hands it over, so the next comparison sees just the events since this
  // one.
  std::vector<std::string> Take() { return std::exchange(Log, {}); }
  std::vector<std::string> Log;
};

}  // namespace

TEST(BMDThreadGroup, CountsRunningMembersAndReportsOnlyTheFirstStartAndTheLastEnd) {
  TBMDThreadGroup outer(nullptr), inner(nullptr);
  THeldThread a, b, c;
  TGroupLog outerLog(outer, "outer");
  a.Component.SetThreadGroup(&outer);
  outer.AddItem(&inner);
  b.Component.SetThreadGroup(&inner);
  inner.AddItem(&c.Component);
  // The list goes through nested groups in member order: a, then b and c in the place of inner.
  EXPECT_EQ(outer.Threads(), (std::vector<TBMDThread*>{&a.Component, &b.Component, &c.Component}));

  // The counts expected after a step, and the outer group's events during it. Starting b finds a
  // running, so outer goes from 1 to 2 and logs a lone "+"; ending c takes it from 1 to 0 and adds
  // "outer end". The last two steps show that a group that came to rest starts anew.
  struct Step {
    THeldThread* thread;
    bool start;
    Integer outerCount, innerCount;
    std::vector<std::string> log;
  } steps[] = {
      {&a, true, 1, 0, {"outer +", "outer start"}},
      {&b, true, 2, 1, {"outer +"}},
      {&c, true, 3, 2, {"outer +"}},
      {&a, false, 2, 2, {"outer -"}},
      {&b, false, 1, 1, {"outer -"}},
      {&c, false, 0, 0, {"outer -", "outer end"}},
      {&b, true, 1, 1, {"outer +", "outer start"}},
      {&b, false, 0, 0, {"outer -", "outer end"}},
  };
  for (const Step& s : steps) {
    if (s.start)
      s.thread->StartAndWait();
    else
      s.thread->EndAndWait();
    EXPECT_EQ(outer.CountRuning(), s.outerCount);
    EXPECT_EQ(inner.CountRuning(), s.innerCount);
    EXPECT_EQ(outer.Runing(), s.outerCount > 0);
    EXPECT_EQ(outerLog.Take(), s.log);
  }
}

TEST(BMDThreadGroup, AMemberThatLeavesOrJoinsWhileRunningKeepsTheCountTrue) {
  TBMDThreadGroup group(nullptr);
  TGroupLog log(group, "g");
  THeldThread a;
  a.StartAndWait();
  // The worker was started outside the group, yet joining raises the same two events as a start
  // inside it.
  a.Component.SetThreadGroup(&group);  // joins running
  EXPECT_EQ(group.CountRuning(), 1);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"g +", "g start"}));
  a.Component.SetThreadGroup(nullptr);  // leaves running
  EXPECT_EQ(group.CountRuning(), 0);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"g -", "g end"}));
  a.EndAndWait();  // its end is no longer the group's: never below 0
  EXPECT_EQ(group.CountRuning(), 0);
  EXPECT_TRUE(log.Take().empty());
  // a member freed during a run waits for its worker and lets the group know
  auto* b = new THeldThread;
  b->Component.SetThreadGroup(&group);
  b->StartAndWait();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"g +", "g start"}));
  // The component is the last member and is destroyed first, while the flags its body reads still
  // exist. Release is still false, so the body ends through Terminated.
  delete b;
  EXPECT_EQ(group.CountRuning(), 0);
  EXPECT_EQ(group.ItemCount(), 0);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"g -", "g end"}));
}

TEST(BMDThreadGroup, RefusesItselfAndTheGroupsThatEncloseIt) {
  TBMDThreadGroup outer(nullptr), middle(nullptr), inner(nullptr);
  outer.AddItem(&middle);
  middle.AddItem(&inner);
  // Three refusals: the group itself, a group two levels up, and the same cycle asked for from the
  // member's side through SetThreadGroup. The two checks after them show that a refused call
  // leaves both sides unchanged.
  EXPECT_THROW(outer.AddItem(&outer), EComponentError);
  EXPECT_THROW(inner.AddItem(&outer), EComponentError);
  EXPECT_THROW(outer.SetThreadGroup(&inner), EComponentError);
  EXPECT_EQ(outer.ThreadGroup(), nullptr);
  EXPECT_EQ(inner.ItemCount(), 0);
  // a member moved to another group leaves the first
  TBMDThreadGroup other(nullptr);
  other.AddItem(&inner);
  EXPECT_EQ(middle.ItemCount(), 0);
  EXPECT_EQ(inner.ThreadGroup(), &other);
}

TEST(BMDThreadGroup, StartAndStopReachEveryMemberAndFreedMembersLeave) {
  TBMDThreadGroup group(nullptr);
  THeldThread a;
  auto* b = new THeldThread;
  a.Component.SetThreadGroup(&group);
  b->Component.SetThreadGroup(&group);
  group.Start();
  ASSERT_TRUE(PumpUntil([&] { return a.Running && b->Running; }));
  EXPECT_EQ(group.CountRuning(), 2);
  group.Stop();
  // Waits for the group's count, which comes down as the members' ends are served on the main
  // thread.
  ASSERT_TRUE(PumpUntil([&] { return group.CountRuning() == 0; }));
  EXPECT_TRUE(a.Component.Interrupted());
  delete b;
  EXPECT_EQ(group.ItemCount(), 1);
  EXPECT_EQ(group.Items(0), &a.Component);
}

// ---- Updates on the update timer ----

class BMDThreadUpdates : public fwtest::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    qvClock::Drive(true);
  }
  // Undoes SetUp in reverse order, so the clock runs by itself again before the framework is taken
  // down.
  void TearDown() override {
    qvClock::Drive(false);
    TFrameworkTest::TearDown();
  }
  // The clock counts in microseconds, so 50 ms become 50000. Moving it runs nothing by itself; the
  // pump afterwards lets the due timers fire.
  void Tick(Int64 ms) {
    qvClock::Advance(ms * 1000);
    Pump();
  }
};

TEST_F(BMDThreadUpdates, OnUpdateReportsProgressEachIntervalWhileAWorkerRuns) {
  THeldThread held;
  TBMDThread& t = held.Component;
  EXPECT_EQ(t.RefreshInterval(), 100u);
  t.SetRefreshInterval(50);
  t.SetUpdateEnabled(true);
  std::vector<Integer> percents;
  t.SetOnUpdate([&](TObject* s, TBMDExecuteThread* w, Integer percent, void*) {
    EXPECT_EQ(s, &t);
    EXPECT_EQ(w, t.Thread());
    percents.push_back(percent);
  });
  // Four intervals of 50 ms with updates enabled but no worker.
  Tick(200);
  EXPECT_TRUE(percents.empty());  // nothing runs yet
  held.StartAndWait();
  t.Thread()->PercentProgress = 10;
  Tick(50);
  t.Thread()->PercentProgress = 35;
  // 20 ms do not fill the interval and the next 30 do, so the value 35 is reported once and not
  // twice.
  Tick(20);
  Tick(30);
  EXPECT_EQ(percents, (std::vector<Integer>{10, 35}));
  held.EndAndWait();
  Tick(200);
  EXPECT_EQ(percents.size(), 2u);
}

TEST_F(BMDThreadUpdates, AGroupPassesOnOnlyTheUpdatesOfItsHighestRunningPriority) {
  TBMDThreadGroup group(nullptr);
  THeldThread low, high;
  for (THeldThread* h : {&low, &high}) {
    h->Component.SetThreadGroup(&group);
    h->Component.SetUpdateEnabled(true);
  }
  low.Component.SetUpdatePriority(1);
  high.Component.SetUpdatePriority(5);
  std::vector<TObject*> seen, passed;
  group.SetOnThreadUpdate([&](TObject* s, TBMDExecuteThread*, Integer, void*) { seen.push_back(s); });
  group.SetOnUpdate([&](TObject* s, TBMDExecuteThread* w, Integer, void*) {
    EXPECT_EQ(s, &group);
    // The group is the sender here, so the member behind the update is found through the owner of
    // its worker.
    passed.push_back(w->Owner());
  });
  low.StartAndWait();
  high.StartAndWait();
  // One default interval for both members. The group sees both updates but passes on that of high,
  // priority 5 against 1; once high has ended, low is the highest one running.
  Tick(100);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(passed, std::vector<TObject*>{&high.Component});
  high.EndAndWait();
  seen.clear(), passed.clear();
  Tick(100);
  EXPECT_EQ(seen, std::vector<TObject*>{&low.Component});
  EXPECT_EQ(passed, std::vector<TObject*>{&low.Component});
  low.EndAndWait();
}

TEST_F(BMDThreadUpdates, SynchronisedCallsRunOnTheWorkerWhenSynchroMethodsIsOff) {
  for (bool synchro : {true, false}) {
    TBMDThread t(nullptr);
    t.SetSynchroMethods(synchro);
    std::thread::id ran;
    std::atomic<bool> done{false};
    t.SetOnExecute([&](TObject*, TBMDExecuteThread* w, void*) {
      w->SynchronizeThreadNotify([&](TObject*, TBMDExecuteThread*) { ran = std::this_thread::get_id(); });
      done = true;
    });
    t.Start();
    // done is set after the synchronised call has returned, and the end of the run makes the plain
    // id in ran readable here.
    ASSERT_TRUE(PumpUntil([&] { return done && !t.Runing(); }));
    EXPECT_EQ(ran == std::this_thread::get_id(), synchro);
  }
}

namespace {
class TThreadTestForm : public TForm {
  QV_CLASS(TThreadTestForm, TForm)
 public:
  using TForm::TForm;
  // Runs on the worker, where the other two handlers run on the main thread and keep their sender
  // for the test.
  void Thread1Execute(TObject*, TBMDExecuteThread* t, void*) { t->PercentProgress = 42; }
  void Thread1Terminate(TObject* s, TBMDExecuteThread*, void*) { Ended = s; }
  void Group1Start(TObject* s, TBMDExecuteThread*, void*) { Started = s; }
  TObject *Ended = nullptr, *Started = nullptr;
};
// Pairs the handlers with their names, so that a line such as OnExecute = Thread1Execute in the
// description can be matched to a method.
constexpr TMethodEntry ThreadFormMethods[] = {
    QV_METHOD(TThreadTestForm, Thread1Execute),
    QV_METHOD(TThreadTestForm, Thread1Terminate),
    QV_METHOD(TThreadTestForm, Group1Start),
};
QV_CLASS_IMPL_METHODS(TThreadTestForm, TForm, ThreadFormMethods)

// The thread comes before the group it names: the reference is resolved
// once the whole form is read.
const char* const kThreadForm = R"(object ThreadTestForm: TThreadTestForm
  Caption = 'Threads'
  object BMDThread1: TBMDThread
    ThreadGroup = BMDThreadGroup1
    Priority = tpLower
    RefreshInterval = 50
    UpdateEnabled = True
    OnExecute = Thread1Execute
    OnTerminate = Thread1Terminate
  end
  object BMDThreadGroup1: TBMDThreadGroup
    OnStart = Group1Start
  end
end
)";
}  // namespace

TEST_F(BMDThreadUpdates, FormDescriptionsPlaceThreadsAndGroupsWithTheirHandlers) {
  // The class and its description both have to be known before CreateForm, which makes the form
  // from them.
  RegisterClass(TThreadTestForm::StaticClass());
  fwtest::AddFormResource(u"TThreadTestForm", kThreadForm);
  TThreadTestForm* form = nullptr;
  Application->CreateForm(form);
  auto* thread = dynamic_cast<TBMDThread*>(form->FindComponent(u"BMDThread1"));
  auto* group = dynamic_cast<TBMDThreadGroup*>(form->FindComponent(u"BMDThreadGroup1"));
  ASSERT_TRUE(thread && group);
  EXPECT_EQ(thread->ThreadGroup(), group);
  EXPECT_EQ(thread->Priority(), tpLower);
  EXPECT_EQ(thread->RefreshInterval(), 50u);
  EXPECT_TRUE(thread->UpdateEnabled());
  thread->Start();
  // Checked without pumping: the group's start event is raised inside Start, on the calling
  // thread.
  EXPECT_EQ(form->Started, group);
  ASSERT_TRUE(PumpUntil([&] { return !thread->Runing(); }));
  EXPECT_EQ(form->Ended, thread);
  EXPECT_EQ(group->CountRuning(), 0);
}
