#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "core/Threads.h"
#include "tests/support/RealClock.h"

namespace {

// A thread whose body is a callable; ended by the tests before it goes.
class TBodyThread : public TThread {
 public:
  explicit TBodyThread(std::function<void(TBodyThread&)> body) : Body(std::move(body)) {}
  ~TBodyThread() override {
    TerminateAndWait();
    ++Destroyed;
  }
  using TThread::CheckHold;
  using TThread::SetReturnValue;
  std::function<void(TBodyThread&)> Body;
  static inline std::atomic<int> Destroyed{0};

 protected:
  void Execute() override { Body(*this); }
};

// Serves synchronised calls until the condition holds or 10 s have passed;
// the bound is the system's time, since the test's clock stands still.
bool ServeUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    CheckSynchronize(10);
  }
  return true;
}

TEST(Threads, SynchronizeFromSeveralWorkersRunsOnTheMainThreadWhileItWaitsInSlices) {
  constexpr int kWorkers = 4, kCalls = 50;
  int counter = 0;  // touched on the main thread only, so not atomic
  std::atomic<int> offMain{0};
  std::atomic<int> pumped{0};
  SetMessagePump([&] { ++pumped; });
  auto unhook = ScopeExit([] { SetMessagePump(nullptr); });
  TEvent allDone(true, false);
  std::atomic<int> finished{0};
  std::vector<std::unique_ptr<TBodyThread>> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.push_back(std::make_unique<TBodyThread>([&](TBodyThread& t) {
      for (int i = 0; i < kCalls; ++i)
        t.Synchronize([&] {
          if (GetCurrentThreadId() != MainThreadID()) ++offMain;
          ++counter;
        });
      Sleep(60);  // long enough for the main thread's slices to run the pump
      if (++finished == kWorkers) allDone.SetEvent();
    }));
    workers.back()->Start();
  }
  EXPECT_EQ(WaitForServing(allDone, 10000), wrSignaled);
  EXPECT_EQ(counter, kWorkers * kCalls);
  EXPECT_EQ(offMain, 0);
  EXPECT_GT(pumped, 0);
  for (auto& w : workers) w->WaitFor();
}

