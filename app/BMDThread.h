#pragma once
// A component that runs its OnExecute handler on a worker thread and reports
// the start and the end on the calling (main) thread.
#include <atomic>
#include <memory>

#include "core/Classes.h"
#include "core/Threads.h"

class TBMDExecuteThread;

using TBMDThreadEvent = TClosure<void(TObject* sender, TBMDExecuteThread* thread, void* data)>;
using TBMDThreadNotify = TClosure<void(TObject* sender, TBMDExecuteThread* thread)>;

class TBMDThreadBase : public TComponent {
  QV_CLASS(TBMDThreadBase, TComponent)
 public:
  explicit TBMDThreadBase(TComponent* AOwner);
  ~TBMDThreadBase() override;

  bool Runing() const { return FRuning; }

  virtual void Start();
  virtual void Start(void* data);
  virtual void Stop();
  virtual void Suspend();
  virtual void Resume();

  TBMDThreadEvent OnStart;
  TBMDThreadEvent OnTerminate;

 protected:
  // Serialises the event calls.
  TCriticalSection* FLock;
  std::atomic<bool> FRuning{false};
};

class TBMDThread : public TBMDThreadBase {
  QV_CLASS(TBMDThread, TBMDThreadBase)
 public:
  explicit TBMDThread(TComponent* AOwner);
  // Waits, serving synchronised calls, until a running worker has ended.
  ~TBMDThread() override;

  using TBMDThreadBase::Start;
  void Start(void* data) override;
  void Stop() override;
  void Suspend() override;
  void Resume() override;

  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority value) { FPriority = value; }
  // The worker was asked to stop before its body ended.
  bool Interrupted() const { return FInterrupted; }
  // The running worker, or none.
  TBMDExecuteThread* Thread() const { return FThread; }

  // Runs on the worker thread.
  TBMDThreadEvent OnExecute;

 protected:
  virtual void Execute(TBMDExecuteThread* thread, void* data);
  // The worker's end, on the main thread.
  virtual void Terminated(TObject* sender);

 private:
  friend class TBMDExecuteThread;
  void TerminatedWhileDestroying(TObject* sender);
  TThreadPriority FPriority = tpNormal;
  bool FDestroying = false;
  std::atomic<bool> FInterrupted{false};
  std::atomic<TBMDExecuteThread*> FThread{nullptr};
  // The last worker, kept after its end so that it is joined (at the next
  // start or when the component goes) and never outlives the component: a
  // self-freeing worker could still be running while the program exits.
  std::unique_ptr<TBMDExecuteThread> FEnded;
};

class TBMDExecuteThread : public TThread {
  QV_CLASS(TBMDExecuteThread, TThread)
 public:
  TBMDExecuteThread(TBMDThread* owner, void* data);

  TBMDThread* Owner() const { return FOwner; }
  void* Data() const { return FData; }
  std::atomic<Integer> PercentProgress{0};
  void* UpdateData = nullptr;

  // Run a handler on the main thread and wait for it; skipped once the
  // worker was asked to terminate, or for an unassigned handler.
  void SynchronizeNotify(const TNotifyEvent& handler);
  void SynchronizeThreadNotify(const TBMDThreadNotify& handler);
  void SynchronizeThreadEvent(const TBMDThreadEvent& handler, void* data);

  using TThread::Terminated;

 protected:
  void Execute() override;

 private:
  TBMDThread* FOwner;
  void* FData;
};
