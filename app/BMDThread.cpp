/*
 * Runs an event handler on a worker thread and reports its start, progress and end to the
 * component's own events and up through the groups around it. Start makes the worker, sends the
 * start notices and only then lets it run; a timer polls its progress; Terminated sends the end
 * notices and keeps the finished worker for a later join. Groups link to their members without
 * owning them. Their count of running workers must rise and fall once for each worker, also when a
 * member joins or leaves while its worker runs.
 */
#include "app/BMDThread.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "core/SyncObjs.h"
#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"

namespace {
constexpr const char16_t* kPriorityNames[] = {u"tpIdle",   u"tpLowest",  u"tpLower",       u"tpNormal",
                                              u"tpHigher", u"tpHighest", u"tpTimeCritical"};
// The names must keep the order of TThreadPriority, and the count must match them.
const TEnumInfo ThreadPriorityInfo{u"TThreadPriority", kPriorityNames, 7};

// Forms place these components; their descriptions name the properties below.
const TPropInfo ThreadProps[] = {
    QV_PROP_CLASS(TBMDThread, ThreadGroup, TBMDThreadGroup),
    QV_PROP_INT(TBMDThread, UpdatePriority, 0),
    QV_PROP_ENUM(TBMDThread, Priority, &ThreadPriorityInfo, tpNormal),
    QV_PROP_INT(TBMDThread, RefreshInterval, 100),
    QV_PROP_BOOL(TBMDThread, UpdateEnabled, false),
    QV_PROP_BOOL(TBMDThread, SynchroMethods, true),
    QV_PROP_EVENT(TBMDThread, OnExecute),
    QV_PROP_EVENT(TBMDThread, OnStart),
    QV_PROP_EVENT(TBMDThread, OnTerminate),
    QV_PROP_EVENT(TBMDThread, OnUpdate),
};
const TPropInfo GroupProps[] = {
    QV_PROP_CLASS(TBMDThreadGroup, ThreadGroup, TBMDThreadGroup),
    QV_PROP_INT(TBMDThreadGroup, UpdatePriority, 0),
    QV_PROP_EVENT(TBMDThreadGroup, OnStart),
    QV_PROP_EVENT(TBMDThreadGroup, OnTerminate),
    QV_PROP_EVENT(TBMDThreadGroup, OnUpdate),
    QV_PROP_EVENT(TBMDThreadGroup, OnThreadStart),
    QV_PROP_EVENT(TBMDThreadGroup, OnThreadTerminate),
    QV_PROP_EVENT(TBMDThreadGroup, OnThreadUpdate),
};
}  // namespace

QV_CLASS_IMPL(TBMDThreadBase, TComponent)
QV_CLASS_IMPL_PUBLISHED(TBMDThread, TBMDThreadBase, ThreadProps)
QV_CLASS_IMPL(TBMDExecuteThread, TThread)
QV_CLASS_IMPL_PUBLISHED(TBMDThreadGroup, TBMDThreadBase, GroupProps)

namespace {
// Registers both classes during static initialisation, so that a form description can name them.
// The base and the worker are not placed on forms and stay out.
const bool ThreadClassesRegistered =
    (RegisterClasses({TBMDThread::StaticClass(), TBMDThreadGroup::StaticClass()}), true);
}  // namespace

namespace {

// The thread components of an item that have a worker running now.
std::vector<TBMDThread*> RunningThreads(TBMDThreadBase* item) {
  std::vector<TBMDThread*> all;
  if (auto* thread = dynamic_cast<TBMDThread*>(item))
    all.push_back(thread);
  else if (auto* group = dynamic_cast<TBMDThreadGroup*>(item))
    all = group->Threads();
  // Threads() also returns idle components, so those without a worker are dropped here. Callers
  // use the result to correct a group's count, where an idle one must not figure.
  all.erase(std::remove_if(all.begin(), all.end(), [](TBMDThread* t) { return t->Thread() == nullptr; }), all.end());
  return all;
}

}  // namespace

