#include "app/BMDThread.h"

#include "core/Exceptions.h"
#include "core/SyncObjs.h"

QV_CLASS_IMPL(TBMDThreadBase, TComponent)
QV_CLASS_IMPL(TBMDThread, TBMDThreadBase)
QV_CLASS_IMPL(TBMDExecuteThread, TThread)

TBMDThreadBase::TBMDThreadBase(TComponent* AOwner) : TComponent(AOwner), FLock(new TCriticalSection) {}

TBMDThreadBase::~TBMDThreadBase() { delete FLock; }

void TBMDThreadBase::Start() { Start(nullptr); }
void TBMDThreadBase::Start(void*) { AbstractError(); }
void TBMDThreadBase::Stop() { AbstractError(); }
void TBMDThreadBase::Suspend() { AbstractError(); }
void TBMDThreadBase::Resume() { AbstractError(); }

TBMDThread::TBMDThread(TComponent* AOwner) : TBMDThreadBase(AOwner) {}

TBMDThread::~TBMDThread() {
  TBMDExecuteThread* thread = FThread;
  if (thread) {
    // The end handler is kept (the worker may be reading it); the flag turns
    // it into the hook that only lets go of the worker.
    FDestroying = true;
    thread->Terminate();
    thread->Resume();
    while (FThread) CheckSynchronize(10);
  }
  FEnded.reset();
}

void TBMDThread::Start(void* data) {
  if (FThread) return;
  FEnded.reset();
  auto* thread = new TBMDExecuteThread(this, data);
  thread->SetPriority(FPriority);
  thread->OnTerminate = TNotifyEvent(this, &TBMDThread::Terminated);
  FThread = thread;
  FInterrupted = false;
  FRuning = true;
  if (Assigned(OnStart)) {
    FLock->Enter();
    try {
      OnStart(this, thread, data);
    } catch (...) {
      FLock->Leave();
      thread->Start();  // it was made; let it run and end as usual
      throw;
    }
    FLock->Leave();
  }
  thread->Start();
}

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

void TBMDThread::Execute(TBMDExecuteThread* thread, void* data) {
  if (Assigned(OnExecute)) OnExecute(this, thread, data);
  FInterrupted = thread->Terminated();
}

void TBMDThread::Terminated(TObject* sender) {
  if (FDestroying) {
    TerminatedWhileDestroying(sender);
    return;
  }
  auto* thread = static_cast<TBMDExecuteThread*>(sender);
  FThread = nullptr;
  FRuning = false;
  FEnded.reset(thread);
  if (Assigned(OnTerminate)) {
    FLock->Enter();
    try {
      OnTerminate(this, thread, thread->Data());
    } catch (...) {
      FLock->Leave();
      throw;
    }
    FLock->Leave();
  }
}

void TBMDThread::TerminatedWhileDestroying(TObject* sender) {
  FEnded.reset(static_cast<TBMDExecuteThread*>(sender));
  FThread = nullptr;
  FRuning = false;
}

TBMDExecuteThread::TBMDExecuteThread(TBMDThread* owner, void* data) : FOwner(owner), FData(data) {}

void TBMDExecuteThread::Execute() { FOwner->Execute(this, FData); }

void TBMDExecuteThread::SynchronizeNotify(const TNotifyEvent& handler) {
  if (Terminated() || !Assigned(handler)) return;
  Synchronize([&] { handler(FOwner); });
}

void TBMDExecuteThread::SynchronizeThreadNotify(const TBMDThreadNotify& handler) {
  if (Terminated() || !Assigned(handler)) return;
  Synchronize([&] { handler(FOwner, this); });
}

void TBMDExecuteThread::SynchronizeThreadEvent(const TBMDThreadEvent& handler, void* data) {
  if (Terminated() || !Assigned(handler)) return;
  Synchronize([&] { handler(FOwner, this, data); });
}