TEST(Threads, SynchronizeRaisesTheCallsExceptionInTheWorkerAndRunsAtOnceOnTheMainThread) {
  String caught;
  TBodyThread t([&](TBodyThread& self) {
    try {
      self.Synchronize([] { throw EConvertError(u"bad value"); });
    } catch (const EConvertError& e) {
      caught = e.Message();
    }
  });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(caught, u"bad value");

  bool ran = false;
  TThread::Synchronize(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(Threads, QueuedCallsDoNotWaitAndRunInOrder) {
  std::vector<int> order;
  TEvent queuedAll(true, false);
  TBodyThread t([&](TBodyThread& self) {
    for (int i = 0; i < 100; ++i) self.Queue([&order, i] { order.push_back(i); });
    queuedAll.SetEvent();
  });
  t.Start();
  // A plain wait runs no calls: the worker got here without the main thread.
  ASSERT_EQ(queuedAll.WaitFor(10000), wrSignaled);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(CheckSynchronize());
  t.WaitFor();
  std::vector<int> expected(100);
  for (int i = 0; i < 100; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, WaitForServesQueuedCallsAndPassesAQueuedCallsException) {
  std::vector<int> order;
  TBodyThread t([&](TBodyThread& self) {
    self.Queue([&] { order.push_back(1); });
    self.Queue([] { throw EAbort(u"stop"); });
    self.Queue([&] { order.push_back(3); });
    self.Synchronize([] {});
  });
  t.Start();
  EXPECT_THROW(t.WaitFor(), EAbort);
  EXPECT_EQ(order, std::vector<int>{1});
  t.WaitFor();
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(Threads, AThreadThatFreesItselfRunsOnTerminateOnTheMainThreadThenGoes) {
  const int destroyedBefore = TBodyThread::Destroyed;
  std::vector<String> log;
  auto* t = new TBodyThread([&](TBodyThread& self) { self.Queue([&] { log.push_back(u"queued"); }); });
  t->SetFreeOnTerminate(true);
  TThreadID terminateThread = 0;
  t->OnTerminate = [&](TObject* sender) {
    terminateThread = GetCurrentThreadId();
    EXPECT_TRUE(static_cast<TThread*>(sender)->Finished());
    log.push_back(u"terminate");
  };
  EXPECT_THROW(t->WaitFor(), EThread);
  t->Start();
  ASSERT_TRUE(ServeUntil([&] { return TBodyThread::Destroyed == destroyedBefore + 1; }));
  EXPECT_EQ(terminateThread, MainThreadID());
  EXPECT_EQ(log, (std::vector<String>{u"queued", u"terminate"}));
}

TEST(Threads, TheHoldStopsAWorkerAtItsSafePointOutsideItsLockAndResumeLetsItGoOn) {
  TCriticalSection lock;
  std::atomic<int> steps{0};
  TBodyThread t([&](TBodyThread& self) {
    while (!self.Terminated()) {
      self.CheckHold();
      lock.Acquire();
      ++steps;
      Sleep(1);
      lock.Release();
    }
  });
  t.Start();
  ASSERT_TRUE(ServeUntil([&] { return steps > 5; }));
  t.Suspend();
  EXPECT_TRUE(t.Suspended());
  // It finishes the step it is in, then holds; from then on nothing moves.
  ASSERT_TRUE(ServeUntil([&] { return t.Held(); }));
  const int held = steps;
  Sleep(100);
  EXPECT_EQ(steps, held);
  EXPECT_TRUE(t.Held());
  // Held between two steps, so its lock is free.
  ASSERT_TRUE(lock.TryEnter());
  lock.Release();
  t.Resume();
  EXPECT_FALSE(t.Suspended());
  EXPECT_TRUE(ServeUntil([&] { return steps > held + 5; }));
  EXPECT_FALSE(t.Held());
  // A held thread asked to end is let go.
  t.Suspend();
  ASSERT_TRUE(ServeUntil([&] { return t.Held(); }));
  t.Terminate();
  t.WaitFor();
  EXPECT_TRUE(t.Finished());
}

TEST(Threads, ExecuteEndsWithItsReturnValueOrItsException) {
  TBodyThread good([](TBodyThread& self) { self.SetReturnValue(7); });
  good.Start();
  EXPECT_EQ(good.WaitFor(), 7u);
  EXPECT_FALSE(good.FatalException());

  TBodyThread bad([](TBodyThread&) { throw EConvertError(u"broken"); });
  bad.Start();
  bad.WaitFor();
  ASSERT_TRUE(bad.FatalException());
  EXPECT_THROW(std::rethrow_exception(bad.FatalException()), EConvertError);
}

// Whether this process may raise a thread's priority (root, or a nice limit
// that allows it): a thread at the lowest tries to come back to the process's.
bool MayRaiseThreadPriority(int ABase) {
  bool granted = false;
  std::thread probe([&] {
    setpriority(PRIO_PROCESS, 0, 19);
    granted = setpriority(PRIO_PROCESS, 0, ABase) == 0;
  });
  probe.join();
  return granted;
}

// The priority given before the start and the one given while running both
// reach the thread's own scheduling: below normal always, above normal (and
// back up) only with the right to it.
TEST(Threads, PriorityIsTheThreadsOwnBeforeTheStartAndWhileRunning) {
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  const bool mayRaise = MayRaiseThreadPriority(base);
  std::atomic<int> step{0};
  std::vector<int> seen;  // written by the worker, read after its end
  TBodyThread worker([&](TBodyThread&) {
    for (int want = 1; want <= 2; ++want) {
      seen.push_back(getpriority(PRIO_PROCESS, 0));
      step = want;
      while (step == want) std::this_thread::yield();
    }
    seen.push_back(getpriority(PRIO_PROCESS, 0));
  });
  worker.SetPriority(tpLower);
  worker.Start();
  ASSERT_TRUE(ServeUntil([&] { return step == 1; }));
  worker.SetPriority(tpIdle);
  step = 10;
  ASSERT_TRUE(ServeUntil([&] { return step == 2; }));
  worker.SetPriority(tpHigher);
  step = 20;
  worker.WaitFor();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::min(base + 5, 19));
  EXPECT_EQ(seen[1], 19);
  if (mayRaise)
    EXPECT_TRUE(seen[2] == std::max(base - 5, -20) || seen[2] == base) << seen[2];
  else
    EXPECT_EQ(seen[2], 19);
  // The process's own priority is left as it was.
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())), base);
}

TEST(Threads, MisuseRaisesEThreadInsteadOfHanging) {
  TBodyThread never([](TBodyThread&) {});
  EXPECT_TRUE(never.Suspended());
  EXPECT_THROW(never.WaitFor(), EThread);

  TBodyThread twice([](TBodyThread&) {});
  twice.Start();
  EXPECT_THROW(twice.Start(), EThread);
  twice.WaitFor();

  int raised = 0;
  TBodyThread self([&](TBodyThread& me) {
    try {
      me.WaitFor();
    } catch (const EThread&) {
      ++raised;
    }
    try {
      CheckSynchronize();
    } catch (const EThread&) {
      ++raised;
    }
  });
  self.Start();
  self.WaitFor();
  EXPECT_EQ(raised, 2);
}

