/*
 * Polls the cursor with one timer per caller and reports when it leaves the tracked area.
 * BeginMouseTracking puts the timer in a shared owning list; its Tick tests the cursor and, on
 * leaving, sends CM_MOUSELEAVE to the control, calls TrackedAreaLeft and ends the tracking.
 * Dropping a list entry frees the timer, even while its own Tick is still running.
 */
#include <algorithm>

#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/zqCore.h"

namespace {

class TMouseTrackingTimer : public TcxTimer {
 public:
  TMouseTrackingTimer() : TcxTimer(nullptr) {
    SetInterval(10);
    SetOnTimer(TNotifyEvent(this, &TMouseTrackingTimer::Tick));
  }
  IcxMouseTrackingCaller* Caller = nullptr;
  TWinControl* Control = nullptr;
  TRect Bounds;

 private:
  void Tick(TObject*);
};

std::vector<std::unique_ptr<TMouseTrackingTimer>>& Timers() {
  static std::vector<std::unique_ptr<TMouseTrackingTimer>> list;
  return list;
}

TMouseTrackingTimer* FindTimer(IcxMouseTrackingCaller* ACaller) {
  for (const auto& t : Timers())
    if (t->Caller == ACaller) return t.get();
  return nullptr;
}

bool PtIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

void TMouseTrackingTimer::Tick(TObject*) {
  const TPoint cursor = cxControls::ReadCursorPosition();
  const bool hasWindow = Control && Control->HandleAllocated();
  // A control that has lost its handle or sits in a disabled window chain counts as left, even
  // with the cursor inside.
  const bool unusable = Control && (!hasWindow || !cxControls::IsWindowChainEnabled(Control->Handle()));
  bool inside;
  auto* caller2 = dynamic_cast<IcxMouseTrackingCaller2*>(Caller);
  if (Control && caller2)
    inside = hasWindow && caller2->ContainsTrackedPoint(Control->ScreenToClient(cursor));
  else
    inside = PtIn(Bounds, cursor);
  if (inside && !unusable) return;
  // Copied to a local because the message below may free this timer, after which its fields can't
  // be read.
  IcxMouseTrackingCaller* caller = Caller;
  if (hasWindow &&
      (unusable || !PtIn(cxControls::GetClientRectOrEmpty(Control->Handle()), Control->ScreenToClient(cursor)))) {
    SendMessageW(Control->Handle(), CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Control));
    // A control whose leave handler ended the tracking has freed this timer and had its leave.
    if (FindTimer(caller) != this) return;
  }
  caller->TrackedAreaLeft();
  cxControls::EndMouseTracking(caller);  // frees this timer: nothing may follow
}

}  // namespace

namespace cxControls {

void BeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller) {
  // A second call for a tracked caller changes nothing: the first control and bounds stay.
  if (IsFinalizing() || !ACaller || FindTimer(ACaller)) return;
  auto t = std::make_unique<TMouseTrackingTimer>();
  t->Caller = ACaller;
  t->Control = AControl;
  t->Bounds = ABounds;
  // The tick compares Bounds with the cursor in screen coordinates, so client bounds are converted
  // once here.
  if (AControl && AControl->HandleAllocated()) MapRectBetweenWindows(AControl->Handle(), nullptr, t->Bounds);
  Timers().push_back(std::move(t));
}

void EndMouseTracking(IcxMouseTrackingCaller* ACaller) {
  auto& list = Timers();
  auto it = std::find_if(list.begin(), list.end(), [ACaller](const auto& t) { return t->Caller == ACaller; });
  if (it == list.end()) return;
  // Moved out first, so the timer is destroyed after the list has dropped its entry.
  std::unique_ptr<TMouseTrackingTimer> doomed = std::move(*it);
  list.erase(it);
}

bool IsMouseTracking(IcxMouseTrackingCaller* ACaller) { return !IsFinalizing() && FindTimer(ACaller); }

// The unit's end: a caller that forgot to stop tracking is a bug of its own.
void CheckMouseTrackingAtEnd() {
  if (Timers().empty()) return;
  Timers().clear();
  throw EzqException(u"MouseTrackingTimerList.Count <> 0");
}

}  // namespace cxControls