// ---- The base ----

TBMDThreadBase::TBMDThreadBase(TComponent* AOwner) : TComponent(AOwner), FLock(new TCriticalSection) {}

TBMDThreadBase::~TBMDThreadBase() {
  // The derived part is already gone, so RunningThreads finds neither kind by its casts and this
  // only undoes the links. The destructors of the derived classes have reported their workers
  // before.
  DetachFromGroup();
  delete FLock;
}

// Leads to the virtual overload below, so a derived class needs to override only the one with
// data.
void TBMDThreadBase::Start() { Start(nullptr); }
void TBMDThreadBase::Start(void*) { AbstractError(); }
void TBMDThreadBase::Stop() { AbstractError(); }
void TBMDThreadBase::Suspend() { AbstractError(); }
void TBMDThreadBase::Resume() { AbstractError(); }

void TBMDThreadBase::SetThreadGroup(TBMDThreadGroup* value) {
  if (value == FThreadGroup) return;
  if (value)
    value->AddItem(this);
  else
    DetachFromGroup();
}

void TBMDThreadBase::NotifyStarted(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data) {
  // The member is passed on unchanged, so an outer group's handlers see the thread component and
  // not the nested group it came through.
  if (FThreadGroup) FThreadGroup->MemberStarted(member, thread, data);
}

void TBMDThreadBase::NotifyTerminated(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data) {
  if (FThreadGroup) FThreadGroup->MemberTerminated(member, thread, data);
}

void TBMDThreadBase::NotifyUpdate(TBMDThreadBase* member, TBMDExecuteThread* thread, Integer percent, void* data) {
  if (FThreadGroup) FThreadGroup->MemberUpdate(member, thread, percent, data);
}

void TBMDThreadBase::AttachToGroup(TBMDThreadGroup* group) {
  FThreadGroup = group;
  // Asks to be told when the group is freed; Notification then undoes the link before the pointer
  // goes stale.
  group->FreeNotification(this);
  // Workers already running count in the new group from now on.
  for (TBMDThread* t : RunningThreads(this))
    if (TBMDExecuteThread* worker = t->Thread()) group->MemberStarted(t, worker, worker->Data());
}

void TBMDThreadBase::DetachFromGroup() {
  TBMDThreadGroup* group = FThreadGroup;
  if (!group) return;
  // The workers are counted out while the group's own link upwards still stands, so the groups
  // around it count down too. Without this they would stay marked as running after the member has
  // left.
  for (TBMDThread* t : RunningThreads(this))
    if (TBMDExecuteThread* worker = t->Thread()) group->MemberTerminated(t, worker, worker->Data());
  FThreadGroup = nullptr;
  auto& items = group->FItems;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
  group->RemoveFreeNotification(this);
  RemoveFreeNotification(group);
}

// A form that frees its components first tells each of them about every
// one that goes, while it still stands: the link is undone on both sides.
void TBMDThreadBase::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FThreadGroup) DetachFromGroup();
}

// ---- The thread component ----

TBMDThread::TBMDThread(TComponent* AOwner) : TBMDThreadBase(AOwner), FUpdateTimer(new TTimer(this)) {
  // The timer is owned by this component and stays off until a worker runs with updates enabled.
  // The interval equals the published default.
  FUpdateTimer->SetEnabled(false);
  FUpdateTimer->SetInterval(100);
  FUpdateTimer->SetOnTimer(TNotifyEvent(this, &TBMDThread::Update));
}

TBMDThread::~TBMDThread() {
  // Ticks stop first, so no update is raised from a component that is going away.
  EnableUpdates(false);
  TBMDExecuteThread* thread = FThread;
  if (thread) {
    // The end handler is kept (the worker may be reading it); the flag turns
    // it into the hook that only lets go of the worker.
    FDestroying = true;
    thread->Terminate();
    // A suspended worker could not reach its end, and the wait below would not return.
    thread->Resume();
    // The wait serves the end handler's hand-over; at shutdown, when the
    // main thread serves none any more, the handler never comes: let go here.
    thread->WaitFor();
    if (FThread) TerminatedWhileDestroying(thread);
  }
  // Deletes the kept worker while the component it points to still exists.
  FEnded.reset();
}

