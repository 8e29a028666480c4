#pragma once
// Worker threads and the hand-over of work to the main thread.
//
// The main thread runs the message loop; workers hand it calls with
// Synchronize (the worker waits for the call to run) or Queue (it does not).
// The main loop runs them in CheckSynchronize and learns that calls are
// waiting through the wake-up hook (SetWakeMainThread).

#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "core/SyncObjs.h"

using TThreadMethod = TClosure<void()>;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
  QV_CLASS(TThread, TObject)
 public:
  // A thread is created suspended: a base class cannot start a thread that
  // would run the derived Execute before the derived constructor has
  // finished. Start (or Resume) runs it; `(new TWorker(...))->Start()`
  // creates one running.
  TThread();
  // A running thread is asked to terminate and waited for. Execute may still
  // use members of a derived class then, so a derived destructor calls
  // TerminateAndWait first.
  ~TThread() override;

  // Runs a suspended thread; raises EThread when it was started before.
  void Start();
  // Runs a thread that was never started, or lets a held thread go on.
  void Resume();
  // Running threads are not stopped from outside: the thread holds at its
  // next CheckHold, where it holds no lock. Before the start this does nothing.
  void Suspend();
  bool Suspended() const;
  // True while the thread waits at its hold point.
  bool Held() const;
  void SetSuspended(bool value) { value ? Suspend() : Resume(); }

  // Asks the thread to end; Execute watches Terminated. A held thread is let go.
  void Terminate();
  bool Terminated() const;
  // True once Execute has returned.
  bool Finished() const;

  // Waits for the end and returns ReturnValue. On the main thread the wait
  // keeps serving synchronised calls. Raises EThread for a thread that frees
  // itself (it may be gone before the wait could end), for one never started
  // and when called on the thread itself, each of which would never return.
  Cardinal WaitFor();

  // Runs a call on the main thread and waits for it; on the main thread it
  // runs at once. An exception the call raises is raised again here.
  void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }
  static void Synchronize(TThread* thread, const TThreadMethod& method);
  // Hands a call to the main thread without waiting; calls run in the order
  // they were queued. On the main thread it runs at once.
  void Queue(const TThreadMethod& method) { Queue(this, method); }
  static void Queue(TThread* thread, const TThreadMethod& method);
  // Drops the queued calls of a thread that have not run yet.
  static void RemoveQueuedEvents(TThread* thread);

  // The worker's safe point for a hold: waits here while Suspend holds the
  // thread. Called from the thread's own code between two steps of its work,
  // never while it holds a lock; on another thread it does nothing.
  void CheckHold();

  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }
  // A thread's scheduling priority, relative to the process's own: applied
  // when it starts, and at once to a running thread. Below normal always
  // takes; above normal, or back up from below, only where the system grants
  // the process that right (else a raise is refused and the thread keeps the
  // lower of the process's priority and its own).
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority value);
  TThreadID ThreadID() const;
  Cardinal ReturnValue() const { return FReturnValue; }
  // The exception that ended Execute, else null.
  std::exception_ptr FatalException() const { return FFatalException; }

  // Runs on the main thread after Execute has ended.
  TNotifyEvent OnTerminate;

 protected:
  virtual void Execute() = 0;
  // Runs OnTerminate on the main thread; called on the worker after Execute.
  virtual void DoTerminate();
  void SetReturnValue(Cardinal value) { FReturnValue = value; }
  // Ends a running thread and waits for it (serving synchronised calls on
  // the main thread; a queued call that raises meanwhile is dropped, as a
  // destructor cannot pass it on); nothing when it never ran or on the
  // thread itself.
  void TerminateAndWait();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  bool FFreeOnTerminate = false;
  TThreadPriority FPriority = tpNormal;
  Cardinal FReturnValue = 0;
  std::exception_ptr FFatalException;

  static void Run(TThread* thread);
};

// The id of the main thread: the thread that started the process, unless
// SetMainThread named another one.
TThreadID MainThreadID();
// Makes the calling thread the main thread.
void SetMainThread();

// Runs the synchronised and queued calls that are waiting, waiting up to
// timeoutMs for the first one. Only the main thread may call it (EThread
// otherwise). True when a call ran. An exception from a queued call leaves
// here; calls after it stay queued for the next turn.
bool CheckSynchronize(Integer timeoutMs = 0);

// Called (on the handing-over thread) whenever a call is handed to the main
// thread, so that a main loop asleep in its message wait can wake up.
TNotifyEvent WakeMainThread();
// Returns once the calls of the hooks it replaced have ended, so that what
// they use may go then.
void SetWakeMainThread(const TNotifyEvent& hook);

// The end of hand-overs at shutdown: the waiting calls run now, and from then
// on Synchronize and Queue from workers raise EThread instead of waiting for
// a main thread that no longer serves them. StartSynchronize undoes it.
void StopSynchronize();
void StartSynchronize();

namespace qvThreads {
// Signalled while calls wait for the main thread.
THandleObject& SyncSignal();

// A thread that nobody joins (one that frees itself, the drain of a child's
// output) hands its own std::thread over here just before it signals its
// end; the object marks it as having only its return left when it goes.
// Such threads are joined by the next one handed over or by JoinEnded, so
// that the process never ends, nor runs its leak check, while one of them
// is still tearing itself down: the leak checker cannot walk a process in
// that state.
class TJoinLater {
 public:
  explicit TJoinLater(std::thread self);
  ~TJoinLater();
  TJoinLater(const TJoinLater&) = delete;
  TJoinLater& operator=(const TJoinLater&) = delete;

 private:
  void* FEntry;
};
// Joins every thread handed over so far, waiting for those not yet at their
// return. For the end of the process.
void JoinEnded();
// Runs work on a thread of its own that nobody joins: the thread is handed
// over before the work starts, so a process that ends meanwhile waits for it.
void StartUnjoined(std::function<void()> work);
}  // namespace qvThreads
