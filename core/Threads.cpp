#include "core/Threads.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <list>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"

QV_CLASS_IMPL(TThread, TObject)

namespace {

std::atomic<TThreadID> gMainThread{GetCurrentThreadId()};

bool OnMainThread() { return GetCurrentThreadId() == gMainThread.load(); }

// A call handed to the main thread. A synchronous one lives on the stack of
// the worker that waits for Done, and its exception travels back in Error;
// the main thread lets go of it when it sets Done. A queued one belongs to
// the queue, then to the main thread that runs it.
struct TSyncEntry {
  TThread* Thread = nullptr;
  TThreadMethod Method;
  bool Synchronous = false;
  std::mutex Lock;
  std::condition_variable Cond;
  bool Done = false;
  std::exception_ptr Error;
};

// Never destroyed: a thread that ends while the process exits still takes its
// queued calls out of the queue, after the static objects are gone.
std::mutex& gQueueLock = *new std::mutex;
std::deque<TSyncEntry*>& gQueue = *new std::deque<TSyncEntry*>;
bool gStopped = false;
TEvent& Signal() {
  static TEvent& signal = *new TEvent(true, false);
  return signal;
}

// The wake-up hook runs outside its lock, on the handing-over threads. Its
// owner may go once it has replaced the hook, so a replacement waits for the
// calls of the hooks before it (the calls of the current one are counted
// apart from those of earlier ones).
std::mutex gWakeLock;
std::condition_variable gWakeEnded;
TNotifyEvent gWake;
Cardinal gWakeGeneration = 0;
Integer gWakeCalls = 0, gEarlierWakeCalls = 0;
// The calls under way on this thread: a hook that replaces itself waits for
// the others' calls only.
thread_local Integer tWakeCalls = 0;

void CallWake(TThread* thread) {
  TNotifyEvent wake;
  Cardinal generation;
  {
    std::lock_guard<std::mutex> g(gWakeLock);
    wake = gWake;
    generation = gWakeGeneration;
    ++gWakeCalls;
  }
  ++tWakeCalls;
  auto ended = ScopeExit([generation] {
    --tWakeCalls;
    std::lock_guard<std::mutex> g(gWakeLock);
    --(generation == gWakeGeneration ? gWakeCalls : gEarlierWakeCalls);
    gWakeEnded.notify_all();
  });
  wake(thread);
}

void Enqueue(TSyncEntry* entry) {
  TThread* thread = entry->Thread;  // a queued entry may be gone once queued
  {
    std::lock_guard<std::mutex> g(gQueueLock);
    if (gStopped) throw EThread(u"The main thread no longer runs synchronised calls");
    gQueue.push_back(entry);
    Signal().SetEvent();
  }
  CallWake(thread);
}

TSyncEntry* PopEntry() {
  std::lock_guard<std::mutex> g(gQueueLock);
  if (gQueue.empty()) return nullptr;
  auto e = gQueue.front();
  gQueue.pop_front();
  if (gQueue.empty()) Signal().ResetEvent();
  return e;
}

// Hands the exception over whole: no reference to it stays on this thread.
void Finish(TSyncEntry& e, std::exception_ptr&& error) {
  std::lock_guard<std::mutex> g(e.Lock);
  e.Error = std::move(error);
  e.Done = true;
  e.Cond.notify_all();
}

// Runs one entry; a queued call's exception leaves to the caller.
void RunEntry(TSyncEntry& e) {
  if (!e.Synchronous) {
    std::unique_ptr<TSyncEntry> owned(&e);
    e.Method();
    return;
  }
  std::exception_ptr error;
  try {
    e.Method();
  } catch (...) {
    // The caller waits for the outcome: the failure is handed over, not thrown here.
    error = std::current_exception();
  }
  Finish(e, std::move(error));
}

bool HasQueuedCalls(TThread* thread) {
  std::lock_guard<std::mutex> g(gQueueLock);
  for (auto& e : gQueue)
    if (e->Thread == thread && !e->Synchronous) return true;
  return false;
}

void RequireMainThread(const char16_t* what) {
  if (!OnMainThread()) throw EThread(String(what) + u" called on a thread that is not the main thread");
}

// Waits for the object; on the main thread the synchronised calls that
// arrive meanwhile are run.
void WaitServingCalls(THandleObject& object) {
  if (!OnMainThread()) {
    object.WaitFor(INFINITE);
    return;
  }
  THandleObject* objects[2] = {&object, &Signal()};
  for (;;) {
    CheckSynchronize(0);
    Integer which = -1;
    THandleObject::WaitForMultiple(objects, 2, INFINITE, &which);
    if (which == 0) return;
  }
}

}  // namespace