Cardinal TBMDThread::RefreshInterval() const { return FUpdateTimer->Interval(); }

void TBMDThread::SetRefreshInterval(Cardinal value) { FUpdateTimer->SetInterval(value); }

void TBMDThread::SetUpdateEnabled(bool value) {
  FUpdateEnabled = value;
  // The timer is switched on only while there is a worker; otherwise the stored flag makes Start
  // do it.
  EnableUpdates(value && FThread);
}

void TBMDThread::EnableUpdates(bool on) { FUpdateTimer->SetEnabled(on); }

void TBMDThread::Start(void* data) {
  // A second start during a run is ignored, and its data with it.
  if (FThread) return;
  // Lets go of the previous worker, which Terminated kept, before a new one is made.
  FEnded.reset();
  auto* thread = new TBMDExecuteThread(this, data);
  thread->SetPriority(FPriority);
  // The end handler and FThread are set before the worker runs, so even one that ends at once is
  // found and reported.
  thread->OnTerminate = TNotifyEvent(this, &TBMDThread::Terminated);
  FThread = thread;
  FInterrupted = false;
  FRuning = true;
  // However the notices end, the worker was made: let it run and end as usual.
  struct TRun {
    TBMDThread* Self;
    TBMDExecuteThread* Thread;
    ~TRun() {
      Thread->Start();
      if (Self->FUpdateEnabled) Self->EnableUpdates(true);
    }
  } run{this, thread};
  // The group hears of the start before the component's own handler. The worker is started by the
  // guard's destructor after both, so OnExecute does not begin before OnStart has returned, and a
  // handler that throws does not leave a worker that never runs.
  NotifyStarted(this, thread, data);
  if (Assigned(FOnStart)) Locked([&] { FOnStart(this, thread, data); });
}

// Only asks and does not wait: OnExecute has to look at Terminated() and return by itself. The
// worker is resumed first, since a suspended one could not see the request.
void TBMDThread::Stop() {
  if (TBMDExecuteThread* thread = FThread) {
    thread->Resume();
    thread->Terminate();
  }
}

void TBMDThread::Suspend() {
  if (TBMDExecuteThread* thread = FThread) thread->Suspend();
}

void TBMDThread::Resume() {
  if (TBMDExecuteThread* thread = FThread) thread->Resume();
}

void TBMDThread::Update(TObject*) {
  TBMDExecuteThread* thread = FThread;
  // A tick may find that the worker has already ended; there is then nothing to report.
  if (!thread) return;
  const Integer percent = thread->PercentProgress;
  NotifyUpdate(this, thread, percent, thread->UpdateData);
  if (Assigned(FOnUpdate)) Locked([&] { FOnUpdate(this, thread, percent, thread->UpdateData); });
}

// Runs on the worker thread and without the lock, so a long handler does not hold up the events on
// the main thread.
void TBMDThread::Execute(TBMDExecuteThread* thread, void* data) {
  if (Assigned(FOnExecute)) FOnExecute(this, thread, data);
  // Read after the handler has returned. If the handler throws, the value stays false as Start set
  // it.
  FInterrupted = thread->Terminated();
}

void TBMDThread::Terminated(TObject* sender) {
  if (FDestroying) {
    TerminatedWhileDestroying(sender);
    return;
  }
  EnableUpdates(false);
  auto* thread = static_cast<TBMDExecuteThread*>(sender);
  // Cleared before the notices, so that OnTerminate can call Start again; with FThread still set,
  // Start would return at once.
  FThread = nullptr;
  FRuning = false;
  // The worker waits for this handler to return: it is kept only once the
  // handler is done, so that a start from OnTerminate, which lets go of the
  // last worker kept, does not wait for the very worker that waits for it.
  auto keep = ScopeExit([&] { FEnded.reset(thread); });
  struct TReenable {
    TBMDThread* Self;
    ~TReenable() {
      if (Self->FUpdateEnabled) Self->EnableUpdates(true);
    }
  } reenable{this};
  // The group is told first, as with the start. The guards above act after both notices even if
  // one of them throws.
  NotifyTerminated(this, thread, thread->Data());
  if (Assigned(FOnTerminate)) Locked([&] { FOnTerminate(this, thread, thread->Data()); });
}