TEST(Threads, DestroyingARunningThreadEndsItEvenWhileItSynchronizes) {
  std::atomic<bool> inBody{false};
  int calls = 0;
  auto t = std::make_unique<TBodyThread>([&](TBodyThread& self) {
    inBody = true;
    while (!self.Terminated()) self.Synchronize([&] { ++calls; });
  });
  t->Start();
  ASSERT_TRUE(ServeUntil([&] { return inBody && calls > 0; }));
  t.reset();  // terminates and waits while serving the worker's calls
  EXPECT_GT(calls, 0);
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Threads, TheWakeUpHookHearsOfEveryHandOver) {
  std::atomic<int> wakes{0};
  TObject* sender = nullptr;
  SetWakeMainThread([&](TObject* s) {
    sender = s;
    ++wakes;
  });
  auto unhook = ScopeExit([] { SetWakeMainThread(nullptr); });
  TBodyThread t([](TBodyThread& self) {
    self.Queue([] {});
    self.Synchronize([] {});
  });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(sender, &t);
}

TEST(Threads, ReplacingTheWakeUpHookWaitsForItsCallsUnderWay) {
  TEvent entered(true, false), release(true, false);
  std::atomic<bool> callEnded{false};
  TBodyThread t([](TBodyThread& self) { self.Queue([] {}); });
  SetWakeMainThread([&](TObject*) {
    entered.SetEvent();
    release.WaitFor(10000);
    callEnded = true;
  });
  auto unhook = ScopeExit([&] {
    release.SetEvent();
    SetWakeMainThread(nullptr);
  });
  t.Start();
  ASSERT_EQ(entered.WaitFor(10000), wrSignaled);
  // Let go from elsewhere a moment later: a replacement that did not wait
  // would have returned by then, with the call still using this scope.
  TBodyThread releaser([&](TBodyThread&) {
    Sleep(100);
    release.SetEvent();
  });
  releaser.Start();
  SetWakeMainThread(nullptr);
  EXPECT_TRUE(callEnded);
  releaser.WaitFor();
  t.WaitFor();
}

TEST(Threads, AfterStopSynchronizeWaitingCallsHaveRunAndNewOnesRaise) {
  TEvent waiting(true, false);
  std::atomic<bool> firstRan{false};
  String secondError;
  TBodyThread t([&](TBodyThread& self) {
    waiting.SetEvent();
    self.Synchronize([&] { firstRan = true; });
    try {
      self.Synchronize([] {});
    } catch (const EThread& e) {
      secondError = e.Message();
    }
  });
  t.Start();
  ASSERT_EQ(waiting.WaitFor(10000), wrSignaled);
  ASSERT_EQ(qvThreads::SyncSignal().WaitFor(10000), wrSignaled);
  StopSynchronize();
  EXPECT_TRUE(firstRan);
  t.WaitFor();
  EXPECT_EQ(secondError, u"The main thread no longer runs synchronised calls");
  StartSynchronize();
}

// ---------------------------------------------------------------------------

TEST(SyncObjects, EventsReleaseWaitersByTheirResetKind) {
  struct Case {
    bool ManualReset;
    int ReleasedBySetEvent;  // of three waiters
  };
  for (const Case c : {Case{true, 3}, Case{false, 1}}) {
    SCOPED_TRACE(c.ManualReset ? "manual" : "automatic");
    TEvent ev(c.ManualReset, false);
    std::atomic<int> released{0};
    std::vector<std::unique_ptr<TBodyThread>> waiters;
    for (int i = 0; i < 3; ++i) {
      waiters.push_back(std::make_unique<TBodyThread>([&](TBodyThread&) {
        // long enough for any machine: each is let go below
        if (ev.WaitFor(30000) == wrSignaled) ++released;
      }));
      waiters.back()->Start();
    }
    Sleep(50);  // most likely all waiting by then; the counts hold either way
    ev.SetEvent();
    ASSERT_TRUE(ServeUntil([&] { return released >= c.ReleasedBySetEvent; }));
    EXPECT_EQ(released, c.ReleasedBySetEvent);
    EXPECT_EQ(ev.IsSet(), c.ManualReset);
    // an automatic event lets one more go at each set
    for (int more = released; more < 3; ++more) {
      ev.SetEvent();
      ASSERT_TRUE(ServeUntil([&] { return released > more; }));
    }
    for (auto& w : waiters) w->WaitFor();
    EXPECT_EQ(released, 3);
  }
}