TThreadID MainThreadID() { return gMainThread.load(); }

void SetMainThread() { gMainThread = GetCurrentThreadId(); }

namespace qvThreads {
THandleObject& SyncSignal() { return Signal(); }

namespace {
struct TEnding {
  std::thread Thread;
  bool Returning = false;  // nothing but its return left
};
// Never destroyed: a thread may still be handed over while the process's
// objects go, and the list is joined after them (see gJoinAtExit).
std::mutex& gEndingLock = *new std::mutex;
std::list<TEnding>& gEnding = *new std::list<TEnding>;  // stable addresses for TJoinLater

// A child made by fork has none of these threads: it keeps their objects
// aside, never joined, and starts with an empty list.
void LockEnding() { gEndingLock.lock(); }
void UnlockEnding() { gEndingLock.unlock(); }
void ForgetEndingInChild() {
  static std::list<TEnding>& parents = *new std::list<TEnding>;
  parents.splice(parents.end(), gEnding);
  gEndingLock.unlock();
}

// Registered before main, so run after the static objects are gone (their
// destructors may end threads) and just before the leak check, which the
// sanitizer runtime registered first of all.
[[maybe_unused]] const bool gJoinAtExit =
    std::atexit([] { JoinEnded(); }) == 0 && pthread_atfork(LockEnding, UnlockEnding, ForgetEndingInChild) == 0;
}  // namespace

TJoinLater::TJoinLater(std::thread self) : FEntry(nullptr) {
  if (!self.joinable()) return;
  // Those at their return are joined here, out of the lock: the list stays
  // short however many threads come and go, and no wait is long.
  std::list<TEnding> returning;
  {
    std::lock_guard<std::mutex> g(gEndingLock);
    for (auto it = gEnding.begin(); it != gEnding.end();) {
      auto next = std::next(it);
      if (it->Returning) returning.splice(returning.end(), gEnding, it);
      it = next;
    }
    gEnding.push_back(TEnding{std::move(self), false});
    FEntry = &gEnding.back();
  }
  for (TEnding& e : returning) e.Thread.join();
}

TJoinLater::~TJoinLater() {
  if (!FEntry) return;
  std::lock_guard<std::mutex> g(gEndingLock);
  static_cast<TEnding*>(FEntry)->Returning = true;
}

void JoinEnded() {
  std::list<TEnding> all;
  {
    std::lock_guard<std::mutex> g(gEndingLock);
    all.swap(gEnding);
  }
  for (TEnding& e : all) e.Thread.join();
}

void StartUnjoined(std::function<void()> work) {
  struct TSlot {
    std::mutex Lock;
    std::thread Thread;
  };
  auto slot = std::make_shared<TSlot>();
  // Assigned under the lock, which the thread takes before it reads it.
  std::lock_guard<std::mutex> g(slot->Lock);
  slot->Thread = std::thread([slot, work = std::move(work)] {
    std::thread self;
    {
      std::lock_guard<std::mutex> held(slot->Lock);
      self = std::move(slot->Thread);
    }
    const TJoinLater later(std::move(self));
    work();
  });
}
}  // namespace qvThreads

TNotifyEvent WakeMainThread() {
  std::lock_guard<std::mutex> g(gWakeLock);
  return gWake;
}

void SetWakeMainThread(const TNotifyEvent& hook) {
  std::unique_lock<std::mutex> g(gWakeLock);
  gWake = hook;
  ++gWakeGeneration;
  gEarlierWakeCalls += gWakeCalls;
  gWakeCalls = 0;
  gWakeEnded.wait(g, [] { return gEarlierWakeCalls <= tWakeCalls; });
}