void TBMDThread::TerminatedWhileDestroying(TObject* sender) {
  auto* thread = static_cast<TBMDExecuteThread*>(sender);
  // The worker is taken over before the notice, so its data can still be read and the destructor
  // deletes it whatever the group's handlers do. The component's own OnTerminate is not raised
  // here.
  FEnded.reset(thread);
  FThread = nullptr;
  FRuning = false;
  // The group still counts the worker; its own notices are gone with it.
  try {
    NotifyTerminated(this, thread, thread->Data());
  } catch (...) {
    // Called while the owner is destroyed: a listener's failure must not leave its destructor.
  }
}

// ---- The worker ----

TBMDExecuteThread::TBMDExecuteThread(TBMDThread* owner, void* data) : FOwner(owner), FData(data) {}

// Uses the owner without a check, which holds because the owner's destructor waits for the worker.
void TBMDExecuteThread::Execute() { FOwner->Execute(this, FData); }

// The call takes no arguments, so the callers below first store handler and data in fields.
// Synchronize returns only after the call has run, so the worker can use the same fields for its
// next one.
void TBMDExecuteThread::RunSynchronized(void (TBMDExecuteThread::*call)()) {
  if (FOwner->SynchroMethods())
    Synchronize([this, call] { (this->*call)(); });
  else
    (this->*call)();
}

void TBMDExecuteThread::SynchronizeNotify(const TNotifyEvent& handler) {
  // Once the worker is asked to stop, the handler is dropped without a sign to the caller, so code
  // on the worker cannot rely on it having run.
  if (Terminated() || !Assigned(handler)) return;
  FSyncNotify = handler;
  RunSynchronized(&TBMDExecuteThread::CallNotify);
}

void TBMDExecuteThread::SynchronizeThreadNotify(const TBMDThreadNotify& handler) {
  if (Terminated() || !Assigned(handler)) return;
  FSyncThreadNotify = handler;
  RunSynchronized(&TBMDExecuteThread::CallThreadNotify);
}

void TBMDExecuteThread::SynchronizeThreadEvent(const TBMDThreadEvent& handler, void* data) {
  if (Terminated() || !Assigned(handler)) return;
  FSyncThreadEvent = handler;
  FSyncData = data;
  RunSynchronized(&TBMDExecuteThread::CallThreadEvent);
}

// ---- The group ----

TBMDThreadGroup::TBMDThreadGroup(TComponent* AOwner) : TBMDThreadBase(AOwner) {}

TBMDThreadGroup::~TBMDThreadGroup() {
  // Works on a copy because each detach erases from FItems. The group is tested again since a
  // handler raised by an earlier detach may have moved a later member.
  for (TBMDThreadBase* item : std::vector<TBMDThreadBase*>(FItems))
    if (item->ThreadGroup() == this) item->DetachFromGroup();
  FItems.clear();
}

// The same data pointer goes to every member, and those already running ignore it. The copy keeps
// the loop valid when a start handler adds or removes members.
void TBMDThreadGroup::Start(void* data) {
  for (TBMDThreadBase* item : std::vector<TBMDThreadBase*>(FItems)) item->Start(data);
}

void TBMDThreadGroup::Stop() {
  for (TBMDThreadBase* item : std::vector<TBMDThreadBase*>(FItems)) item->Stop();
}

void TBMDThreadGroup::Suspend() {
  for (TBMDThreadBase* item : std::vector<TBMDThreadBase*>(FItems)) item->Suspend();
}