TEST(SyncObjects, TimedWaitsTimeOutAndAWaitForManyNamesTheSignalledOne) {
  // measures how long the system's own timed wait took
  qvTest::TRealClock realClock;
  TEvent a(true, false), b(false, false);
  const Int64 start = ClockMicroseconds();
  EXPECT_EQ(a.WaitFor(30), wrTimeout);
  EXPECT_GE(ClockMicroseconds() - start, 29'000);
  EXPECT_EQ(a.WaitFor(0), wrTimeout);

  THandleObject* both[2] = {&a, &b};
  TBodyThread setter([&](TBodyThread&) {
    Sleep(20);
    b.SetEvent();
  });
  setter.Start();
  Integer which = -1;
  EXPECT_EQ(THandleObject::WaitForMultiple(both, 2, 10000, &which), wrSignaled);
  EXPECT_EQ(which, 1);
  EXPECT_FALSE(b.IsSet());  // automatic: taken by the wait
  setter.WaitFor();
  a.SetEvent();
  a.ResetEvent();
  EXPECT_EQ(a.WaitFor(0), wrTimeout);
}

TEST(SyncObjects, AMutexBelongsToOneThreadAtATimeAndNests) {
  TMutex m;
  m.Acquire();
  EXPECT_EQ(m.WaitFor(0), wrSignaled);  // taken again by its owner
  TWaitResult other = wrError;
  bool otherRelease = true;
  TBodyThread t([&](TBodyThread&) {
    other = m.WaitFor(20);
    otherRelease = m.Release();
  });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(other, wrTimeout);
  EXPECT_FALSE(otherRelease);
  EXPECT_TRUE(m.Release());
  EXPECT_TRUE(m.Release());
  EXPECT_FALSE(m.Release());
  TBodyThread u([&](TBodyThread&) {
    other = m.WaitFor(1000);
    m.Release();
  });
  u.Start();
  u.WaitFor();
  EXPECT_EQ(other, wrSignaled);
}

// A scope holds a critical section or a mutex through the standard's
// guards; a throw out of the scope gives it back, so another thread then
// takes it at once.
TEST(SyncObjects, AScopesHoldIsGivenBackHoweverTheScopeEnds) {
  TCriticalSection section;
  TMutex mutex;
  try {
    std::lock_guard holdSection(section);
    std::lock_guard holdMutex(mutex);
    throw std::runtime_error("in the scope");
  } catch (const std::runtime_error&) {
  }
  bool tookSection = false;
  TWaitResult tookMutex = wrError;
  TBodyThread t([&](TBodyThread&) {
    tookSection = section.TryEnter();
    if (tookSection) section.Leave();
    tookMutex = mutex.WaitFor(0);
    if (tookMutex == wrSignaled) mutex.Release();
  });
  t.Start();
  t.WaitFor();
  EXPECT_TRUE(tookSection);
  EXPECT_EQ(tookMutex, wrSignaled);
  // A unique lock gives it up for a while and takes it again.
  std::unique_lock hold(section);
  hold.unlock();
  TBodyThread u([&](TBodyThread&) {
    tookSection = section.TryEnter();
    if (tookSection) section.Leave();
  });
  u.Start();
  u.WaitFor();
  EXPECT_TRUE(tookSection);
  hold.lock();
  EXPECT_TRUE(hold.owns_lock());
}

TEST(SyncObjects, WaitForServingOnAWorkerIsAPlainWait) {
  TEvent ev(true, false);
  TWaitResult r = wrError;
  TBodyThread t([&](TBodyThread&) { r = WaitForServing(ev, 20); });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(r, wrTimeout);
}

TEST(Clock, DrivenClocksMoveOnlyWhenAdvancedAndTogether) {
  qvClock::Drive(true);
  const Int64 mono = ClockMicroseconds();
  const Cardinal tick = GetTickCount();
  const Int64 wall = LocalWallClockMicroseconds();
  Sleep(20);
  EXPECT_EQ(ClockMicroseconds(), mono);
  qvClock::Advance(1'500'000);
  EXPECT_EQ(ClockMicroseconds(), mono + 1'500'000);
  EXPECT_EQ(GetTickCount() - tick, 1500u);
  EXPECT_EQ(LocalWallClockMicroseconds(), wall + 1'500'000);
  qvClock::Drive(false);
  EXPECT_GE(ClockMicroseconds(), mono);
}

}  // namespace