bool CheckSynchronize(Integer timeoutMs) {
  RequireMainThread(u"CheckSynchronize");
  if (timeoutMs > 0) Signal().WaitFor(static_cast<Cardinal>(timeoutMs));
  // Only the calls waiting now: a call that hands over another one each
  // time it runs must not keep the caller here for ever.
  size_t count;
  {
    std::lock_guard<std::mutex> g(gQueueLock);
    count = gQueue.size();
  }
  bool ran = false;
  for (size_t i = 0; i < count; ++i) {
    auto e = PopEntry();
    if (!e) break;
    ran = true;
    RunEntry(*e);
  }
  return ran;
}

void StopSynchronize() {
  RequireMainThread(u"StopSynchronize");
  {
    std::lock_guard<std::mutex> g(gQueueLock);
    gStopped = true;
  }
  while (auto e = PopEntry()) {
    try {
      RunEntry(*e);
    } catch (...) {
      // Nobody is left to report a queued call's failure to at shutdown.
    }
  }
}

void StartSynchronize() {
  std::lock_guard<std::mutex> g(gQueueLock);
  gStopped = false;
}

// ---------------------------------------------------------------------------

namespace {

// Each thread of a Linux process has a nice value of its own; the levels are
// steps away from the process's (its main thread's) value.
void ApplyPriority(pid_t tid, TThreadPriority priority) {
  static const int Steps[] = {19, 10, 5, 0, -5, -10, -20};
  errno = 0;
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (base == -1 && errno != 0) return;
  int nice = base + Steps[priority];
  nice = nice < -20 ? -20 : nice > 19 ? 19 : nice;
  // Refused (a raise without the right to it): the thread takes the
  // process's, or, lowered before, stays where it is, as a process without
  // that right may lower a thread but never raise it again.
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0)
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), base);
}

}  // namespace

struct TThread::TImpl {
  std::thread Thread;
  std::mutex JoinLock;
  // Held by Start until it is done with the object: a thread that frees
  // itself must not go before that.
  std::mutex StartLock;
  TEvent Ended{true, false};
  TEvent Running{true, false};
  std::atomic<bool> Started{false};
  std::atomic<bool> Terminated{false};
  std::atomic<bool> Finished{false};
  std::atomic<TThreadID> Id{0};
  // The kernel's id of the thread, which its priority is set through.
  std::atomic<pid_t> Tid{0};
  std::mutex HoldLock;
  std::condition_variable HoldCond;
  bool Hold = false;
  bool Waiting = false;  // at the hold point

  void Join() {
    std::lock_guard<std::mutex> g(JoinLock);
    if (Thread.joinable()) Thread.join();
  }
};

TThread::TThread() : FImpl(std::make_unique<TImpl>()) {}

TThread::~TThread() {
  TImpl& d = *FImpl;
  if (d.Started && d.Id == GetCurrentThreadId()) {
    // Freed by itself: Run has handed its thread over already, unless the
    // object was deleted in Execute.
    if (d.Thread.joinable()) d.Thread.detach();
  } else {
    TerminateAndWait();
  }
  RemoveQueuedEvents(this);
}

void TThread::TerminateAndWait() {
  TImpl& d = *FImpl;
  if (!d.Started || d.Id == GetCurrentThreadId()) return;
  Terminate();
  for (;;) {
    try {
      WaitServingCalls(d.Ended);
      break;
    } catch (...) {
      // A queued call failed; destructors wait here, so the wait goes on.
    }
  }
  d.Join();
}

void TThread::Start() {
  TImpl& d = *FImpl;
  if (d.Started.exchange(true)) throw EThread(u"Cannot start a thread that has already been started");
  std::lock_guard<std::mutex> g(d.StartLock);
  d.Thread = std::thread(&TThread::Run, this);
  d.Running.WaitFor(INFINITE);
}

