#pragma once
// Synchronisation objects: critical sections, mutexes and events with timed
// waits, and the waits of the main thread that keep serving synchronised
// calls while they wait.

#include <memory>
#include <mutex>

#include "core/Object.h"

using TThreadID = Cardinal;

constexpr Cardinal INFINITE = 0xFFFFFFFFu;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion };

// The calling thread's id, unique among the live threads of the process.
TThreadID GetCurrentThreadId();
// Blocks the calling thread; 0 only yields.
void Sleep(Cardinal milliseconds);

// A lock that the owning thread may take again; Release as often as Acquire.
// It meets the standard's lockable, so that a scope holds it with
// std::lock_guard (or std::unique_lock where a wait gives it up meanwhile) and
// no throw can leave it held.
class TCriticalSection : public TObject {
  QV_CLASS(TCriticalSection, TObject)
 public:
  TCriticalSection();
  ~TCriticalSection() override;
  void Acquire();
  void Release();
  void Enter() { Acquire(); }
  void Leave() { Release(); }
  bool TryEnter();
  void lock() { Acquire(); }
  void unlock() { Release(); }
  bool try_lock() { return TryEnter(); }

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// An object a thread can wait for; one wait may watch several of them.
class THandleObject : public TObject {
  QV_CLASS(THandleObject, TObject)
 public:
  struct TState;
  THandleObject();
  ~THandleObject() override;

  TWaitResult WaitFor(Cardinal timeoutMs = INFINITE);
  // Waits until one of the objects is signalled; signaledIndex gets its index.
  static TWaitResult WaitForMultiple(THandleObject* const* objects, Integer count, Cardinal timeoutMs,
                                     Integer* signaledIndex = nullptr);

 protected:
  // Called with the object's state locked: takes the signal when there is
  // one (an automatic event resets, a mutex becomes owned).
  virtual bool TryTake() = 0;
  // Wakes the threads that wait for this object; the caller holds the lock.
  void WakeWaiters();
  TState& State() const { return *FState; }

 private:
  std::unique_ptr<TState> FState;
};

// A manual-reset event stays signalled until ResetEvent; an automatic one
// lets exactly one waiter through per SetEvent.
class TEvent : public THandleObject {
  QV_CLASS(TEvent, THandleObject)
 public:
  explicit TEvent(bool manualReset = true, bool initialState = false);
  void SetEvent();
  void ResetEvent();
  bool IsSet() const;

 protected:
  bool TryTake() override;

 private:
  bool FManualReset;
  bool FSignaled;
};

// A mutex that its owning thread may take again; released as often as taken.
class TMutex : public THandleObject {
  QV_CLASS(TMutex, THandleObject)
 public:
  explicit TMutex(bool initialOwner = false);
  void Acquire() { WaitFor(INFINITE); }
  // False when the calling thread does not own the mutex.
  bool Release();
  void lock() { Acquire(); }
  void unlock() { Release(); }

 protected:
  bool TryTake() override;

 private:
  TThreadID FOwner = 0;
  Integer FCount = 0;
};

// Waits for the object. On the main thread the wait serves synchronised calls
// as they arrive and runs the message pump (see SetMessagePump) every 20 ms,
// so that a worker handing work to the main thread is never dead-locked by
// the main thread waiting for it. On other threads it is a plain wait.
TWaitResult WaitForServing(THandleObject& object, Cardinal timeoutMs = INFINITE);

// The framework's pump of window messages, run by WaitForServing on the main
// thread after each slice; empty by default.
void SetMessagePump(const TClosure<void()>& pump);
