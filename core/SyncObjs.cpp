/*
 * Built on one wait loop, WaitForMultiple, which WaitFor and WaitForServing both go through. A
 * waiting thread puts a waiter from its own stack into each object's list; SetEvent or the last
 * Release of a mutex changes the state and wakes that list. Waking grants nothing: the woken
 * thread starts over and must win TryTake, which events and mutexes define for themselves. Locks
 * nest in one order, an object's state lock first and a waiter's lock inside it.
 */
#include "core/SyncObjs.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Threads.h"

QV_CLASS_IMPL(TCriticalSection, TObject)
QV_CLASS_IMPL(THandleObject, TObject)
QV_CLASS_IMPL(TEvent, THandleObject)
QV_CLASS_IMPL(TMutex, THandleObject)

TThreadID GetCurrentThreadId() {
  thread_local const TThreadID id = static_cast<TThreadID>(syscall(SYS_gettid));
  return id;
}

void Sleep(Cardinal milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

// ---------------------------------------------------------------------------

struct TCriticalSection::TImpl {
  std::recursive_mutex Lock;
};

TCriticalSection::TCriticalSection() : FImpl(std::make_unique<TImpl>()) {}
// Defined here because the unique_ptr needs the complete TImpl to delete it.
TCriticalSection::~TCriticalSection() = default;
void TCriticalSection::Acquire() { FImpl->Lock.lock(); }
void TCriticalSection::Release() { FImpl->Lock.unlock(); }
// Also succeeds on the thread that already holds the lock, and that success needs its own Release.
bool TCriticalSection::TryEnter() { return FImpl->Lock.try_lock(); }

// ---------------------------------------------------------------------------

namespace {

// One waiting thread; the objects it watches wake it when they are signalled.
struct TWaiter {
  std::mutex Lock;
  std::condition_variable Cond;
  bool Woken = false;
};

}  // namespace

struct THandleObject::TState {
  std::mutex Lock;
  std::vector<TWaiter*> Waiters;
};

THandleObject::THandleObject() : FState(std::make_unique<TState>()) {}
THandleObject::~THandleObject() = default;

// Waiters stay listed; each one removes itself after waking. The caller's lock on the state keeps
// them from leaving, and their stack frames from ending, during the loop.
void THandleObject::WakeWaiters() {
  for (TWaiter* w : FState->Waiters) {
    std::lock_guard<std::mutex> g(w->Lock);
    w->Woken = true;
    w->Cond.notify_one();
  }
}

TWaitResult THandleObject::WaitFor(Cardinal timeoutMs) {
  THandleObject* self = this;
  return WaitForMultiple(&self, 1, timeoutMs);
}

TWaitResult THandleObject::WaitForMultiple(THandleObject* const* objects, Integer count, Cardinal timeoutMs,
                                           Integer* signaledIndex) {
  if (count <= 0 || !objects) return wrError;
  using Clock = std::chrono::steady_clock;
  // Fixed once, so that wake-ups that win nothing do not prolong the wait. With INFINITE it is not
  // used.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs == INFINITE ? 0 : timeoutMs);
  TWaiter waiter;
  auto unregister = [&](Integer upTo) {
    for (Integer i = 0; i < upTo; ++i) {
      TState& s = *objects[i]->FState;
      std::lock_guard<std::mutex> g(s.Lock);
      std::erase(s.Waiters, &waiter);
    }
  };
  for (;;) {
    {
      std::lock_guard<std::mutex> g(waiter.Lock);
      // Cleared before registering: a signal that arrives between registering and sleeping sets it
      // again and is not lost.
      waiter.Woken = false;
    }
    for (Integer i = 0; i < count; ++i) {
      TState& s = *objects[i]->FState;
      // Trying and registering under one lock leaves no gap: a signal comes either before TryTake,
      // which sees it, or after the waiter is listed. Lower indexes are tried first and win when
      // several objects are signalled.
      std::unique_lock<std::mutex> g(s.Lock);
      if (objects[i]->TryTake()) {
        // Let go before unregister locks the earlier objects, since holding two state locks could
        // deadlock with another wait or with the same object listed twice.
        g.unlock();
        unregister(i);
        if (signaledIndex) *signaledIndex = i;
        return wrSignaled;
      }
      s.Waiters.push_back(&waiter);
    }
    bool woken;
    {
      std::unique_lock<std::mutex> g(waiter.Lock);
      if (timeoutMs == INFINITE) {
        waiter.Cond.wait(g, [&] { return waiter.Woken; });
      } else {
        waiter.Cond.wait_until(g, deadline, [&] { return waiter.Woken; });
      }
      woken = waiter.Woken;
    }
    // Runs without the waiter's lock, as WakeWaiters takes the two locks in the opposite order.
    // Afterwards no object refers to the waiter, so it may be reused or destroyed.
    unregister(count);
    if (!woken) return wrTimeout;
  }
}

// ---------------------------------------------------------------------------

TEvent::TEvent(bool manualReset, bool initialState) : FManualReset(manualReset), FSignaled(initialState) {}

void TEvent::SetEvent() {
  std::lock_guard<std::mutex> g(State().Lock);
  FSignaled = true;
  WakeWaiters();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> g(State().Lock);
  // A waiter already woken but not yet at TryTake finds the signal gone and waits on.
  FSignaled = false;
}

// Only looks: an automatic event keeps its signal, which another thread may take before the caller
// acts.
bool TEvent::IsSet() const {
  std::lock_guard<std::mutex> g(State().Lock);
  return FSignaled;
}

bool TEvent::TryTake() {
  if (!FSignaled) return false;
  // With two waiters and one SetEvent both wake; the first clears the signal here, the second
  // registers again.
  if (!FManualReset) FSignaled = false;
  return true;
}

// ---------------------------------------------------------------------------

TMutex::TMutex(bool initialOwner) {
  if (initialOwner) {
    FOwner = GetCurrentThreadId();
    FCount = 1;
  }
}

bool TMutex::Release() {
  std::lock_guard<std::mutex> g(State().Lock);
  if (FCount == 0 || FOwner != GetCurrentThreadId()) return false;
  // Taken twice, the mutex goes from 2 to 1 here and stays owned; only the step to 0 wakes the
  // waiters.
  if (--FCount == 0) {
    FOwner = 0;
    WakeWaiters();
  }
  return true;
}

bool TMutex::TryTake() {
  const TThreadID me = GetCurrentThreadId();
  if (FCount > 0 && FOwner != me) return false;
  FOwner = me;
  ++FCount;
  return true;
}

// ---------------------------------------------------------------------------

namespace {

std::mutex gPumpLock;
TClosure<void()> gPump;

constexpr Cardinal kServeSliceMs = 20;

}  // namespace

void SetMessagePump(const TClosure<void()>& pump) {
  std::lock_guard<std::mutex> g(gPumpLock);
  gPump = pump;
}

TWaitResult WaitForServing(THandleObject& object, Cardinal timeoutMs) {
  if (GetCurrentThreadId() != MainThreadID()) return object.WaitFor(timeoutMs);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  THandleObject* objects[2] = {&object, &qvThreads::SyncSignal()};
  for (;;) {
    CheckSynchronize(0);
    Cardinal slice = kServeSliceMs;
    if (timeoutMs != INFINITE) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (spent >= Int64(timeoutMs)) return object.WaitFor(0);
      // With a timeout of 50 ms and 45 spent, the slice is 5 ms rather than 20.
      slice = static_cast<Cardinal>(std::min<Int64>(slice, Int64(timeoutMs) - spent));
    }
    // Returns early when a synchronised call arrives, so the worker that
    // made it waits no longer than the call itself takes.
    const auto sliceEnd = Clock::now() + std::chrono::milliseconds(slice);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(sliceEnd - Clock::now()).count();
      Integer which = -1;
      const TWaitResult r =
          THandleObject::WaitForMultiple(objects, 2, static_cast<Cardinal>(std::max<Int64>(left, 0)), &which);
      if (r == wrSignaled && which == 0) return wrSignaled;
      if (r != wrSignaled) break;
      CheckSynchronize(0);
    }
    TClosure<void()> pump;
    {
      std::lock_guard<std::mutex> g(gPumpLock);
      // Copied so that the pump runs without the lock, and may itself call SetMessagePump or
      // WaitForServing.
      pump = gPump;
    }
    pump();
  }
}
