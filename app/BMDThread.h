#pragma once
// A component that runs its OnExecute handler on a worker thread and reports
// the start, the progress and the end on the calling (main) thread, and a
// group that counts the running workers of its members.
#include <atomic>
#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Threads.h"

class TBMDExecuteThread;
class TBMDThreadGroup;
class TTimer;

using TBMDThreadEvent = TClosure<void(TObject* sender, TBMDExecuteThread* thread, void* data)>;
using TBMDThreadNotify = TClosure<void(TObject* sender, TBMDExecuteThread* thread)>;
using TBMDThreadUpdateEvent = TClosure<void(TObject* sender, TBMDExecuteThread* thread, Integer percent, void* data)>;

class TBMDThreadBase : public TComponent {
  QV_CLASS(TBMDThreadBase, TComponent)
 public:
  explicit TBMDThreadBase(TComponent* AOwner);
  ~TBMDThreadBase() override;

  bool Runing() const { return FRuning; }

  TBMDThreadGroup* ThreadGroup() const { return FThreadGroup; }
  // Leaves the old group and joins the new one; a group refuses itself and
  // the groups that enclose it.
  void SetThreadGroup(TBMDThreadGroup* value);
  // Of the running members of a group, only the one of the highest priority
  // reaches the group's OnUpdate.
  Integer UpdatePriority() const { return FUpdatePriority; }
  void SetUpdatePriority(Integer value) { FUpdatePriority = value; }

  virtual void Start();
  virtual void Start(void* data);
  virtual void Stop();
  virtual void Suspend();
  virtual void Resume();

  const TBMDThreadUpdateEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(const TBMDThreadUpdateEvent& value) { FOnUpdate = value; }
  const TBMDThreadEvent& OnStart() const { return FOnStart; }
  void SetOnStart(const TBMDThreadEvent& value) { FOnStart = value; }
  const TBMDThreadEvent& OnTerminate() const { return FOnTerminate; }
  void SetOnTerminate(const TBMDThreadEvent& value) { FOnTerminate = value; }

 protected:
  friend class TBMDThreadGroup;
  // Tell the group that a worker of this member started or ended; the
  // member passed on is the thread component the worker belongs to.
  virtual void NotifyStarted(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data);
  virtual void NotifyTerminated(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data);
  virtual void AttachToGroup(TBMDThreadGroup* group);
  virtual void DetachFromGroup();
  void NotifyUpdate(TBMDThreadBase* member, TBMDExecuteThread* thread, Integer percent, void* data);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Raises an event under the lock, which is left however the handler ends.
  template <class F>
  void Locked(F&& call) {
    std::lock_guard hold(*FLock);
    call();
  }

  TBMDThreadUpdateEvent FOnUpdate;
  TBMDThreadEvent FOnStart, FOnTerminate;
  // Serialises the event calls.
  TCriticalSection* FLock;
  std::atomic<bool> FRuning{false};

 private:
  TBMDThreadGroup* FThreadGroup = nullptr;
  Integer FUpdatePriority = 0;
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
  // Milliseconds between two OnUpdate calls while a worker runs.
  Cardinal RefreshInterval() const;
  void SetRefreshInterval(Cardinal value);
  bool UpdateEnabled() const { return FUpdateEnabled; }
  void SetUpdateEnabled(bool value);
  // Whether the worker's synchronised calls run on the main thread; when
  // clear they run on the worker itself.
  bool SynchroMethods() const { return FSynchroMethods; }
  void SetSynchroMethods(bool value) { FSynchroMethods = value; }
  // The worker was asked to stop before its body ended.
  bool Interrupted() const { return FInterrupted; }
  // The running worker, or none.
  TBMDExecuteThread* Thread() const { return FThread; }

  // Runs on the worker thread.
  const TBMDThreadEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(const TBMDThreadEvent& value) { FOnExecute = value; }

 protected:
  // The update timer's tick.
  virtual void Update(TObject* sender);
  virtual void Execute(TBMDExecuteThread* thread, void* data);
  // The worker's end, on the main thread.
  virtual void Terminated(TObject* sender);
  virtual void TerminatedWhileDestroying(TObject* sender);

 private:
  friend class TBMDExecuteThread;
  void EnableUpdates(bool on);
  TBMDThreadEvent FOnExecute;
  TThreadPriority FPriority = tpNormal;
  bool FUpdateEnabled = false;
  bool FSynchroMethods = true;
  bool FDestroying = false;
  TTimer* FUpdateTimer;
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
  void RunSynchronized(void (TBMDExecuteThread::*call)());
  void CallNotify() { FSyncNotify(FOwner); }
  void CallThreadNotify() { FSyncThreadNotify(FOwner, this); }
  void CallThreadEvent() { FSyncThreadEvent(FOwner, this, FSyncData); }
  TBMDThread* FOwner;
  void* FData;
  // The handler of the synchronised call under way.
  TNotifyEvent FSyncNotify;
  TBMDThreadNotify FSyncThreadNotify;
  TBMDThreadEvent FSyncThreadEvent;
  void* FSyncData = nullptr;
};

// Members are thread components and nested groups. The group counts the
// running workers of all its members, nested ones included.
class TBMDThreadGroup : public TBMDThreadBase {
  QV_CLASS(TBMDThreadGroup, TBMDThreadBase)
 public:
  explicit TBMDThreadGroup(TComponent* AOwner);
  ~TBMDThreadGroup() override;

  // Applied to every member in order.
  using TBMDThreadBase::Start;
  void Start(void* data) override;
  void Stop() override;
  void Suspend() override;
  void Resume() override;

  // Adds a member; raises EComponentError for the group itself or a group
  // that encloses it.
  void AddItem(TBMDThreadBase* item);
  void RemoveItem(TBMDThreadBase* item);
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  TBMDThreadBase* Items(Integer index) const { return FItems.at(static_cast<size_t>(index)); }
  // The thread components of the members and of nested groups.
  std::vector<TBMDThread*> Threads() const;
  Integer CountRuning() const { return FCountRuning; }

  const TBMDThreadEvent& OnThreadStart() const { return FOnThreadStart; }
  void SetOnThreadStart(const TBMDThreadEvent& value) { FOnThreadStart = value; }
  const TBMDThreadEvent& OnThreadTerminate() const { return FOnThreadTerminate; }
  void SetOnThreadTerminate(const TBMDThreadEvent& value) { FOnThreadTerminate = value; }
  const TBMDThreadUpdateEvent& OnThreadUpdate() const { return FOnThreadUpdate; }
  void SetOnThreadUpdate(const TBMDThreadUpdateEvent& value) { FOnThreadUpdate = value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TBMDThreadBase;
  void MemberStarted(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data);
  void MemberTerminated(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data);
  void MemberUpdate(TBMDThreadBase* member, TBMDExecuteThread* thread, Integer percent, void* data);
  TBMDThreadEvent FOnThreadStart, FOnThreadTerminate;
  TBMDThreadUpdateEvent FOnThreadUpdate;
  std::vector<TBMDThreadBase*> FItems;
  Integer FCountRuning = 0;
};