void TThread::Run(TThread* thread) {
  TImpl& d = *thread->FImpl;
  d.Id = GetCurrentThreadId();
  d.Tid = gettid();
  ApplyPriority(d.Tid, thread->FPriority);
  d.Running.SetEvent();
  { std::lock_guard<std::mutex> g(d.StartLock); }
  try {
    if (!d.Terminated) thread->Execute();
  } catch (...) {
    // The thread's top: its failure is kept for whoever reads FatalException.
    thread->FFatalException = std::current_exception();
  }
  d.Finished = true;
  try {
    thread->DoTerminate();
  } catch (...) {
    // Kept as the thread's failure unless its work already failed first.
    if (!thread->FFatalException) thread->FFatalException = std::current_exception();
  }
  if (thread->FFreeOnTerminate) {
    // Its queued calls may use the object: let them run before it goes.
    if (HasQueuedCalls(thread)) {
      try {
        Synchronize(thread, TThreadMethod());
      } catch (...) {
        // Hand-overs have stopped (the program is ending): the object goes all the same.
      }
    }
    // Handed over before its end is told, so that whoever waits for it
    // and then ends the process finds it to join.
    const qvThreads::TJoinLater later(std::move(d.Thread));
    d.Ended.SetEvent();
    delete thread;
    return;
  }
  d.Ended.SetEvent();
}

void TThread::DoTerminate() {
  if (Assigned(OnTerminate)) Synchronize([this] { OnTerminate(this); });
}

void TThread::Resume() {
  TImpl& d = *FImpl;
  if (!d.Started) {
    Start();
    return;
  }
  std::lock_guard<std::mutex> g(d.HoldLock);
  d.Hold = false;
  d.HoldCond.notify_all();
}

void TThread::Suspend() {
  TImpl& d = *FImpl;
  if (!d.Started || d.Finished) return;
  std::lock_guard<std::mutex> g(d.HoldLock);
  d.Hold = true;
}

bool TThread::Suspended() const {
  TImpl& d = *FImpl;
  if (!d.Started) return true;
  if (d.Finished) return false;
  std::lock_guard<std::mutex> g(d.HoldLock);
  return d.Hold;
}

void TThread::CheckHold() {
  TImpl& d = *FImpl;
  if (d.Id != GetCurrentThreadId()) return;
  std::unique_lock<std::mutex> g(d.HoldLock);
  d.Waiting = true;
  d.HoldCond.wait(g, [&] { return !d.Hold || d.Terminated; });
  d.Waiting = false;
}

bool TThread::Held() const {
  TImpl& d = *FImpl;
  std::lock_guard<std::mutex> g(d.HoldLock);
  return d.Waiting;
}

void TThread::Terminate() {
  TImpl& d = *FImpl;
  d.Terminated = true;
  std::lock_guard<std::mutex> g(d.HoldLock);
  d.HoldCond.notify_all();
}

bool TThread::Terminated() const { return FImpl->Terminated; }

bool TThread::Finished() const { return FImpl->Finished; }

TThreadID TThread::ThreadID() const { return FImpl->Id; }

void TThread::SetPriority(TThreadPriority value) {
  FPriority = value;
  TImpl& d = *FImpl;
  if (d.Tid && !d.Finished) ApplyPriority(d.Tid, value);
}

Cardinal TThread::WaitFor() {
  TImpl& d = *FImpl;
  if (FFreeOnTerminate) throw EThread(u"Cannot wait for a thread that frees itself");
  if (!d.Started) throw EThread(u"Cannot wait for a thread that was never started");
  if (d.Id == GetCurrentThreadId()) throw EThread(u"A thread cannot wait for itself");
  WaitServingCalls(d.Ended);
  d.Join();
  return FReturnValue;
}

void TThread::Synchronize(TThread* thread, const TThreadMethod& method) {
  if (OnMainThread()) {
    method();
    return;
  }
  TSyncEntry entry;
  entry.Thread = thread;
  entry.Method = method;
  entry.Synchronous = true;
  Enqueue(&entry);
  {
    std::unique_lock<std::mutex> g(entry.Lock);
    entry.Cond.wait(g, [&] { return entry.Done; });
  }
  if (entry.Error) std::rethrow_exception(entry.Error);
}

void TThread::Queue(TThread* thread, const TThreadMethod& method) {
  if (OnMainThread()) {
    method();
    return;
  }
  auto* entry = new TSyncEntry;
  entry->Thread = thread;
  entry->Method = method;
  auto undo = ScopeFail([&] { delete entry; });
  Enqueue(entry);
}

void TThread::RemoveQueuedEvents(TThread* thread) {
  std::lock_guard<std::mutex> g(gQueueLock);
  std::erase_if(gQueue, [&](TSyncEntry* e) {
    if (e->Thread != thread || e->Synchronous) return false;
    delete e;
    return true;
  });
  if (gQueue.empty()) Signal().ResetEvent();
}