void TBMDThreadGroup::Resume() {
  for (TBMDThreadBase* item : std::vector<TBMDThreadBase*>(FItems)) item->Resume();
}

void TBMDThreadGroup::AddItem(TBMDThreadBase* item) {
  if (!item || item->ThreadGroup() == this) return;
  // A group inside itself would count and notify without end.
  for (const TBMDThreadBase* g = this; g; g = g->ThreadGroup())
    if (g == item) throw EComponentError(u"A thread group cannot contain itself");
  item->DetachFromGroup();
  // Entered in the list before the attach, so handlers raised for workers already running find the
  // item among the members.
  FItems.push_back(item);
  item->AttachToGroup(this);
}

void TBMDThreadGroup::RemoveItem(TBMDThreadBase* item) {
  if (item && item->ThreadGroup() == this) item->DetachFromGroup();
}

// Goes depth first in member order and includes idle components. The recursion ends because
// AddItem lets no group enclose itself.
std::vector<TBMDThread*> TBMDThreadGroup::Threads() const {
  std::vector<TBMDThread*> all;
  for (TBMDThreadBase* item : FItems) {
    if (auto* thread = dynamic_cast<TBMDThread*>(item))
      all.push_back(thread);
    else if (auto* group = dynamic_cast<TBMDThreadGroup*>(item)) {
      std::vector<TBMDThread*> inner = group->Threads();
      all.insert(all.end(), inner.begin(), inner.end());
    }
  }
  return all;
}

void TBMDThreadGroup::MemberStarted(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data) {
  Locked([&] {
    // Taken before the count rises, so OnStart comes once for a whole run: two members starting
    // one after the other raise OnThreadStart twice and OnStart once.
    const bool first = FCountRuning == 0;
    ++FCountRuning;
    FRuning = true;
    if (Assigned(FOnThreadStart)) FOnThreadStart(member, thread, data);
    // The outer group's lock is taken while this one is held, so locks are entered from the inside
    // out.
    NotifyStarted(member, thread, data);
    if (first && Assigned(FOnStart)) FOnStart(this, thread, data);
  });
}

void TBMDThreadGroup::MemberTerminated(TBMDThreadBase* member, TBMDExecuteThread* thread, void* data) {
  Locked([&] {
    // Only the step from 1 to 0 raises OnTerminate. A count already at 0 stays there and raises
    // only the member's notice.
    const bool last = FCountRuning == 1;
    if (FCountRuning > 0) --FCountRuning;
    FRuning = FCountRuning > 0;
    if (Assigned(FOnThreadTerminate)) FOnThreadTerminate(member, thread, data);
    NotifyTerminated(member, thread, data);
    if (last && Assigned(FOnTerminate)) FOnTerminate(this, thread, data);
  });
}

void TBMDThreadGroup::MemberUpdate(TBMDThreadBase* member, TBMDExecuteThread* thread, Integer percent, void* data) {
  Locked([&] {
    if (Assigned(FOnThreadUpdate)) FOnThreadUpdate(member, thread, percent, data);
    // A member is held back only by a running one of strictly higher priority. With running
    // priorities 1, 5 and 5, both fives reach OnUpdate; once they have ended, the 1 does.
    bool highest = true;
    for (TBMDThread* t : Threads())
      if (t != member && t->Thread() && t->UpdatePriority() > member->UpdatePriority()) highest = false;
    if (highest && Assigned(FOnUpdate)) FOnUpdate(this, thread, percent, data);
    // Passed up even when this group's OnUpdate was held back: the outer group makes its own
    // comparison over all of its threads.
    NotifyUpdate(member, thread, percent, data);
  });
}

void TBMDThreadGroup::Notification(TComponent* AComponent, TOperation Operation) {
  // The base handles the case that the enclosing group goes; what follows handles a member that
  // goes.
  TBMDThreadBase::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  for (TBMDThreadBase* item : FItems)
    if (item == AComponent) {
      item->DetachFromGroup();
      // The detach has erased from FItems, so the loop must not go on with its iterator.
      break;
    }
}
