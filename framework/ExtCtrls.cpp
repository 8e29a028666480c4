#include "framework/ExtCtrls.h"

#include "core/TypInfo.h"
#include "platform/WinUser.h"

namespace {
constexpr UINT_PTR TimerId = 1;

const TPropInfo TimerProps[] = {
    QV_PROP_BOOL(TTimer, Enabled, true),
    QV_PROP_INT(TTimer, Interval, 1000),
    QV_PROP_EVENT(TTimer, OnTimer),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TTimer, TComponent, TimerProps)

namespace {
// Form resources create timers by class name.
const bool TimerClassRegistered = (RegisterClass(TTimer::StaticClass()), true);
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  FEnabled = false;
  UpdateTimer();
  if (FWindowHandle && IsWindow(FWindowHandle)) qvWm::DeallocateUtilityWindow(FWindowHandle);
}

void TTimer::UpdateTimer() {
  if (FRunning && FWindowHandle && IsWindow(FWindowHandle)) KillTimer(FWindowHandle, TimerId);
  FRunning = false;
  // Form resources set the properties one by one: start once all are read.
  if (ComponentState().Contains(csLoading)) return;
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  if (!FWindowHandle || !IsWindow(FWindowHandle))
    FWindowHandle = qvWm::AllocateUtilityWindow(
        qvWm::TUtilityProc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return WndProc(w, m, wp, lp); }));
  if (!SetTimer(FWindowHandle, TimerId, FInterval, nullptr)) throw EOutOfResources(u"Not enough timers available");
  FRunning = true;
}

LRESULT TTimer::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_TIMER && WParam == TimerId) {
    if (FRunning) Timer();
    return 0;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::Timer() { FOnTimer(this); }

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}
